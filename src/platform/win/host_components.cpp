// Opening a file for the text-file component on a Windows host: with the
// wide API (CreateFileW), not through a COM component, so the content comes
// back as the file's bytes on any system.
#include "platform/host_components.h"

#include <windows.h>

#include "platform/failure.h"
#include "platform/win/byte_file.h"
#include "platform/win/host_failure.h"
#include "platform/win/long_path.h"

namespace morvane {

FileForReading openFileForReading(const std::filesystem::path& host) {
    // Others may go on reading, writing, renaming or deleting the file, as
    // on Linux.
    const HANDLE h = ::CreateFileW(apiFilePath(host).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw failureOfPath(::GetLastError(), host);
    FileForReading opened{winFile(h)};
    LARGE_INTEGER size{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size)) {
        throw Failure(err::kPathFileAccess);
    }
    opened.size = static_cast<std::size_t>(size.QuadPart);
    return opened;
}

}  // namespace morvane
