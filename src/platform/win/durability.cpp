#include "platform/win/durability.h"

#include <windows.h>

#include <cwchar>

#include "platform/win/handle.h"
#include "platform/win/long_path.h"
#include "platform/win/host_failure.h"

namespace fs = std::filesystem;

namespace morvane {

bool renamesKeepTheirOrder(const fs::path& folder) {
    wchar_t root[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(apiPath(folder).c_str(), root, MAX_PATH + 1)) return false;
    // A share's name for its file system is the server's; how the server
    // writes its cache out is its own.
    if (::GetDriveTypeW(root) == DRIVE_REMOTE) return false;
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                 MAX_PATH + 1)) {
        return false;
    }
    return std::wcscmp(fileSystem, L"NTFS") == 0 || std::wcscmp(fileSystem, L"ReFS") == 0;
}

void flushFolder(const fs::path& folder) {
    // Adding files to the folder is the write access a flush asks for; the
    // renames made there needed it already.
    const Handle h(::CreateFileW(apiPath(folder).c_str(), FILE_ADD_FILE, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.valid()) {
        const DWORD error = ::GetLastError();
        throw failureFromWinError(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    }
    if (!::FlushFileBuffers(h.get())) throw lastWinFailure();
}

void flushBeforeRename(const fs::path& file) {
    const std::wstring path = apiPath(file);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    const Handle h(::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) throw failureOfPath(::GetLastError(), file);
    if (!::FlushFileBuffers(h.get())) throw lastWinFailure();
}

}  // namespace morvane
