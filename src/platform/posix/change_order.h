// Whether a folder's file system puts its changes on disk in the order they
// were made, on a Linux host.
//
// A rewrite renames the project to its backup name, then its rewrite to the
// project's name. If a power cut could keep the second rename and lose the
// first, the project's name would hold the rewrite while the original had no
// name left at all. File systems that write their changes through a journal
// (ext3, ext4 with its journal, XFS) or as whole transactions (Btrfs) keep a
// later change only with every earlier one; on tmpfs and ramfs nothing
// outlives a power cut. Every other file system (ext2, ext4 without a
// journal, FAT, network and user-space file systems, any the program does
// not know) may write its changes in any order, and is treated so.
#pragma once

#include <filesystem>

namespace morvane {

// True only for a folder on a file system known to keep its changes in
// order; false for any other, and when the folder cannot be looked at. The
// answer is kept for each mount (by the id the system never gives another
// mount), so asking again costs one look at the folder's path.
bool keepsChangesInOrder(const std::filesystem::path& folder);

}  // namespace morvane
