// The wrapped calls of syscall_faults.h. Each wrapper passes straight to the
// real call unless a fault is armed for the file it is given; the file of a
// descriptor is found through /proc/self/fd.
#include "support/syscall_faults.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <string>
#include <vector>

extern "C" {
// The real calls behind the linker's wrapping; each wrapper below ends by passing its arguments to
// one of these.
int __real_open(const char* path, int flags, ...);
ssize_t __real_read(int fd, void* buffer, size_t count);
ssize_t __real_write(int fd, const void* buffer, size_t count);
int __real_ftruncate(int fd, off_t size);
int __real_unlink(const char* path);
int __real_renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags);
int __real_fsync(int fd);
}

namespace morvane::testing::faults {
namespace {

// A read or write of a file that fails once, after good ones.
struct CountedFault {
    std::string suffix;
    // How many matching calls still pass before the one that fails; an empty suffix means the
    // fault is disarmed.
    int goodCalls = 0;
    int error = 0;
};

// A byte budget for writes to files matching the suffix; failures counts the ENOSPC answers given
// while armed.
struct SpaceLimit {
    std::string suffix;
    std::size_t room = 0;
    bool armed = false;
    int failures = 0;
};

// One entry per failUnlink call; spent entries stay until reset, and the first armed matching
// entry in order answers.
struct UnlinkFault {
    std::string suffix;
    int error = 0;
    int times = 0;
};

CountedFault readFault;
CountedFault writeFault;
SpaceLimit space;
std::vector<UnlinkFault> unlinkFaults;
// When set, every renameat2 fails with EINVAL, whatever its flags or paths.
bool noRenameNoReplace = false;
struct SyncFault {
    std::string suffix;
    int error = 0;
    int goodSyncs = 0;
};
SyncFault syncFault;
struct OpenFault {
    std::string suffix;
    int error = 0;
    int goodOpens = 0;
};
OpenFault openFault;
struct TruncateFault {
    std::string suffix;
    // No count: the first matching ftruncate fails and the fault is cleared.
    int error = 0;
};
TruncateFault truncateFault;
// Events are recorded only while logging is on; startLog clears earlier ones.
bool logging = false;
std::vector<std::string> events;

// An empty suffix never matches, so a fault reset to {} matches no path; "/d/a.txt" ends with
// "a.txt".
bool endsWith(const std::string& text, const std::string& suffix) {
    return !suffix.empty() && text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The host path behind a descriptor, or the empty text.
std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // One byte is held back from the buffer; on failure (size -1) the empty text comes back, which
    // no suffix matches.
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    return size > 0 ? std::string(target, static_cast<std::size_t>(size)) : std::string();
}

// Whether the fault fails this call on the descriptor: errno is then set
// and the fault spent.
bool fires(CountedFault& fault, int fd) {
    if (fault.suffix.empty() || !endsWith(pathOf(fd), fault.suffix)) return false;
    // With goodCalls 2, the first two matching calls pass and the third fails.
    if (fault.goodCalls > 0) {
        --fault.goodCalls;
        return false;
    }
    errno = fault.error;
    // Clearing the fault empties its suffix, so later calls on the file pass again.
    fault = {};
    return true;
}

}  // namespace

void failReadOnce(const std::string& pathSuffix, int goodReads, int error) {
    readFault = {pathSuffix, goodReads, error};
}

void failWriteOnce(const std::string& pathSuffix, int goodWrites, int error) {
    writeFault = {pathSuffix, goodWrites, error};
}

void limitSpace(const std::string& pathSuffix, std::size_t freeBytes) {
    space = {pathSuffix, freeBytes, true, 0};
}

// Only disarms: room and the failure count stay, so fullDiskFailures still reports what happened.
void freeSpace() {
    space.armed = false;
}

int fullDiskFailures() {
    return space.failures;
}

void failTruncateOnce(const std::string& pathSuffix, int error) {
    truncateFault = {pathSuffix, error};
}

void failUnlink(const std::string& pathSuffix, int error, int times) {
    unlinkFaults.push_back({pathSuffix, error, times});
}

void withoutRenameNoReplace(bool on) {
    noRenameNoReplace = on;
}

void failSyncOnce(const std::string& pathSuffix, int error, int goodSyncs) {
    syncFault = {pathSuffix, error, goodSyncs};
}

void failOpenOnce(const std::string& pathSuffix, int error, int goodOpens) {
    openFault = {pathSuffix, error, goodOpens};
}

void startLog() {
    events.clear();
    logging = true;
}

const std::vector<std::string>& log() {
    return events;
}

// Also zeroes the disk-full failure count and drops every unlink entry.
void reset() {
    readFault = {};
    writeFault = {};
    space = {};
    unlinkFaults.clear();
    noRenameNoReplace = false;
    syncFault = {};
    openFault = {};
    truncateFault = {};
    logging = false;
    events.clear();
}

}  // namespace morvane::testing::faults

