// What makes a rename outlive a power cut on Windows.
//
// A rename changes its folder's entries, which Windows keeps in its cache and
// writes out later; MOVEFILE_WRITE_THROUGH is documented only for a move made
// as a copy and a delete, not for a rename within a volume. NTFS and ReFS log
// every change of their metadata, in order, before making it: after a crash
// a rename has happened whole or not at all, and never without the ones made
// before it, but the changes whose log had not yet reached the disk are lost.
// Flushing the folder (FlushFileBuffers on a handle opened with backup
// semantics and write access) writes out its entries and the log, and has
// the disk write out its own cache. FAT and exFAT log nothing, and what a
// network share's server does is not known here: the cache reaches the disk
// in any order, so the folder is flushed before each rename as well, and
// each rename is on disk before the next one is made. A rename on such a
// volume can still be torn by a crash while it is being written.
#pragma once

#include <filesystem>

namespace morvane {

// Whether the folder's volume keeps its renames in the order they were made
// across a crash (NTFS and ReFS on a local disk); false for every other file
// system, a network share, and a volume that cannot be asked.
bool renamesKeepTheirOrder(const std::filesystem::path& folder);

// Puts the folder's entries on disk; the failure of that as a Failure, a
// folder that is gone as 76.
void flushFolder(const std::filesystem::path& folder);

// Puts a file's content on disk before it takes another name, so that the
// name never reaches the disk ahead of what it names. A folder has nothing to
// flush here.
void flushBeforeRename(const std::filesystem::path& file);

}  // namespace morvane
