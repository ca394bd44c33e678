// Times a search and replace through the real window of morvane.exe, from
// another program of the same Wine prefix, as the window tests drive it: the
// program started in FOLDER, its one sub-folder opened in Dir1, every entry
// of List1 marked, TEXT and NEW typed and CmdOK pressed; then the time from
// the Yes that answers the confirmation to the "Proceso Finalizado" box.
//
//   morvane_wine_driver.exe MORVANE_EXE FOLDER TEXT NEW
//
// Meanwhile it asks the window every 100 ms whether it responds
// (SendMessageTimeout, WM_NULL, SMTO_ABORTIFHUNG, 5 s), as the system does.
// Prints projects=N, replace_ns=T, pings=P, unanswered=U and
// slowest_answer_ns=S on stdout; any failure ends it with a
// message and status 1.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/form_description.h"
#include "app/win32/control_ids.h"
#include "win32/remote_window.h"

namespace fs = std::filesystem;
using namespace morvane;
using namespace morvane::test;

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what);
}

HWND controlOf(HWND form, const char* name, int index = -1) {
    const ControlDescription* c = findControl(form1Description(), name, index);
    if (c == nullptr) fail(std::string("no control ") + name);
    return ::GetDlgItem(form, controlId(form1Description(), *c));
}

int projectsIn(const fs::path& folder) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::wstring ext = e.path().extension().wstring();
        for (wchar_t& c : ext) c = static_cast<wchar_t>(towlower(c));
        if (ext == L".vbp") ++count;
    }
    return count;
}

struct Pings {
    int asked = 0;
    int unanswered = 0;
    std::chrono::steady_clock::duration slowest{};
};

long long replaceAll(const fs::path& exe, const fs::path& folder, const std::wstring& text,
                     const std::wstring& replacement, int& projects, Pings& pings) {
    fs::path data;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.is_directory()) data = e.path();
    }
    if (data.empty()) fail("the folder holds no sub-folder");
    projects = projectsIn(data);

    RunningProgram program(exe, folder);
    HWND form = program.waitForWindow(L"MorvaneForm1");
    if (form == nullptr) fail("the window did not appear");

    HWND dir1 = controlOf(form, "Dir1");
    const std::wstring name = data.filename().wstring();
    LRESULT row = LB_ERR;
    // The window may show before its folder list is filled.
    waitUntil([&] {
        row = ::SendMessageW(dir1, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(name.c_str()));
        return row != LB_ERR;
    });
    if (row == LB_ERR) {
        std::wstring shown;
        const LRESULT count = ::SendMessageW(dir1, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t entry[MAX_PATH] = {};
            if (::SendMessageW(dir1, LB_GETTEXTLEN, i, 0) < MAX_PATH)
                ::SendMessageW(dir1, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry));
            shown += L" [" + std::wstring(entry) + L"]";
        }
        fail("Dir1 does not show the data folder; it shows " + std::to_string(count) +
             " entries:" + fs::path(shown).string() + (dir1 == nullptr ? " (no Dir1)" : ""));
    }
    ::SendMessageW(dir1, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::PostMessageW(dir1, WM_KEYDOWN, VK_RETURN, 0);
    RemoteListView list(program.process(), controlOf(form, "List1"));
    if (!waitUntil([&] { return list.count() == projects; }, std::chrono::minutes(5)))
        fail("List1 did not show the projects");
    for (int i = 0; i < projects; ++i) list.setChecked(i, true);
    setText(controlOf(form, "TxtBuscar"), text);
    setText(controlOf(form, "TxtReemplazar"), replacement);

    press(controlOf(form, "CmdOK"));
    HWND question = program.waitForBox();
    if (question == nullptr) fail("no confirmation");
    const auto t0 = std::chrono::steady_clock::now();
    answerBox(question, IDYES);
    if (!waitUntil([&] { return !::IsWindow(question); })) fail("the confirmation stayed");
    // Meanwhile the window is asked every 100 ms whether it responds, as the
    // system asks it: how long each answer took, and how many never came.
    HWND end = nullptr;
    auto t1 = t0;
    while ((end = program.waitForBox(std::chrono::milliseconds(0))) == nullptr &&
           t1 - t0 < std::chrono::minutes(30)) {
        DWORD_PTR result = 0;
        const auto asked = std::chrono::steady_clock::now();
        if (::SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) == 0) {
            ++pings.unanswered;
        } else {
            const auto answer = std::chrono::steady_clock::now() - asked;
            pings.slowest = std::max(pings.slowest, answer);
        }
        ++pings.asked;
        ::Sleep(100);
        t1 = std::chrono::steady_clock::now();
    }
    t1 = std::chrono::steady_clock::now();
    if (end == nullptr) fail("the run did not end");
    answerBox(end, IDOK);
    waitUntil([&] { return windowText(controlOf(form, "CmdOK")) == L"&OK"; });
    ::PostMessageW(form, WM_CLOSE, 0, 0);
    program.hasEnded(std::chrono::seconds(10));
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: morvane_wine_driver MORVANE_EXE FOLDER TEXT NEW\n");
        return 64;
    }
    try {
        int projects = 0;
        Pings pings;
        const long long ns = replaceAll(argv[1], argv[2], argv[3], argv[4], projects, pings);
        std::printf(
            "projects=%d\nreplace_ns=%lld\npings=%d\nunanswered=%d\nslowest_answer_ns=%lld\n",
            projects, ns, pings.asked, pings.unanswered,
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(pings.slowest).count()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvane_wine_driver: %s\n", e.what());
        return 1;
    }
    return 0;
}