using namespace morvane::testing::faults;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode is pulled from the variadic arguments only when these flags are set; otherwise 0
    // goes on to the real open.
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list more;
        va_start(more, flags);
        mode = static_cast<mode_t>(va_arg(more, int));
        va_end(more);
    }
    // Matched against the path as the caller gave it, not a resolved host path as the
    // descriptor-based faults use.
    if (!openFault.suffix.empty() && endsWith(path, openFault.suffix)) {
        if (openFault.goodOpens == 0) {
            errno = openFault.error;
            openFault = {};
            return -1;
        }
        --openFault.goodOpens;
    }
    return __real_open(path, flags, mode);
}

ssize_t __wrap_read(int fd, void* buffer, size_t count) {
    if (fires(readFault, fd)) return -1;
    return __real_read(fd, buffer, count);
}

ssize_t __wrap_write(int fd, const void* buffer, size_t count) {
    if (fires(writeFault, fd)) return -1;
    // With room 10, a write of 25 is cut to 10 and room falls by what the real write put; the next
    // write gets ENOSPC and failures becomes 1.
    if (space.armed && endsWith(pathOf(fd), space.suffix)) {
        if (space.room == 0) {
            ++space.failures;
            errno = ENOSPC;
            return -1;
        }
        if (count > space.room) count = space.room;
        const ssize_t put = __real_write(fd, buffer, count);
        if (put > 0) space.room -= static_cast<std::size_t>(put);
        return put;
    }
    return __real_write(fd, buffer, count);
}

int __wrap_ftruncate(int fd, off_t size) {
    // Checked on every call, so the fault fires on the first matching descriptor regardless of
    // size.
    if (!truncateFault.suffix.empty() && endsWith(pathOf(fd), truncateFault.suffix)) {
        errno = truncateFault.error;
        truncateFault = {};
        return -1;
    }
    return __real_ftruncate(fd, size);
}

int __wrap_unlink(const char* path) {
    for (UnlinkFault& fault : unlinkFaults) {
        // An entry with times 0 is skipped, letting a later entry for the same suffix answer.
        if (fault.times > 0 && endsWith(path, fault.suffix)) {
            --fault.times;
            errno = fault.error;
            return -1;
        }
    }
    return __real_unlink(path);
}

int __wrap_renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                     unsigned flags) {
    // These refused renames are never logged, since only successful ones reach the log.
    if (noRenameNoReplace) {
        errno = EINVAL;
        return -1;
    }
    const int result = __real_renameat2(fromFolder, from, toFolder, to, flags);
    // The names are logged as given, relative to their folder descriptors when those are not
    // AT_FDCWD.
    if (logging && result == 0) events.push_back(std::string("rename ") + from + " -> " + to);
    return result;
}

int __wrap_fsync(int fd) {
    // The path is read before the real call so the log can name the file; a sync failed by the
    // fault is not logged.
    const std::string path = pathOf(fd);
    if (!syncFault.suffix.empty() && endsWith(path, syncFault.suffix)) {
        if (syncFault.goodSyncs == 0) {
            errno = syncFault.error;
            syncFault = {};
            return -1;
        }
        --syncFault.goodSyncs;
    }
    const int result = __real_fsync(fd);
    if (logging && result == 0) events.push_back("fsync " + path);
    return result;
}

}  // extern "C"
