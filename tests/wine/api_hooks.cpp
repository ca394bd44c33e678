/*
 * Redirects FlushFileBuffers, MoveFileExW and GetVolumeInformationW for this program by rewriting
 * its own import table entries for kernel32.dll, so a test can log flushes and renames, make
 * flushes of a named file fail, replace the reported file system name and volume label, and stall
 * volume queries until released. Only calls made through the executable's import table pass
 * through the wrappers, and each wrapper forwards to the original address kept in one shared
 * State. startLog, failFlush, reportFileSystem, reportVolumeLabel and holdVolumeInformation
 * install the redirection on first use; reset clears the settings but leaves the wrappers in
 * place.
 */
#include "api_hooks.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace morvane::testing::winapi {
namespace {

using FlushFn = BOOL(WINAPI*)(HANDLE);
using MoveFn = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
using VolumeFn = BOOL(WINAPI*)(LPCWSTR, LPWSTR, DWORD, LPDWORD, LPDWORD, LPDWORD, LPWSTR, DWORD);

// A fault lets `after` flushes of the name succeed, then fails the next `times` with `error`, then
// passes again: with after 1 and times 2, the first flush succeeds, the second and third fail, and
// the fourth succeeds.
struct Fault {
    DWORD error = 0;
    int times = 0;
    int after = 0;
};

// The three pointers stay null until install; `flush` being set marks the wrappers as installed.
// `released` is a manual-reset event that starts set, so volume queries pass until held.
struct State {
    FlushFn flush = nullptr;
    MoveFn move = nullptr;
    VolumeFn volume = nullptr;
    bool logging = false;
    std::vector<std::string> log;
    std::map<std::string, Fault> flushFaults;
    std::wstring fileSystem;
    std::wstring label;
    HANDLE released = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);  // set: not held
    // Atomic because a test reads it while another thread waits inside volumeHook.
    std::atomic<int> volumeCalls{0};
};

// Function-local static, so the event is created on the first call that needs the state.
State& state() {
    static State s;
    return s;
}

// Trailing separators are dropped so a folder path gives the folder's own name: "C:\P\" gives "P",
// not an empty name.
std::string lastName(const std::wstring& path) {
    std::wstring trimmed = path;
    while (!trimmed.empty() && (trimmed.back() == L'\\' || trimmed.back() == L'/'))
        trimmed.pop_back();
    return std::filesystem::path(trimmed).filename().string();
}

