// Faults injected where the program meets the host: the open, read, write,
// ftruncate, unlink, renameat2 and fsync calls of the program's own code. A test program linked
// with the library `morvane_syscall_faults` has those calls wrapped (the linker's
// --wrap), so the real line reader and writer, the real file services and the
// real run meet a failing disk exactly as they would meet one on a host.
// Nothing is changed until a test arms a fault; `reset` disarms everything.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace morvane::testing::faults {

// The next reads of the file whose host path ends with `pathSuffix` succeed
// `goodReads` times, then one read fails with `error` (EIO: a failing disk,
// a flaky network share); later reads succeed again.
void failReadOnce(const std::string& pathSuffix, int goodReads, int error);
// The same for the writes of such a file (EAGAIN: a file system that will
// not wait for a file opened without blocking).
void failWriteOnce(const std::string& pathSuffix, int goodWrites, int error);

// A disk with `freeBytes` of room for the files whose host paths end with
// `pathSuffix`, counted from now: the write that reaches the limit is cut
// short where the room ends (as a real write returns what fitted), and every
// write after it fails with ENOSPC until `freeSpace` is called.
void limitSpace(const std::string& pathSuffix, std::size_t freeBytes);
// Space is freed: writes succeed again.
void freeSpace();
// How many writes failed for lack of space since the limit was set.
int fullDiskFailures();

// The next ftruncate of a descriptor whose host path ends with `pathSuffix`
// fails with `error`.
void failTruncateOnce(const std::string& pathSuffix, int error);

// The next `times` unlinks of a host path ending with `pathSuffix` fail with
// `error`. Each suffix keeps a fault of its own.
void failUnlink(const std::string& pathSuffix, int error, int times);

// renameat2 answers EINVAL, as on a file system that cannot rename without
// replacing, so the rename falls back to link and unlink.
void withoutRenameNoReplace(bool on);

// The next fsync of a descriptor whose host path ends with `pathSuffix`
// fails with `error` (EIO: a disk that could not take the data; EROFS: a
// file system that stopped taking changes; ENOSPC, EDQUOT: no room for what
// was still to be written), after `goodSyncs` syncs of it that succeed.
void failSyncOnce(const std::string& pathSuffix, int error, int goodSyncs = 0);

// The next open of a host path ending with `pathSuffix` fails with `error`,
// after `goodOpens` opens of it that succeed.
void failOpenOnce(const std::string& pathSuffix, int error, int goodOpens = 0);

// From now on every fsync and renameat2 of the program is written down, in
// order, as "fsync <host path>" and "rename <host path> -> <host path>".
void startLog();
const std::vector<std::string>& log();

// Disarms every fault and stops the log.
void reset();

}  // namespace morvane::testing::faults
