// The file services on a Linux host: the system calls behind HostFileServices
// (platform/host_files.h).
//
// Provides: opening, deleting and renaming through the drive table, names
// matched without regard to letter case; a rename that never replaces
// (renameat2 with RENAME_NOREPLACE, else link and unlink); folders synced
// once per run, and before a rename onto a name that a change not yet on disk
// freed where the file system may reorder its changes (change_order.h); the
// case variants of a name from the folder's index (folder_index.h); a file
// that no one may write counts as read-only, for the super-user too. Does
// not provide: system or hidden attributes (the host has none; names
// starting with a dot count as hidden).
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <utility>

#include "platform/failure.h"
#include "platform/posix/byte_file.h"
#include "platform/posix/change_order.h"
#include "platform/posix/folder_index.h"
#include "platform/posix/host_failure.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace morvane {

// Folders whose entries renames and deletions changed since they were last
// synced, and the names those changes took from their files.
struct HostFileServices::RenameLog {
    std::set<fs::path> unsyncedFolders;
    std::map<fs::path, std::set<std::string>> freedNames;

    // Notes that a deletion or a rename took the name from its file.
    void freed(const fs::path& host) {
        unsyncedFolders.insert(host.parent_path());
        freedNames[host.parent_path()].insert(host.filename().string());
    }
    // Syncs a folder; it then has nothing left to sync. Takes its own copy
    // of the path, which may be an element of the sets it erases from.
    void syncFolderOf(fs::path folder);
};

namespace {

FileId idOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Renames without ever replacing an existing name, atomically. Filesystems
// without that operation get the same guarantee from link + unlink; when the
// old name cannot be removed after the link, the new one is removed again, so
// the file never stays under both names without the user being told.
void renameNoReplace(const fs::path& from, const fs::path& to, const std::string& fromName,
                     const std::string& toName) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
    const int renameError = errno;
    struct stat st;
    if (renameError != EINVAL && renameError != ENOSYS) {
        // The kernel reports a missing source before a taken target. A
        // failure on the way to either is told by the source's own look.
        if (renameError == EEXIST) throw Failure(err::kFileExists);
        if (::lstat(from.c_str(), &st) != 0) throw failureOfPath(errno, from);
        throw failureOfPath(renameError, to);
    }
    if (::lstat(from.c_str(), &st) != 0) throw failureOfPath(errno, from);
    if (S_ISDIR(st.st_mode)) throw Failure(err::kPathFileAccess);
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) throw Failure(err::kFileExists);
        throw failureOfPath(errno, to);
    }
    if (::unlink(from.c_str()) == 0) return;
    const int error = errno;
    if (::unlink(to.c_str()) == 0) throw failureFromErrno(error);  // as before the rename
    const Failure cause = failureFromErrno(error);
    throw Failure(cause.number(), cause.description() + ": el archivo quedó con los dos nombres, " +
                                      fromName + " y " + toName);
}

// Makes a folder's entries durable. Any failure to do so is a failure of the
// step that asked for it: a folder that cannot be opened, a file system that
// stopped taking changes (EROFS), no room for them (ENOSPC, EDQUOT), a disk
// that could not take them (EIO). A file system that offers no sync of a
// folder at all (EINVAL: some network file systems) leaves nothing to do.
void syncFolder(const fs::path& folder) {
    const fs::path path = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw failureOfPath(errno, path);
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL) throw failureFromErrno(error);
}

// Accepts only a plain file behind a descriptor opened without blocking. A
// folder, a device or a pipe is no text file: a pipe could hang the program
// and a device could feed it lines without end. The flag stays: Linux
// ignores it for plain files, and a file system that does not have it so
// makes the byte file let it block from its first refused read or write.
struct stat checkPlainFile(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw failureFromErrno(error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Failure(err::kPathFileAccess);
    }
    return st;
}

constexpr int kOutputFlags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

// Makes a new file under a name that an entry holds, and returns its
// descriptor, or -1 with errno set.
int openInPlaceOf(const fs::path& host, const FileNumbers& numbers) {
    struct stat st;
    if (::lstat(host.c_str(), &st) == 0) {
        // A file open under another number is never emptied beneath it.
        if (S_ISREG(st.st_mode) && numbers.isOpenAs(idOf(st), false)) {
            throw Failure(err::kFileAlreadyOpen);
        }
        if (S_ISDIR(st.st_mode)) throw Failure(err::kPathFileAccess);
        // A file that may not be written is not replaced behind its owner's back.
        if (S_ISREG(st.st_mode) && ::faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0) {
            throw failureOfPath(errno, host);
        }
        // The name gives way to a new file: writing into the one it named
        // would go through a symbolic link, or empty whatever other file a
        // hard link shares it with. A device or a pipe stays, and is refused
        // below.
        if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && ::unlink(host.c_str()) != 0 &&
            errno != ENOENT) {
            throw failureOfPath(errno, host);
        }
    }
    const int fd = ::open(host.c_str(), kOutputFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    // Something took the name since: a plain file is replaced as above,
    // anything else is opened as it is and refused if it is no plain file.
    if (::lstat(host.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
        if (::unlink(host.c_str()) != 0 && errno != ENOENT) throw failureOfPath(errno, host);
        return ::open(host.c_str(), kOutputFlags | O_CREAT | O_EXCL, 0666);
    }
    return ::open(host.c_str(), kOutputFlags);
}

// The host folder of a program path and its last name as the path spells
// it. A path that ends in a separator, `.` or `..` names a folder: its
// last name is the one the drive table resolves.
std::pair<fs::path, std::string> folderAndName(const DriveTable& drives, const std::string& name) {
    const std::size_t cut = name.find_last_of("\\/");
    std::size_t start = cut == std::string::npos ? 0 : cut + 1;
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
    if (cut == std::string::npos && drive) start = 2;
    const std::string file = name.substr(start);
    if (file.empty() || file == "." || file == "..") {
        const fs::path host = drives.toHost(name);
        return {host.parent_path(), host.filename().string()};
    }
    return {drives.toHost(name.substr(0, start)), file};
}

}  // namespace