// The last name of what a handle is open on; a folder's ends in a backslash.
std::string nameOf(HANDLE h) {
    // When the buffer is too small, the call returns the size it needs, which is at least the
    // buffer's length; both that and failure give "?".
    wchar_t path[32768];
    const DWORD length =
        ::GetFinalPathNameByHandleW(h, path, sizeof path / sizeof path[0], FILE_NAME_NORMALIZED);
    if (length == 0 || length >= sizeof path / sizeof path[0]) return "?";
    BY_HANDLE_FILE_INFORMATION info;
    // The trailing backslash lets failFlush tell a folder "P\" from a file "P".
    const bool folder = ::GetFileInformationByHandle(h, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return lastName(std::wstring(path, length)) + (folder ? "\\" : "");
}

// Faults are keyed by last name only, so files of one name in different folders share a fault. A
// failed flush never reaches the real function and is not logged.
BOOL WINAPI flushHook(HANDLE h) {
    State& s = state();
    const std::string name = nameOf(h);
    auto fault = s.flushFaults.find(name);
    if (fault != s.flushFaults.end() && fault->second.times > 0) {
        if (fault->second.after > 0) {
            --fault->second.after;
        } else {
            --fault->second.times;
            ::SetLastError(fault->second.error);
            return FALSE;
        }
    }
    const BOOL ok = s.flush(h);
    if (ok && s.logging) s.log.push_back("flush " + name);
    return ok;
}

// Logs only renames that succeed, with last names only, such as "rename a.tmp -> a.vbp".
BOOL WINAPI moveHook(LPCWSTR from, LPCWSTR to, DWORD flags) {
    State& s = state();
    const BOOL ok = s.move(from, to, flags);
    if (ok && s.logging) s.log.push_back("rename " + lastName(from) + " -> " + lastName(to));
    return ok;
}

// The call is counted before the wait, so a test can see a caller has arrived while the hook is
// held.
BOOL WINAPI volumeHook(LPCWSTR root, LPWSTR label, DWORD labelSize, LPDWORD serial,
                       LPDWORD longestName, LPDWORD flags, LPWSTR fileSystem,
                       DWORD fileSystemSize) {
    State& s = state();
    ++s.volumeCalls;
    ::WaitForSingleObject(s.released, INFINITE);
    const BOOL ok =
        s.volume(root, label, labelSize, serial, longestName, flags, fileSystem, fileSystemSize);
    // An override replaces the result only after the real call succeeds, and it must fit with its
    // terminator: "DATOS" needs a labelSize of at least 6, or the call fails with
    // ERROR_BAD_LENGTH.
    if (ok && label != nullptr && !s.label.empty()) {
        if (s.label.size() >= labelSize) {
            ::SetLastError(ERROR_BAD_LENGTH);
            return FALSE;
        }
        std::wcscpy(label, s.label.c_str());
    }
    if (ok && fileSystem != nullptr && !s.fileSystem.empty()) {
        if (s.fileSystem.size() >= fileSystemSize) {
            ::SetLastError(ERROR_BAD_LENGTH);
            return FALSE;
        }
        std::wcscpy(fileSystem, s.fileSystem.c_str());
    }
    return ok;
}

// The import table entry of a function of a DLL in this program, or none.
void** importEntry(const char* dll, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // Walks the executable's import descriptors until the zero entry; DLL names are compared
    // without letter case, function names exactly.
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         d->Name != 0; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
        // OriginalFirstThunk keeps the names while FirstThunk holds the loaded addresses; without
        // it the names are read from FirstThunk.
        const DWORD namesAt = d->OriginalFirstThunk != 0 ? d->OriginalFirstThunk : d->FirstThunk;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesAt);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++entries) {
            // Imports by ordinal carry no name to match.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&entries->u1.Function);
        }
    }
    return nullptr;
}

// Points the import entry at the wrapper and gives back what it held.
template <typename Fn>
Fn redirect(const char* function, Fn wrapper) {
    void** entry = importEntry("kernel32.dll", function);
    if (entry == nullptr) throw std::runtime_error(std::string("no import of ") + function);
    DWORD protection = 0;
    // The import table's page may be read-only, so it is made writable for the one write and given
    // back its old protection.
    if (!::VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection))
        throw std::runtime_error("cannot write the import table");
    auto* original = reinterpret_cast<Fn>(*entry);
    *entry = reinterpret_cast<void*>(wrapper);
    ::VirtualProtect(entry, sizeof *entry, protection, &protection);
    return original;
}

void install() {
    State& s = state();
    // Redirecting twice would store the wrapper as the original and make each wrapper call itself.
    if (s.flush != nullptr) return;
    s.flush = redirect("FlushFileBuffers", &flushHook);
    s.move = redirect("MoveFileExW", &moveHook);
    s.volume = redirect("GetVolumeInformationW", &volumeHook);
}

}  // namespace

void startLog() {
    install();
    // Entries from an earlier log are dropped.
    state().log.clear();
    state().logging = true;
}

std::vector<std::string> log() {
    return state().log;
}

void failFlush(const std::string& name, DWORD error, int times, int after) {
    install();
    // Replaces any fault set before for the same name.
    state().flushFaults[name] = Fault{error, times, after};
}

void reportFileSystem(const std::wstring& name) {
    install();
    state().fileSystem = name;
}

void reportVolumeLabel(const std::wstring& label) {
    install();
    state().label = label;
}

void holdVolumeInformation() {
    // Later volume queries block in volumeHook until releaseVolumeInformation or reset sets the
    // event.
    install();
    ::ResetEvent(state().released);
}

void releaseVolumeInformation() {
    ::SetEvent(state().released);
}

int volumeInformationCalls() {
    return state().volumeCalls;
}

void reset() {
    // The event is set first so no caller stays blocked; the wrappers and saved originals stay
    // installed.
    State& s = state();
    ::SetEvent(s.released);
    s.label.clear();
    s.volumeCalls = 0;
    s.logging = false;
    s.log.clear();
    s.flushFaults.clear();
    s.fileSystem.clear();
}

}  // namespace morvane::testing::winapi
