// The file services on a Windows host: the system calls behind
// HostFileServices (platform/host_files.h). Names and paths cross the wide
// API as UTF-16, and file contents stay Windows-1252 bytes whatever the
// system's code page.
//
// Provides: the listing of long names only, hidden and system files by the
// attribute selection (listing.cpp); names that reach their own spelling
// first, else the one entry that matches them without regard to case, also
// in folders that tell case apart (spelling.h); paths longer than 260
// characters; files held by another program refused with 70 (as Windows'
// sharing rules refuse them); a file with the read-only attribute is neither
// written, deleted nor renamed; a rename with MoveFileExW that never
// replaces, its file flushed first, made durable by flushing its folder
// (durability.h), before each rename too on a volume that does not keep
// renames in order. Does not provide: locking of ranges.
#include "platform/host_files.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "platform/failure.h"
#include "platform/win/byte_file.h"
#include "platform/win/durability.h"
#include "platform/win/handle.h"
#include "platform/win/host_failure.h"
#include "platform/win/long_path.h"
#include "platform/win/spelling.h"

namespace fs = std::filesystem;

namespace morvane {

// Folders whose entries renames changed since they were last flushed, and
// whether each folder's volume keeps renames in order, asked once a folder.
struct HostFileServices::RenameLog {
    std::set<fs::path> unflushedFolders;
    std::map<fs::path, bool> renameOrder;

    // Flushes the folder if renames changed it since it was last flushed.
    void flushIfRenamed(const fs::path& folder) {
        if (unflushedFolders.count(folder) == 0) return;
        flushFolder(folder);
        unflushedFolders.erase(folder);
    }
    bool keepsRenamesInOrder(const fs::path& folder) {
        const auto known = renameOrder.find(folder);
        if (known != renameOrder.end()) return known->second;
        return renameOrder[folder] = renamesKeepTheirOrder(folder);
    }
};

namespace {

// The host path of the entry a program name stands for.
fs::path entryOf(const DriveTable& drives, const std::string& name) {
    return entrySpelling(drives.toHost(name), name);
}

// Accepts only a plain file on disk: a device (CON, a serial port) or a pipe
// could hang the program or feed it lines without end.
void checkPlainFile(HANDLE h) {
    if (::GetFileType(h) != FILE_TYPE_DISK) throw Failure(err::kPathFileAccess);
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) throw lastWinFailure();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw Failure(err::kPathFileAccess);
}

// Which file a handle is open on.
bool idOf(HANDLE h, FileId& id) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info)) return false;
    id.volume = info.dwVolumeSerialNumber;
    id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// Removes a name that is a link (to a file or to a folder) or a plain file.
void removeName(const fs::path& host, DWORD attributes) {
    const std::wstring path = apiPath(host);
    const bool folderLink = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const BOOL removed =
        folderLink ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str());
    if (!removed && ::GetLastError() != ERROR_FILE_NOT_FOUND) throw lastWinFailure();
}

}  // namespace

void HostFileServices::RenameLogDeleter::operator()(RenameLog* log) const {
    delete log;
}

HostFileServices::RenameLogPtr HostFileServices::newRenameLog() {
    return RenameLogPtr(new RenameLog);
}

void HostFileServices::openForInput(const std::string& name, int number) {
    numbers_.checkFree(number);
    const fs::path host = entryOf(drives_, name);
    // Other programs, and this one under another number, may go on reading,
    // writing, renaming or deleting the file, as on Linux.
    Handle h(::CreateFileW(apiFilePath(host).c_str(), GENERIC_READ, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                           nullptr));
    if (!h.valid()) throw failureOfPath(::GetLastError(), host);
    checkPlainFile(h.get());
    FileId id;
    if (!idOf(h.get(), id)) throw lastWinFailure();
    // A file being written may not be read at the same time.
    if (numbers_.isOpenAs(id, true)) throw Failure(err::kFileAlreadyOpen);
    numbers_.openReader(number, winFile(h.release()), id);
}

