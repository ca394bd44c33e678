/*
 * Carries out the Form1Test fixture: each test gets a fresh work folder holding "proyectos" and
 * "bin", starts morvane.exe in it through RunningProgram, and finds the program's controls by the
 * child IDs that the form description gives them. SetUp must run before start, and start before
 * any helper that reads form_ or program_. TearDown drops the running program before it removes
 * the folder. The two converters carry text between the UTF-8 of the tests and the UTF-16 of the
 * Windows calls.
 */
#include "form1_fixture.h"

#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <random>

#include "app/win32/control_ids.h"

namespace fs = std::filesystem;

namespace morvane::test {

// A UTF-8 string never needs more UTF-16 units than it has bytes, so a buffer of one unit per byte
// is enough. It is then cut to the count converted; a failed conversion returns 0 and leaves the
// string empty.
std::wstring wide(std::string_view utf8) {
    std::wstring out(utf8.size(), L'\0');
    out.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                              static_cast<int>(out.size()))));
    return out;
}

// One UTF-16 unit gives at most three UTF-8 bytes, and a surrogate pair gives four bytes for two
// units, so three bytes per unit always fits.
std::string utf8(std::wstring_view wide) {
    std::string out(wide.size() * 3, '\0');
    out.resize(static_cast<std::size_t>(
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                              static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

std::wstring shownPath(const fs::path& file) {
    return file.wstring();
}

// ASSERT_EQ can only end this void function early, so when the key cannot be opened the test is
// marked failed and keeps running at its old DPI.
void setDisplayDpi(int dpi) {
    HKEY key;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                                KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD value = static_cast<DWORD>(dpi);
    ::RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof value);
    ::RegCloseKey(key);
}

void Form1Test::SetUp() {
    std::random_device random;
    // The random suffix keeps folders of runs made side by side apart.
    work_ = fs::temp_directory_path() / ("morvane-window-" + std::to_string(random()));
    projects_ = work_ / "proyectos";
    fs::create_directories(projects_);
    fs::create_directories(work_ / "bin");
}

void Form1Test::TearDown() {
    // The program is dropped first, so it is gone before its work folder is removed. Errors of the
    // removal go into ec and are ignored.
    program_.reset();
    std::error_code ec;
    fs::remove_all(work_, ec);
}

void Form1Test::writeProject(const std::string& name, const std::string& bytes) {
    std::ofstream out(projects_ / name, std::ios::binary);
    out << bytes;
}

std::string Form1Test::readFile(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Form1Test::start(const std::map<std::wstring, std::wstring>& environment) {
    // make_preferred turns the '/' of the build's path into '\'.
    program_ = std::make_unique<RunningProgram>(fs::path(wide(MORVANE_EXE)).make_preferred(), work_,
                                                environment);
    form_ = program_->waitForWindow(L"MorvaneForm1");
    // The exit code is read so that the failure message tells a program still running
    // (STILL_ACTIVE) from one that has already ended.
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(program_->process(), &code);
    ASSERT_NE(form_, nullptr) << "the window did not appear; the program's state " << code;
}

void Form1Test::openProjects(int expected) {
    HWND dir1 = control("Dir1");
    // A start index of -1 searches the whole list for a row whose text is exactly "proyectos".
    const LRESULT row = ::SendMessageW(dir1, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(L"proyectos"));
    ASSERT_NE(row, LB_ERR) << "Dir1 does not show the projects' folder";
    ::SendMessageW(dir1, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    ::PostMessageW(dir1, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(waitUntil([&] { return list1().count() == expected; }))
        << "List1 shows " << list1().count() << " projects";
}

HWND Form1Test::control(const char* name, int index) const {
    const ControlDescription* c = findControl(form1Description(), name, index);
    // EXPECT rather than ASSERT, because this function returns a value; an unknown name gives
    // nullptr.
    EXPECT_NE(c, nullptr) << name;
    return c == nullptr ? nullptr : ::GetDlgItem(form_, controlId(form1Description(), *c));
}

RemoteListView Form1Test::list1() const {
    return RemoteListView(program_->process(), control("List1"));
}

HWND Form1Test::box() const {
    HWND b = program_->waitForBox();
    EXPECT_NE(b, nullptr) << "no box appeared";
    return b;
}

std::wstring Form1Test::boxText(HWND box) {
    // 0xFFFF is the ID of a message box's text control.
    return windowText(::GetDlgItem(box, 0xFFFF));
}

HWND Form1Test::focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(form_, nullptr), &info);
    return info.hwndFocus;
}

}  // namespace morvane::test
