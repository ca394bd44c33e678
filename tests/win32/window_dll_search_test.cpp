// morvane.exe loads every DLL from the system's folders, never a DLL of the same
// name left in the folder it works in (the user's project folder) or in a
// folder on PATH: read from the modules its process has loaded after start-up
// and after what loads more of them (the drive list, the folder icons, a box).
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "form1_fixture.h"

namespace fs = std::filesystem;

namespace morvane::test {
namespace {

using namespace std::chrono_literals;

// The file of every module in a process, the program itself included.
std::set<std::wstring> modulesOf(DWORD process) {
    std::set<std::wstring> files;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE) return files;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = ::Module32FirstW(snapshot, &module); more;
         more = ::Module32NextW(snapshot, &module)) {
        files.insert(module.szExePath);
    }
    ::CloseHandle(snapshot);
    return files;
}

bool startsWithFolder(const std::wstring& file, const std::wstring& folder) {
    const int length = static_cast<int>(folder.size());
    return file.size() > folder.size() && file[folder.size()] == L'\\' &&
           ::CompareStringOrdinal(file.c_str(), length, folder.c_str(), length, TRUE) == CSTR_EQUAL;
}

// The system folder, or the system's store of side-by-side DLLs (where the
// common controls of the manifest come from).
bool fromTheSystem(const std::wstring& file) {
    wchar_t system[MAX_PATH] = {}, windows[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    return startsWithFolder(file, system) ||
           startsWithFolder(file, std::wstring(windows) + L"\\WinSxS");
}

class Form1Libraries : public Form1Test {
  protected:
    // What loads more DLLs: the drive list dropped down, a folder opened
    // (its icons), the input box shown and cancelled.
    void exercise() {
        HWND drive1 = control("Drive1");
        ::SendMessageW(drive1, CB_SHOWDROPDOWN, TRUE, 0);
        ::SendMessageW(drive1, CB_SHOWDROPDOWN, FALSE, 0);
        openProjects(1);
        press(control("OptTipo", 0));
        ASSERT_TRUE(waitUntil([&] {
            return ::SendMessageW(control("OptTipo", 0), BM_GETCHECK, 0, 0) == BST_CHECKED;
        }));
        list1().setChecked(0, true);
        press(control("CmdOK"));
        HWND input = box();
        ASSERT_NE(input, nullptr);
        answerBox(input, IDCANCEL);
        ASSERT_TRUE(waitUntil([&] { return !::IsWindow(input); }));
    }
};

TEST_F(Form1Libraries, EveryDllComesFromTheSystemsFolders) {
    writeProject("a.vbp", "Type=Exe\r\n");
    // The names of the DLLs the program loads, learnt from a first run.
    start();
    exercise();
    std::set<std::wstring> names{L"shcore.dll", L"uxtheme.dll", L"dwmapi.dll"};
    for (const std::wstring& file : modulesOf(program_->id())) {
        names.insert(fs::path(file).filename().wstring());
    }
    program_.reset();

    // A DLL under each of those names in the folder the program works in
    // and in a folder at the head of PATH.
    const fs::path tools = work_ / "tools";
    fs::create_directories(tools);
    const fs::path planted = fs::path(wide(PLANTED_DLL)).make_preferred();
    const fs::path exeName = fs::path(wide(MORVANE_EXE)).filename();
    for (const std::wstring& name : names) {
        if (fs::path(name) == exeName) continue;
        fs::copy_file(planted, work_ / name, fs::copy_options::overwrite_existing);
        fs::copy_file(planted, tools / name, fs::copy_options::overwrite_existing);
    }
    wchar_t path[32767] = {};
    ::GetEnvironmentVariableW(L"PATH", path, 32767);
    start({{L"PATH", tools.wstring() + L";" + path}});
    exercise();
    const std::set<std::wstring> loaded = modulesOf(program_->id());
    EXPECT_GT(loaded.size(), 5u);
    for (const std::wstring& file : loaded) {
        if (fs::path(file).filename() == exeName) continue;
        EXPECT_TRUE(fromTheSystem(file)) << utf8(file);
    }
}

}  // namespace
}  // namespace morvane::test
