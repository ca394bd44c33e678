// What the folder list (Dir1) does, apart from drawing it: it keeps the path,
// resolves the folder asked for over the drive table (folder_tree.h), puts
// the sub-folders in list order and makes the entries to show. Opening an
// entry makes its folder the path. Each toolkit's folder list owns one, draws
// its entries with the current folder's entry highlighted, and reports the
// changes it is told of.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/folder_tree.h"

namespace morvane {

class DriveTable;

class FolderBrowser {
  public:
    // Shows the start drive's current folder. A start folder that cannot be
    // read leaves the drive's root as the path, without entries.
    void attach(const DriveTable& drives);

    // The current folder as a program path: "C:\" or "C:\Proyectos\Ventas".
    const std::string& path() const { return path_; }
    // The drive of the path, lower case; 0 before attach.
    char drive() const;

    // What the list shows, and the row of the current folder's entry.
    const std::vector<FolderEntry>& entries() const { return entries_; }
    std::size_t currentRow() const { return currentRow_; }

    // Sets the path: a folder ("C:\Proyectos", "c:/a/b"), a drive alone
    // ("c:") for that drive's current folder, or a folder relative to the
    // path. True when the path differs from the one before (the list then
    // reports a change); choosing the folder already shown is no change.
    // Throws Failure (76 for a folder that does not exist, the host's error
    // for one that cannot be read) and then keeps the path and entries it had.
    bool setPath(const std::string& requested);

    // The folder that entry `row` stands for; Failure 381 past the end.
    const std::string& entryPath(std::size_t row) const;

    // Opens entry `row` as the user does (double-click, or Enter on the
    // highlighted entry). A failure is given as its description, never thrown.
    struct Opened {
        bool changed = false;
        std::optional<std::string> failure;
    };
    Opened open(std::size_t row);

  private:
    void show(const ResolvedFolder& folder);

    const DriveTable* drives_ = nullptr;
    std::string path_;
    std::vector<FolderEntry> entries_;
    std::size_t currentRow_ = 0;
};

}  // namespace morvane