void HostFileServices::RenameLog::syncFolderOf(fs::path folder) {
    syncFolder(folder);
    unsyncedFolders.erase(folder);
    freedNames.erase(folder);
}

void HostFileServices::RenameLogDeleter::operator()(RenameLog* log) const {
    delete log;
}

HostFileServices::RenameLogPtr HostFileServices::newRenameLog() {
    return RenameLogPtr(new RenameLog);
}

void HostFileServices::openForInput(const std::string& name, int number) {
    numbers_.checkFree(number);
    const fs::path host = drives_.toHost(name);
    const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw failureOfPath(errno, host);
    const struct stat st = checkPlainFile(fd);
    // A file being written may not be read at the same time.
    if (numbers_.isOpenAs(idOf(st), true)) {
        ::close(fd);
        throw Failure(err::kFileAlreadyOpen);
    }
    numbers_.openReader(number, posixFile(fd), idOf(st));
}

void HostFileServices::openForOutput(const std::string& name, int number) {
    numbers_.checkFree(number);
    // The name resolves to an existing file in any letter case, so a file
    // spelled differently on disk is replaced rather than joined by a twin.
    const fs::path host = drives_.toHost(name);
    // A new name is made at once; only a name already taken is looked at.
    int fd = ::open(host.c_str(), kOutputFlags | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST) fd = openInPlaceOf(host, numbers_);
    if (fd < 0) throw failureOfPath(errno, host);
    const struct stat opened = checkPlainFile(fd);
    numbers_.openWriter(number, posixFile(fd), idOf(opened));
}

// A file that no one may write is read-only to the super-user as well: the
// same mark as the read-only attribute, which binds every user.
void HostFileServices::checkWritable(const std::string& name) {
    const fs::path host = drives_.toHost(name);
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) throw failureOfPath(errno, host);
    if (S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        throw Failure(err::kPermissionDenied);
    }
    if (::faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0) {
        throw failureOfPath(errno, host);
    }
}

void HostFileServices::kill(const std::string& name) {
    const fs::path host = drives_.toHost(name);
    // A folder is refused by unlink itself (EISDIR, 75); a link is removed,
    // never what it points to.
    if (::unlink(host.c_str()) != 0) throw failureOfPath(errno, host);
    renames_->freed(host);
}

// The folder is synced by syncRenames, not here: one sync of a folder puts
// every rename made in it on disk, where a sync per rename made the journal
// commit several times for each rewritten project.
void HostFileServices::rename(const std::string& from, const std::string& to) {
    const fs::path source = drives_.toHost(from);
    // The target resolves to an existing entry in any letter case, which
    // the rename then refuses as taken (58); a missing source is 53.
    const fs::path target = drives_.toHost(to);
    // A name that a change not yet on disk took from its file goes to
    // another file only once that change is on disk, where the file system
    // might otherwise keep this rename and lose that change: the project's
    // name would then hold its rewrite while its original had no name left.
    const auto taken = renames_->freedNames.find(target.parent_path());
    if (taken != renames_->freedNames.end() &&
        taken->second.count(target.filename().string()) != 0 &&
        !keepsChangesInOrder(target.parent_path())) {
        renames_->syncFolderOf(target.parent_path());
    }
    renameNoReplace(source, target, from, to);
    renames_->unsyncedFolders.insert(target.parent_path());
    renames_->freed(source);
}

void HostFileServices::syncRenames() {
    while (!renames_->unsyncedFolders.empty()) {
        renames_->syncFolderOf(*renames_->unsyncedFolders.begin());
    }
}

// Every entry of the folder counts, hidden entries and folders included;
// they come from the folder's index where it has one.
// Only the folder goes through the drive table: the name itself is matched
// here, so resolving its spelling there first would look it up twice.
std::vector<std::string> HostFileServices::caseVariants(const std::string& name) {
    const auto [folder, file] = folderAndName(drives_, name);
    std::vector<std::string> found;
    if (file.empty()) return found;
    if (auto indexed = FolderIndex::shared().variants(folder, file)) return *indexed;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR) return found;
        throw failureOfPath(errno, folder);
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        // Case pairs of the code page have UTF-8 spellings of equal length.
        if (candidate.size() == file.size() && textEquals(candidate, file)) {
            found.emplace_back(candidate);
        }
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) throw failureFromErrno(error);
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace morvane
