// A real file system of a chosen kind mounted over a test's folder for the
// length of a test: a tmpfs, or an ext2, ext3 or ext4 (with or without its
// journal) made in an image file and mounted through a loop device. Mounting
// needs the right to mount (root, as CI runs) and, for the images, a loop
// device and the e2fsprogs tools; where they are missing the file system is
// not mounted and `error` says why, for the test to skip with.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/temp_drive.h"

namespace morvane::testing {

enum class FileSystemKind { Tmpfs, Ext2, Ext3, Ext4, Ext4WithoutJournal };

inline const char* kindName(FileSystemKind kind) {
    switch (kind) {
        case FileSystemKind::Tmpfs:
            return "tmpfs";
        case FileSystemKind::Ext2:
            return "ext2";
        case FileSystemKind::Ext3:
            return "ext3";
        case FileSystemKind::Ext4:
            return "ext4";
        case FileSystemKind::Ext4WithoutJournal:
            return "ext4 without a journal";
    }
    return "?";
}

class MountedFileSystem {
  public:
    MountedFileSystem(FileSystemKind kind, const std::filesystem::path& mountPoint,
                      int megabytes = 16)
        : mountPoint_(mountPoint) {
        std::filesystem::create_directories(mountPoint_);
        if (kind == FileSystemKind::Tmpfs) {
            const std::string options = "size=" + std::to_string(megabytes) + "m";
            if (::mount("morvane-test", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                        options.c_str()) != 0) {
                error_ = std::string("mount: ") + std::strerror(errno);
                return;
            }
            mounted_ = true;
            return;
        }
        const std::filesystem::path image = imageFolder_ / "disco.img";
        std::filesystem::resize_file(writeEmpty(image), static_cast<std::uintmax_t>(megabytes)
                                                            << 20);
        const std::string make = kind == FileSystemKind::Ext2   ? "mkfs.ext2"
                                 : kind == FileSystemKind::Ext3 ? "mkfs.ext3"
                                 : kind == FileSystemKind::Ext4WithoutJournal
                                     ? "mkfs.ext4 -O ^has_journal"
                                     : "mkfs.ext4";
        // The tools live in the super-user's folders, which a test's PATH may lack.
        const std::string path = "PATH=\"$PATH:/usr/sbin:/sbin\" ";
        if (!run(path + make + " -q -F '" + image.string() + "'")) {
            error_ = make + " failed (e2fsprogs missing?)";
            return;
        }
        if (!run(path + "mount -o loop,nosuid,nodev '" + image.string() + "' '" +
                 mountPoint_.string() + "'")) {
            error_ = "mount -o loop failed (no right to mount, or no loop device)";
            return;
        }
        mounted_ = true;
    }
    ~MountedFileSystem() {
        // The loop device goes with the mount: mount -o loop sets it to clear itself.
        if (mounted_) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    MountedFileSystem(const MountedFileSystem&) = delete;
    MountedFileSystem& operator=(const MountedFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

  private:
    static bool run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    static const std::filesystem::path& writeEmpty(const std::filesystem::path& file) {
        writeBytes(file, "");
        return file;
    }

    std::filesystem::path mountPoint_;
    TempFolder imageFolder_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace morvane::testing
