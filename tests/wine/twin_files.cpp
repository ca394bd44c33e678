/*
 * Makes files whose names differ only in letter case in one folder, choosing between two ways at
 * run time. When kernel32 exports Wine's Linux-path lookup, each file is written under its own
 * temporary name and then renamed by Linux's mv; the rename is detected by polling until the old
 * name vanishes. Otherwise the folder is marked case-sensitive and the files are written directly
 * under their names. Each way reports a failure as a message.
 */
#include "twin_files.h"

#include <windows.h>

#include "support/temp_drive.h"

namespace fs = std::filesystem;

namespace morvane::testing {
namespace {

// Wine's own call that gives the Linux path of a Windows one; none outside
// Wine.
using UnixNameFn = char*(CDECL*)(LPCWSTR);

// Gives null outside Wine, which makeTwins uses to pick its way.
UnixNameFn unixNameCall() {
    const FARPROC proc =
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    return reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(proc));
}

std::string unixPath(UnixNameFn call, const fs::path& path) {
    char* name = call(path.c_str());
    if (name == nullptr) return {};
    // The text is copied before its buffer is freed on the process heap.
    std::string result = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

std::wstring wide(const std::string& text) {
    return fs::path(text).wstring();
}

// Renames a file with Linux's mv, which keeps the exact spelling of the new
// name. Wine starts a Linux program without a handle to wait on: the old name
// going away tells that it has run.
std::optional<std::string> unixRename(UnixNameFn call, const fs::path& from, const fs::path& to) {
    const std::string source = unixPath(call, from);
    // Only the parent folder goes through Wine and the new name is appended as spelled, so an
    // existing name differing in case is not substituted.
    const std::string target = unixPath(call, to.parent_path()) + "/" + to.filename().string();
    std::wstring command = L"/bin/mv -f \"" + wide(source) + L"\" \"" + wide(target) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"Z:\\bin\\mv", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return "Wine cannot start /bin/mv (error " + std::to_string(::GetLastError()) + ")";
    }
    // Both handles are closed at once, since nothing waits on them.
    if (process.hProcess != nullptr) ::CloseHandle(process.hProcess);
    if (process.hThread != nullptr) ::CloseHandle(process.hThread);
    // Polls 1000 times at 10 ms, about ten seconds, before giving up.
    for (int i = 0; i < 1000; ++i) {
        if (::GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) return std::nullopt;
        ::Sleep(10);
    }
    return "/bin/mv did not rename " + source;
}

// Windows 10 1803 and later: the folder tells letter case apart from now on.
std::optional<std::string> makeCaseSensitive(const fs::path& folder) {
    using SetFn = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
    const auto set = reinterpret_cast<SetFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
    const HANDLE h = ::CreateFileW(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "the folder cannot be opened";
    ULONG caseSensitive = 1;
    const bool ok = set != nullptr && set(h, static_cast<FILE_INFO_BY_HANDLE_CLASS>(23),
                                          &caseSensitive, sizeof caseSensitive);
    // Read before CloseHandle, which could overwrite the error.
    const DWORD error = ::GetLastError();
    ::CloseHandle(h);
    if (ok) return std::nullopt;
    return "this Windows cannot make a folder case-sensitive (error " + std::to_string(error) + ")";
}

}  // namespace

std::optional<std::string> makeTwins(
    const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(folder);
    if (const UnixNameFn call = unixNameCall()) {
        int n = 0;
        for (const auto& [name, bytes] : files) {
            // Names twin-0.tmp, twin-1.tmp and so on, so no temporary file collides with another
            // or with a twin already renamed.
            const fs::path made = folder / ("twin-" + std::to_string(n++) + ".tmp");
            writeBytes(made, bytes);
            if (auto problem = unixRename(call, made, folder / name)) return problem;
        }
        return std::nullopt;
    }
    if (auto problem = makeCaseSensitive(folder)) return problem;
    for (const auto& [name, bytes] : files) writeBytes(folder / name, bytes);
    return std::nullopt;
}

}  // namespace morvane::testing
