// Drive1 on Win32 reads the machine's drives again each time it drops down:
// a drive that appears while the program runs is listed, one that goes is
// no longer listed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form1_fixture.h"

namespace morvane::test {
namespace {

using namespace std::chrono_literals;

class Form1Drives : public Form1Test {
  protected:
    void TearDown() override {
        if (defined_ != 0) {
            const wchar_t device[] = {defined_, L':', L'\0'};
            ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, device, nullptr);
        }
        Form1Test::TearDown();
    }

    // A letter that no drive has, from m on.
    static wchar_t freeLetter() {
        const DWORD used = ::GetLogicalDrives();
        for (wchar_t l = L'M'; l <= L'Y'; ++l) {
            if ((used & (1u << (l - L'A'))) == 0) return l;
        }
        return 0;
    }

    void defineDrive(wchar_t letter) {
        const wchar_t device[] = {letter, L':', L'\0'};
        ASSERT_TRUE(::DefineDosDeviceW(0, device, L"C:\\windows"));
        defined_ = letter;
    }
    void removeDrive() {
        const wchar_t device[] = {defined_, L':', L'\0'};
        ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, device, nullptr);
        defined_ = 0;
    }

    // The captions' letters, as the list shows them when it has dropped down.
    std::vector<wchar_t> droppedLetters() {
        HWND drive1 = control("Drive1");
        ::SendMessageW(drive1, CB_SHOWDROPDOWN, TRUE, 0);
        std::vector<wchar_t> letters;
        const int count = static_cast<int>(::SendMessageW(drive1, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t caption[300] = {};
            if (::SendMessageW(drive1, CB_GETLBTEXTLEN, i, 0) < 300) {
                ::SendMessageW(drive1, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(caption));
            }
            letters.push_back(static_cast<wchar_t>(::towupper(caption[0])));
        }
        ::SendMessageW(drive1, CB_SHOWDROPDOWN, FALSE, 0);
        return letters;
    }
    static bool holds(const std::vector<wchar_t>& letters, wchar_t letter) {
        return std::find(letters.begin(), letters.end(), letter) != letters.end();
    }

    wchar_t defined_ = 0;
};

TEST_F(Form1Drives, ADriveThatComesOrGoesShowsWhenTheListDropsDown) {
    const wchar_t letter = freeLetter();
    ASSERT_NE(letter, 0) << "no free drive letter";
    start();
    const std::string before = utf8(windowText(control("Dir1")));
    EXPECT_FALSE(holds(droppedLetters(), letter));

    defineDrive(letter);
    EXPECT_TRUE(holds(droppedLetters(), letter)) << "the new drive is not listed";
    removeDrive();
    EXPECT_FALSE(holds(droppedLetters(), letter)) << "the drive that went is still listed";
    // Dropping the list down and closing it chose nothing.
    EXPECT_EQ(utf8(windowText(control("Dir1"))), before);
    EXPECT_EQ(program_->waitForBox(0ms), nullptr);
}

}  // namespace
}  // namespace morvane::test
