// A stand-in for the compiler on Windows: a program named vb6.exe that does
// nothing with its arguments, reports how it was started and ends the way a
// test tells it to, through the environment:
//
//   MORVANE_STANDIN_LOG       file to which one record per start is appended:
//                             "start <pid>", "cmdline <command line>",
//                             "program <its own file>",
//                             "cwd <folder>", "arg <argument>" for each
//                             argument after the program name as the C
//                             runtime splits them, "end"; then "exit <pid>"
//                             just before it ends. UTF-8.
//   MORVANE_STANDIN_WAIT_MS   milliseconds to wait before ending.
//   MORVANE_STANDIN_WAIT_FOR  a file whose appearance it waits for.
//   MORVANE_STANDIN_FOREVER   when 1, it never ends by itself (a test ends it).
//   MORVANE_STANDIN_EXIT      its exit code (0 when not given), any 32-bit
//                             value, such as the 0xC0000005 of a program that
//                             crashed.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

std::wstring variable(const wchar_t* name) {
    wchar_t value[32768];
    const DWORD n = ::GetEnvironmentVariableW(name, value, 32768);
    return n == 0 || n >= 32768 ? std::wstring() : std::wstring(value, n);
}

unsigned long number(const wchar_t* name) {
    return std::wcstoul(variable(name).c_str(), nullptr, 10);
}

std::wstring currentFolder() {
    wchar_t folder[32768];
    const DWORD n = ::GetCurrentDirectoryW(32768, folder);
    return n == 0 || n >= 32768 ? std::wstring(L"?") : std::wstring(folder, n);
}

std::wstring ownFile() {
    wchar_t file[32768];
    const DWORD n = ::GetModuleFileNameW(nullptr, file, 32768);
    return n == 0 || n >= 32768 ? std::wstring(L"?") : std::wstring(file, n);
}

void append(const std::wstring& text) {
    const std::wstring log = variable(L"MORVANE_STANDIN_LOG");
    if (log.empty()) return;
    HANDLE file = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // UTF-8, in one write, so records of processes side by side never mix.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(),
                          size, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring pid = std::to_wstring(::GetCurrentProcessId());
    std::wstring record = L"start " + pid + L"\ncmdline " + ::GetCommandLineW() + L"\n";
    record += L"program " + ownFile() + L"\n";
    record += L"cwd " + currentFolder() + L"\n";
    for (int i = 1; i < argc; ++i) record += L"arg " + std::wstring(argv[i]) + L"\n";
    append(record + L"end\n");

    if (const unsigned long ms = number(L"MORVANE_STANDIN_WAIT_MS"); ms > 0) {
        ::Sleep(static_cast<DWORD>(ms));
    }
    const std::wstring waitFor = variable(L"MORVANE_STANDIN_WAIT_FOR");
    while (!waitFor.empty() && ::GetFileAttributesW(waitFor.c_str()) == INVALID_FILE_ATTRIBUTES) {
        ::Sleep(20);
    }
    if (number(L"MORVANE_STANDIN_FOREVER") == 1) {
        for (;;) ::Sleep(INFINITE);
    }
    append(L"exit " + pid + L"\n");
    return static_cast<int>(number(L"MORVANE_STANDIN_EXIT"));
}
