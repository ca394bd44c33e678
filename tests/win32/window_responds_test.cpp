// morvane.exe during a long search and replace, as another program sees it:
// the window keeps answering the messages sent to it (SendMessageTimeout
// with SMTO_ABORTIFHUNG, as the system asks whether a window still
// responds), while a click made during the run, posted as input is or sent
// as another program's click, runs no handler of the window and changes
// nothing of the run until it has ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "form1_fixture.h"

namespace fs = std::filesystem;

namespace morvane::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kProjects = 300;
constexpr int kLines = 800;

// A project file of kLines lines, one in ten holding the search text.
std::string projectText(int n) {
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        text += "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX ";
        text += i % 10 == 0 ? "Comun" : "Otro";
        text += std::to_string(n) + "\r\n";
    }
    return text;
}

// How the click on an option button reaches the program during the run.
struct Click {
    const char* name;
    bool sent;  // sent by another program (a screen reader's click), or posted as input is
};

class WindowDuringARun : public Form1Test, public ::testing::WithParamInterface<Click> {
  protected:
    // Sends WM_NULL as the system does to tell a hung window; the time the
    // answer took, or nothing when the window was taken for hung or did not
    // answer within 5 seconds.
    std::optional<milliseconds> ping() const {
        DWORD_PTR result = 0;
        const auto t0 = Clock::now();
        if (::SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) == 0)
            return std::nullopt;
        return std::chrono::duration_cast<milliseconds>(Clock::now() - t0);
    }
    // Whether the program has made a box, shown yet or not: the box's own
    // message loop takes the input that waited in the queue as soon as it
    // runs, a moment before the box shows.
    bool boxMade() const {
        BoxSearch search{program_->id(), false};
        ::EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    struct BoxSearch {
        DWORD process;
        bool found;
    };
    // A callback of the system's calling convention, which a lambda is not
    // in a 32-bit program.
    static BOOL CALLBACK findBox(HWND window, LPARAM lParam) {
        auto* s = reinterpret_cast<BoxSearch*>(lParam);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, 16);
        s->found = owner == s->process && std::wstring_view(name) == L"#32770";
        return !s->found;
    }
    bool optionChecked(int index) const {
        DWORD_PTR state = 0;
        ::SendMessageTimeoutW(control("OptTipo", index), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000,
                              &state);
        return state == BST_CHECKED;
    }
};

TEST_P(WindowDuringARun, AnswersTheSystemAndTakesNoClickUntilItEnds) {
    for (int n = 0; n < kProjects; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "P%03d.vbp", n);
        writeProject(name, projectText(n));
    }
    start();
    openProjects(kProjects);
    for (int i = 0; i < kProjects; ++i) list1().setChecked(i, true);
    setText(control("TxtBuscar"), L"comun");
    setText(control("TxtReemplazar"), L"Base");
    press(control("CmdOK"));
    HWND question = box();
    ASSERT_NE(question, nullptr);
    answerBox(question, IDYES);
    ASSERT_TRUE(waitUntil([&] { return !::IsWindow(question); }));

    // The run goes on: ask the window again and again whether it responds,
    // and click "Buscar en VBP'S" once, early.
    const auto runStart = Clock::now();
    std::vector<std::optional<milliseconds>> answers;
    bool clicked = false;
    bool optionChangedDuringTheRun = false;
    HWND end = nullptr;
    while ((end = program_->waitForBox(milliseconds(0))) == nullptr &&
           Clock::now() - runStart < std::chrono::minutes(5)) {
        answers.push_back(ping());
        if (!clicked) {
            clicked = true;
            HWND search = control("OptTipo", 3);
            if (GetParam().sent) {
                DWORD_PTR ignored = 0;
                ASSERT_NE(
                    ::SendMessageTimeoutW(search, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored),
                    0)
                    << "the click sent during the run went unanswered";
            } else {
                press(search);
            }
        } else if (optionChecked(3) && !boxMade()) {
            optionChangedDuringTheRun = true;
        }
        ::Sleep(50);
    }
    const auto runTime = Clock::now() - runStart;
    ASSERT_NE(end, nullptr) << "the run did not end";
    ASSERT_EQ(boxText(end), L"Proceso Finalizado");

    // Long enough that a window which looked at its queue only at the end
    // would have kept every question waiting for seconds.
    ASSERT_GE(runTime, std::chrono::seconds(3))
        << "the run was too short to tell; make the projects longer";
    ASSERT_GE(answers.size(), 10u);
    milliseconds slowest{0};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        ASSERT_TRUE(answers[i].has_value()) << "question " << i << " went unanswered";
        slowest = std::max(slowest, *answers[i]);
    }
    EXPECT_LT(slowest, milliseconds(1500));
    // Input waits in the queue. A message another program sends is delivered
    // whenever the window answers the system, as Windows delivers sent
    // messages at every look at the queue: the option button checks itself,
    // but no handler of the window runs and the run goes on with the choice
    // made at its start.
    if (!GetParam().sent) EXPECT_FALSE(optionChangedDuringTheRun);

    // Every project was rewritten by the search and replace chosen at the
    // start: the click came after the run.
    answerBox(end, IDOK);
    ASSERT_TRUE(waitUntil([&] { return windowText(control("CmdOK")) == L"&OK"; }));
    for (int n = 0; n < kProjects; n += 37) {
        char base[32];
        std::snprintf(base, sizeof base, "P%03d", n);
        const std::string now = readFile(projects_ / (std::string(base) + ".vbp"));
        EXPECT_EQ(now.find("Comun"), std::string::npos) << base;
        EXPECT_NE(now.find("Base" + std::to_string(n)), std::string::npos) << base;
        EXPECT_EQ(readFile(projects_ / (std::string(base) + ".OLD")), projectText(n)) << base;
    }
    EXPECT_TRUE(waitUntil([&] { return optionChecked(3); }))
        << "the click made during the run was lost";
}

INSTANTIATE_TEST_SUITE_P(Clicks, WindowDuringARun,
                         ::testing::Values(Click{"posted", false}, Click{"sent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::test
