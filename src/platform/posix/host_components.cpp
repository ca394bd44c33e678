// Opening a file for the text-file component on a Linux host.
#include "platform/host_components.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"
#include "platform/posix/byte_file.h"
#include "platform/posix/host_failure.h"

namespace morvane {

FileForReading openFileForReading(const std::filesystem::path& host) {
    // Opened without blocking, so that a pipe cannot hang the program. Reads
    // of a plain file wait for the disk whatever the flag, so it stays set
    // (see PosixFile::read).
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw failureOfPath(errno, host);
    FileForReading opened{posixFile(fd)};
    struct stat st;
    if (::fstat(fd, &st) != 0) throw failureFromErrno(errno);
    if (!S_ISREG(st.st_mode)) throw Failure(err::kPathFileAccess);
    opened.size = static_cast<std::size_t>(st.st_size);
    return opened;
}

}  // namespace morvane
