#include "platform/posix/change_order.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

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

}  // namespace

bool keepsChangesInOrder(const fs::path& folder) {
    struct statfs fsInfo;
    if (::statfs(folder.c_str(), &fsInfo) != 0) return false;
    switch (fsInfo.f_type) {
        case TMPFS_MAGIC:
        case RAMFS_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
            return true;
        case EXT4_SUPER_MAGIC: {
            struct stat st;
            return ::stat(folder.c_str(), &st) == 0 && extHasJournal(st.st_dev);
        }
        default:
            return false;
    }
}

}  // namespace morvane
