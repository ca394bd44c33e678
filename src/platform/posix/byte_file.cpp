#include "platform/posix/byte_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"

namespace morvane {

PosixFile::~PosixFile() {
    if (fd_ >= 0) ::close(fd_);
}

// A file system that keeps a plain file opened without blocking from
// waiting for it: the flag goes, and the reads and writes wait from here on.
bool PosixFile::waitFromNowOn() {
    const int flags = ::fcntl(fd_, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0 &&
           ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

std::size_t PosixFile::read(char* into, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd_, into, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        const int error = errno;
        if ((error == EAGAIN || error == EWOULDBLOCK) && waitFromNowOn()) continue;
        if (error != EINTR) throw failureFromErrno(error);
    }
}

std::size_t PosixFile::write(const char* from, std::size_t size) {
    while (true) {
        const ssize_t put = ::write(fd_, from, size);
        if (put > 0) return static_cast<std::size_t>(put);
        // A write that takes nothing without an error is a full disk as well.
        if (put == 0) throw failureFromErrno(ENOSPC);
        const int error = errno;
        if ((error == EAGAIN || error == EWOULDBLOCK) && waitFromNowOn()) continue;
        if (error != EINTR) throw failureFromErrno(error);
    }
}

void PosixFile::truncate(std::uint64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 ||
        ::lseek(fd_, static_cast<off_t>(size), SEEK_SET) < 0) {
        throw failureFromErrno(errno);
    }
}

void PosixFile::sync() {
    // Only a file that offers no sync at all (EINVAL: a pipe, a file system
    // without it) is let be. A file system that stopped taking changes
    // (EROFS after it aborted its journal) has not put this file on disk.
    if (::fsync(fd_) != 0 && errno != EINVAL) throw failureFromErrno(errno);
}

void PosixFile::close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw failureFromErrno(errno);
}

}  // namespace morvane
