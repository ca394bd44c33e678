/*
 * Keeps the folder list's path and entries over a drive table. attach must come first, since
 * setPath throws until a table is set; setPath resolves the folder, sorts its sub-folders and
 * rebuilds the entries, and open turns any failure into a description.
 */
#include "app/folder_browser.h"

#include <exception>

#include "app/list_order.h"
#include "platform/drive_table.h"
#include "platform/failure.h"

namespace morvane {

void FolderBrowser::attach(const DriveTable& drives) {
    drives_ = &drives;
    const char start = drives.startDrive();
    try {
        setPath(drives.currentFolder(start));
    } catch (const std::exception&) {
        path_ = rootOf(start);
        entries_.clear();
        currentRow_ = 0;
    }
}

char FolderBrowser::drive() const {
    return driveOf(path_);
}

bool FolderBrowser::setPath(const std::string& requested) {
    if (drives_ == nullptr) throw Failure(err::kPathNotFound);
    ResolvedFolder folder = resolveFolder(*drives_, path_, requested);
    sortInListOrder(folder.subFolders);
    // Compared before path_ is replaced, and path_ is replaced only after resolveFolder returns,
    // so a throw keeps the old path and entries.
    const bool changed = folder.program != path_;
    path_ = folder.program;
    show(folder);
    return changed;
}

void FolderBrowser::show(const ResolvedFolder& folder) {
    entries_ = folderEntries(folder);
    // The root entry and one entry per name come first, so the current folder's row is the count
    // of names: for C:\A\B it is 2.
    currentRow_ = folder.names.size();
}

const std::string& FolderBrowser::entryPath(std::size_t row) const {
    if (row >= entries_.size()) throw Failure(err::kInvalidPropertyIndex);
    return entries_[row].path;
}

FolderBrowser::Opened FolderBrowser::open(std::size_t row) {
    try {
        // A copy: setting the path replaces the entries.
        const std::string folder = entryPath(row);
        return {setPath(folder), std::nullopt};
    } catch (const Failure& f) {
        return {false, f.description()};
    } catch (const std::exception& e) {
        return {false, e.what()};
    }
}

}  // namespace morvane