void HostFileServices::openForOutput(const std::string& name, int number) {
    numbers_.checkFree(number);
    fs::path firstHost;
    for (int attempt = 0;; ++attempt) {
        // A file that exists under the name in other letters keeps its spelling.
        const fs::path host = entryOf(drives_, name);
        // What took the name since it was removed is another spelling's file:
        // it does not give way to this one.
        if (attempt > 0 && host != firstHost) throw Failure(err::kFileExists);
        firstHost = host;
        const std::wstring path = apiFilePath(host);
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            // A name with a twin is not made anew: where Windows matches
            // names without regard to case (Wine over a Linux folder) the
            // new file would meet the twin, and the next attempt remove it.
            refuseTwins(host, name);
            const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if (!link) {
                if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                    throw Failure(err::kPathFileAccess);
                // A file open under another number is never emptied beneath it.
                Handle look(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
                FileId id;
                if (look.valid() && idOf(look.get(), id) && numbers_.isOpenAs(id, false)) {
                    throw Failure(err::kFileAlreadyOpen);
                }
                // A file that may not be written (read-only, or held by
                // another program) is not replaced behind its owner's back.
                Handle probe(::CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
                if (!probe.valid()) throw failureOfPath(::GetLastError(), host);
            }
            // The name gives way to a new file: writing into the one it named
            // would go through a link, or change a file that another name
            // shares.
            removeName(host, attributes);
        }
        // Others may read the new file while it is written, nothing more.
        Handle h(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!h.valid()) {
            const DWORD error = ::GetLastError();
            // Something took the name since it was removed: once more.
            if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && attempt == 0)
                continue;
            throw failureOfPath(error, host);
        }
        if (::GetFileType(h.get()) != FILE_TYPE_DISK) throw Failure(err::kPathFileAccess);
        FileId id;
        if (!idOf(h.get(), id)) throw lastWinFailure();
        numbers_.openWriter(number, winFile(h.release()), id);
        return;
    }
}

void HostFileServices::checkWritable(const std::string& name) {
    const fs::path host = entryOf(drives_, name);
    const DWORD attributes = ::GetFileAttributesW(apiFilePath(host).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw failureOfPath(::GetLastError(), host);
    // On a folder the attribute means something else; a folder is refused
    // when it is opened.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        throw Failure(err::kPermissionDenied);
    }
}

void HostFileServices::kill(const std::string& name) {
    const fs::path host = entryOf(drives_, name);
    const DWORD attributes = ::GetFileAttributesW(apiFilePath(host).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw lastWinFailure();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        throw Failure(err::kPathFileAccess);
    }
    removeName(host, attributes);
}

// MoveFileExW without replacing, the file flushed first. 58 when the new
// name exists in any letter case, 74 to another drive, 70 for a file with
// the read-only attribute. On a volume that does not keep renames in order
// across a crash, the renames made before in the folder are flushed first,
// and their failure is this rename's, made before anything is renamed.
void HostFileServices::rename(const std::string& from, const std::string& to) {
    const fs::path sourcePath = entryOf(drives_, from);
    const std::wstring source = apiFilePath(sourcePath);
    const DWORD attributes = ::GetFileAttributesW(source.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw lastWinFailure();
    // Windows would move a read-only file, but a file marked so (a project
    // that source control has not checked out, say) is not to be changed:
    // it keeps its name as it keeps its content.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) throw Failure(err::kPermissionDenied);
    const fs::path targetPath = drives_.toHost(to);
    const std::wstring target = apiFilePath(targetPath);
    if (existsInAnySpelling(targetPath)) throw Failure(err::kFileExists);
    const fs::path sourceFolder = sourcePath.parent_path();
    const fs::path targetFolder = targetPath.parent_path();
    // Where the volume may write renames out of order, the earlier ones
    // reach the disk before this one is made.
    if (!renames_->keepsRenamesInOrder(sourceFolder)) {
        renames_->flushIfRenamed(sourceFolder);
        renames_->flushIfRenamed(targetFolder);
    }
    flushBeforeRename(sourcePath);
    // Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced.
    // The write-through is asked for, but only the folder's flush is relied on.
    if (!::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        throw lastWinFailure();
    }
    renames_->unflushedFolders.insert(sourceFolder);
    renames_->unflushedFolders.insert(targetFolder);
}

void HostFileServices::syncRenames() {
    while (!renames_->unflushedFolders.empty()) {
        renames_->flushIfRenamed(*renames_->unflushedFolders.begin());
    }
}

// Windows' own listing gives every spelling, hidden entries and folders
// included.
std::vector<std::string> HostFileServices::caseVariants(const std::string& name) {
    return FileServices::caseVariants(name);
}

}  // namespace morvane
