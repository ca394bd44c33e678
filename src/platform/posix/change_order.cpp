#include "platform/posix/change_order.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

// Older kernel headers lack it: a mount's id that the running system never
// gives another mount (Linux 6.8 and later).
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

namespace morvane {
namespace {

// ext2, ext3 and ext4 share one magic number. The ext4 driver (which mounts
// all three on current kernels) lists a mounted file system's options in
// /proc/fs/ext4/<device>/options, and its data mode ("data=ordered",
// "data=journal", "data=writeback") only when the file system has a journal.
// Anything that cannot be read there counts as no journal.
bool extHasJournal(dev_t device) {
    std::error_code ec;
    const fs::path block =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    const fs::path name = fs::read_symlink(block, ec).filename();
    if (ec || name.empty()) return false;
    std::ifstream options(fs::path("/proc/fs/ext4") / name / "options");
    for (std::string line; std::getline(options, line);) {
        if (line.rfind("data=", 0) == 0) return true;
    }
    return false;
}

bool inOrder(int folder) {
    struct statfs fsInfo;
    if (::fstatfs(folder, &fsInfo) != 0) return false;
    switch (fsInfo.f_type) {
        case TMPFS_MAGIC:
        case RAMFS_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
            return true;
        case EXT4_SUPER_MAGIC: {
            struct stat st;
            return ::fstat(folder, &st) == 0 && extHasJournal(st.st_dev);
        }
        default:
            return false;
    }
}

// The mount that holds the folder (the path, or with an empty path the
// descriptor), by the id the system never gives another mount; none where
// the kernel gives no such id.
std::optional<std::uint64_t> mountOf(int at, const char* path) {
    struct statx sx;
    const int flags = *path == '\0' ? AT_EMPTY_PATH : 0;
    if (::statx(at, path, flags, STATX_MNT_ID_UNIQUE, &sx) != 0) return std::nullopt;
    if ((sx.stx_mask & STATX_MNT_ID_UNIQUE) == 0) return std::nullopt;
    return sx.stx_mnt_id;
}

// The answers for the mounts seen so far. What decides the answer (the kind
// of file system, whether an ext4 has its journal) stays the same for the
// life of a mount, so one look per mount is enough; any later change of what
// the folder's path leads to (a mount over it, a folder moved) names another mount.
class AnswersByMount {
  public:
    bool of(const fs::path& folder) {
        if (const auto mount = mountOf(AT_FDCWD, folder.c_str())) {
            const std::lock_guard lock(mutex_);
            const auto it = answers_.find(*mount);
            if (it != answers_.end()) return it->second;
        }
        // The mount and the file system are read through one descriptor, so
        // that both are those of the same folder even if a mount comes between.
        const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const auto mount = mountOf(fd, "");
        const bool answer = inOrder(fd);
        ::close(fd);
        if (mount) {
            const std::lock_guard lock(mutex_);
            if (answers_.size() >= kMounts) answers_.clear();
            answers_[*mount] = answer;
        }
        return answer;
    }

  private:
    static constexpr std::size_t kMounts = 64;
    std::mutex mutex_;
    std::map<std::uint64_t, bool> answers_;
};

}  // namespace

bool keepsChangesInOrder(const fs::path& folder) {
    static AnswersByMount answers;
    return answers.of(folder);
}

}  // namespace morvane
