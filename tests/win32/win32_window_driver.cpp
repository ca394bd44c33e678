#include "win32_window_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "app/form_description.h"
#include "app/win32/control_ids.h"
#include "form1_fixture.h"

namespace fs = std::filesystem;

namespace morvane::test {

namespace {

using namespace std::chrono_literals;
using scenarios::Control;
using scenarios::Key;
using scenarios::ShownBox;

constexpr int kInputPrompt = 100, kInputField = 101;  // the input box's controls
constexpr int kMessageText = 0xFFFF;                  // a message box's text

WORD virtualKey(Key key) {
    switch (key.name) {
        case Key::Enter:
            return VK_RETURN;
        case Key::Escape:
            return VK_ESCAPE;
        case Key::Space:
            return VK_SPACE;
        case Key::Tab:
            return VK_TAB;
        case Key::Up:
            return VK_UP;
        case Key::Down:
            return VK_DOWN;
        case Key::Letter:
            break;
    }
    // Virtual-key codes of letters are their uppercase ASCII codes, so 'c' gives 'C' (0x43); this
    // expects a lowercase letter.
    return static_cast<WORD>('A' + (key.letter - 'a'));
}

// The text a control of the program holds. Asked of the control itself: a
// text box keeps its text apart from the window's own caption, which is all
// GetWindowText reads in another process.
std::wstring controlText(HWND control) {
    // One extra unit leaves room for the terminating null that WM_GETTEXT writes. The string is
    // then cut to the count copied, which leaves the null out.
    std::wstring text(static_cast<std::size_t>(::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        ::SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// The text of an item of the program's combo box.
std::wstring comboItem(HWND combo, int index) {
    // Sized and cut the same way as controlText, for the item at index.
    std::wstring text(
        static_cast<std::size_t>(::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// "c: [SISTEMA]" -> "c:"
std::string driveOfCaption(const std::wstring& caption) {
    // Keeps the first two UTF-16 units and lowercases them; a shorter caption gives what it has.
    std::string letter = utf8(caption.substr(0, 2));
    for (char& c : letter) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return letter;
}

HANDLE openFile(const fs::path& file, DWORD access, DWORD disposition) {
    // Only FILE_SHARE_READ: while the handle is open, others may read the file but not write it.
    return ::CreateFileW(file.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

Win32WindowDriver::Win32WindowDriver() {
    std::random_device random;
    // The random suffix keeps the folders of drivers made side by side apart.
    work_ = fs::temp_directory_path() / ("morvane-scenario-" + std::to_string(random()));
    projects_ = work_ / "proyectos";
    fs::create_directories(projects_);
    fs::create_directories(work_ / "bin");
}

Win32WindowDriver::~Win32WindowDriver() {
    releaseCompilers();
    program_.reset();
    std::error_code ec;
    fs::remove_all(work_, ec);
}

void Win32WindowDriver::writeProject(const std::string& name, const std::string& bytes) {
    // The name is converted from UTF-8, so non-ASCII names reach the file system as written.
    // CREATE_ALWAYS empties any file already there.
    HANDLE file = openFile(projects_ / wide(name), GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::optional<std::string> Win32WindowDriver::readProject(const std::string& name) {
    HANDLE file = openFile(projects_ / wide(name), GENERIC_READ, OPEN_EXISTING);
    // nullopt when the file cannot be opened, for instance when it is absent. The loop below stops
    // at the end of the file (a read of 0 bytes) or on a failed read.
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    ::CloseHandle(file);
    return bytes;
}

// The result is ignored, so removing an absent file does nothing.
void Win32WindowDriver::removeProject(const std::string& name) {
    ::DeleteFileW((projects_ / wide(name)).c_str());
}

void Win32WindowDriver::start(bool compilerWaits) {
    std::map<std::wstring, std::wstring> environment{
        {L"PATH", fs::path(wide(STAND_IN_BIN)).make_preferred().wstring() +
                      L";C:\\windows\\system32;C:\\windows"},
        {L"MORVANE_STANDIN_LOG", (work_ / "bin" / "vb6.log").wstring()}};
    if (compilerWaits) environment[L"MORVANE_STANDIN_WAIT_FOR"] = (work_ / "bin" / "go").wstring();
    program_ = std::make_unique<RunningProgram>(fs::path(wide(MORVANE_EXE)).make_preferred(), work_,
                                                environment);
    form_ = program_->waitForWindow(L"MorvaneForm1");
    ASSERT_NE(form_, nullptr) << "the window did not appear";
    // Its first paint and focus come before anything the user does.
    ASSERT_TRUE(waitUntil([&] { return focus() != nullptr; })) << "nothing has the focus";
    settle();
}

void Win32WindowDriver::openProjects(std::size_t expected) {
    HWND dir1 = control({"Dir1"});
    const LRESULT row = ::SendMessageW(dir1, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(L"proyectos"));
    ASSERT_NE(row, LB_ERR) << "Dir1 does not show the projects' folder";
    ::SendMessageW(dir1, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    postKey(dir1, {Key::Enter});
    ASSERT_TRUE(waitUntil([&] { return list1().count() == static_cast<int>(expected); }))
        << "List1 shows " << list1().count() << " projects";
    // Records Dir1's text once the folder is open, for later steps to compare against.
    projectsFolder_ = folder();
}

bool Win32WindowDriver::hasEnded(std::chrono::milliseconds wait) {
    return program_->hasEnded(wait);
}

void Win32WindowDriver::closeWindow() {
    ::PostMessageW(form_, WM_CLOSE, 0, 0);
}

void Win32WindowDriver::postKey(HWND target, Key key) {
    const WORD vk = virtualKey(key);
    // Repeat count 1 goes in bits 0 to 15 and the scan code in bits 16 to 23. Enter with scan code
    // 0x1C gives 0x001C0001 down and 0xC01C0001 up, since bits 30 and 31 mark a key that was down
    // and is being released.
    LPARAM data = 1 | (static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16);
    if (key.name == Key::Up || key.name == Key::Down) data |= 1 << 24;  // an extended key
    if (key.alt) data |= 1 << 29;
    const LPARAM up = data | (1 << 30) | (static_cast<LPARAM>(1) << 31);
    ::PostMessageW(target, key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, data);
    ::PostMessageW(target, key.alt ? WM_SYSKEYUP : WM_KEYUP, vk, up);
}

void Win32WindowDriver::press(Key key) {
    // Falls back to the form when nothing in the program has the focus.
    HWND target = focus();
    postKey(target != nullptr ? target : form_, key);
}

void Win32WindowDriver::typeText(const std::string& text) {
    HWND target = focus();
    // One WM_CHAR per UTF-16 unit, with a repeat count of 1. A character beyond the BMP goes as
    // its two surrogates.
    for (wchar_t c : wide(text)) ::PostMessageW(target, WM_CHAR, c, 1);
}

void Win32WindowDriver::paste(const std::string& text) {
    const std::wstring w = wide(text);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
    // The copy includes the terminating null that CF_UNICODETEXT requires.
    std::copy_n(w.c_str(), w.size() + 1, static_cast<wchar_t*>(::GlobalLock(memory)));
    ::GlobalUnlock(memory);
    // Another process may be holding the clipboard, so opening it is retried for up to 5 seconds.
    ASSERT_TRUE(waitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 5s));
    ::EmptyClipboard();
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
    // Ctrl+V, as the keyboard gives it to the text box.
    ::PostMessageW(focus(), WM_CHAR, 0x16, 1);
}

void Win32WindowDriver::click(Control c) {
    ::PostMessageW(control(c), BM_CLICK, 0, 0);
}

void Win32WindowDriver::setMark(std::size_t entry, bool marked) {
    // The index of the entry is cast to the list view's int row.
    list1().setChecked(static_cast<int>(entry), marked);
}

void Win32WindowDriver::settle() {
    // A mark posted after everything sent so far: once the program's loop
    // (or a box's, or the build's wait) has handed it to Dir1, what came
    // before it has been handled as far as it goes.
    HWND dir1 = control({"Dir1"});
    // Each call posts a new value, so a mark left in Dir1 by an earlier call can never count as
    // handled.
    const LPARAM mark = ++settled_;
    ::PostMessageW(dir1, LB_SETITEMDATA, 0, mark);
    // Row 0 of Dir1 must exist. The wait also ends as soon as the program has ended, since a gone
    // program can never answer.
    const bool handled = waitUntil(
        [&] { return hasEnded(0ms) || ::SendMessageW(dir1, LB_GETITEMDATA, 0, 0) == mark; }, 30s);
    EXPECT_TRUE(handled) << "the program did not get to what it was sent";
}

HWND Win32WindowDriver::focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(form_, nullptr), &info);
    return info.hwndFocus;
}

std::optional<Control> Win32WindowDriver::focused() {
    HWND f = focus();
    // Only direct children of the form are matched; focus inside a box or another window gives
    // nullopt.
    if (f == nullptr || ::GetParent(f) != form_) return std::nullopt;
    const WindowDescription& form = form1Description();
    for (const ControlDescription& c : form.controls) {
        // A control counts as focused when its child ID matches the ID the description gives it;
        // no match gives nullopt.
        if (::GetDlgCtrlID(f) == controlId(form, c)) return Control{c.name, c.index};
    }
    return std::nullopt;
}

HWND Win32WindowDriver::control(Control c) const {
    const ControlDescription* d = findControl(form1Description(), c.name, c.index);
    EXPECT_NE(d, nullptr) << c.name;
    return d == nullptr ? nullptr : ::GetDlgItem(form_, controlId(form1Description(), *d));
}

RemoteListView Win32WindowDriver::list1() const {
    return RemoteListView(program_->process(), control({"List1"}));
}

std::string Win32WindowDriver::text(Control c) {
    return utf8(controlText(control(c)));
}

bool Win32WindowDriver::isSelected(int option) {
    // The option index selects which of the OptTipo buttons is asked.
    return ::SendMessageW(control({"OptTipo", option}), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::vector<std::string> Win32WindowDriver::entries() {
    std::vector<std::string> out;
    for (const std::wstring& t : list1().texts()) out.push_back(utf8(t));
    return out;
}

std::vector<bool> Win32WindowDriver::marks() {
    std::vector<bool> out;
    const RemoteListView list = list1();
    // Each row is asked separately across the process, in row order.
    for (int i = 0; i < list.count(); ++i) out.push_back(list.checked(i));
    return out;
}

std::string Win32WindowDriver::drive() {
    HWND drive1 = control({"Drive1"});
    const int index = static_cast<int>(::SendMessageW(drive1, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL returns -1 when no drive is selected, which gives an empty string.
    return index < 0 ? std::string() : driveOfCaption(comboItem(drive1, index));
}

std::vector<std::string> Win32WindowDriver::driveList() {
    HWND drive1 = control({"Drive1"});
    std::vector<std::string> out;
    const int count = static_cast<int>(::SendMessageW(drive1, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) out.push_back(driveOfCaption(comboItem(drive1, i)));
    return out;
}

std::string Win32WindowDriver::folder() {
    return utf8(controlText(control({"Dir1"})));
}

std::optional<ShownBox> Win32WindowDriver::waitForBox(std::chrono::milliseconds limit) {
    HWND box = program_->waitForBox(limit);
    if (box == nullptr) return std::nullopt;
    ShownBox seen;
    seen.title = utf8(windowText(box));
    HWND field = ::GetDlgItem(box, kInputField);
    // Only an input box has control 101, so its presence tells the two kinds of box apart; the
    // text then comes from the prompt (100) or from the message text (0xFFFF).
    seen.input = field != nullptr;
    seen.text = utf8(windowText(::GetDlgItem(box, seen.input ? kInputPrompt : kMessageText)));
    // Collects the IDs from IDOK to IDNO whose buttons exist and are visible, in ID order.
    for (int id = IDOK; id <= IDNO; ++id) {
        if (HWND button = ::GetDlgItem(box, id); button != nullptr && ::IsWindowVisible(button)) {
            seen.answers.push_back(id);
        }
    }
    return seen;
}

void Win32WindowDriver::waitUntilGone(HWND box) {
    EXPECT_TRUE(waitUntil([&] { return !::IsWindow(box); }, 10s)) << "the box stayed";
}

void Win32WindowDriver::answer(int code) {
    // A 0 ms wait: the box must already be shown.
    HWND box = program_->waitForBox(0ms);
    ASSERT_NE(box, nullptr) << "no box to answer";
    answerBox(box, code);
    waitUntilGone(box);
}

void Win32WindowDriver::answerInput(const std::string& text) {
    HWND box = program_->waitForBox(0ms);
    ASSERT_NE(box, nullptr) << "no box to answer";
    setText(::GetDlgItem(box, kInputField), wide(text));
    answerBox(box, IDOK);
    waitUntilGone(box);
}

void Win32WindowDriver::pressInBox(Key key) {
    HWND box = program_->waitForBox(0ms);
    ASSERT_NE(box, nullptr) << "no box for the key";
    // The key goes to whatever has the focus, which is expected to be inside the box.
    postKey(focus(), key);
    waitUntilGone(box);
}

std::string Win32WindowDriver::compilerLog() {
    std::ifstream in(work_ / "bin" / "vb6.log", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Win32WindowDriver::releaseCompilers() {
    std::ofstream(work_ / "bin" / "go") << "go";
}

}  // namespace morvane::test
