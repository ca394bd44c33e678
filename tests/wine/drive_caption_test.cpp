// No drive's caption can hold the drive list: a drive whose volume does not
// answer (a network drive whose server has gone) is named by its letter
// alone once the wait is over, and by its label as soon as it answers. A
// drive still being asked is not asked again. The hold is made at the
// Windows call itself (GetVolumeInformationW).
#include "platform/win/drive_caption.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "api_hooks.h"

namespace morvane::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class DriveCaptionWait : public ::testing::Test {
  protected:
    void SetUp() override { winapi::reportVolumeLabel(L"DATOS"); }
    void TearDown() override { winapi::reset(); }
};

TEST_F(DriveCaptionWait, AVolumeThatAnswersGivesItsLabel) {
    DriveCaptions captions;
    EXPECT_EQ(captions.of({'c'}, 10s), std::vector<std::string>{"c: [DATOS]"});
}

TEST_F(DriveCaptionWait, AVolumeThatDoesNotAnswerIsNamedByItsLetterUntilItDoes) {
    DriveCaptions captions;
    winapi::holdVolumeInformation();
    const auto start = Clock::now();
    EXPECT_EQ(captions.of({'c', 'z'}, 300ms), (std::vector<std::string>{"c:", "z:"}));
    const auto waited = Clock::now() - start;
    EXPECT_LT(waited, 2s) << "the captions held the caller "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
                          << " ms";
    EXPECT_GE(waited, 250ms) << "the captions did not wait for the labels";
    EXPECT_EQ(winapi::volumeInformationCalls(), 2);

    // Asked again while the first questions still wait: not asked twice.
    EXPECT_EQ(captions.of({'c', 'z'}, 100ms), (std::vector<std::string>{"c:", "z:"}));
    EXPECT_EQ(winapi::volumeInformationCalls(), 2);

    // Once the volumes answer, their labels are there for the next time.
    winapi::releaseVolumeInformation();
    EXPECT_EQ(captions.of({'c', 'z'}, 10s), (std::vector<std::string>{"c: [DATOS]", "z: [DATOS]"}));
}

}  // namespace
}  // namespace morvane::testing
