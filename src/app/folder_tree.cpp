/*
 * Maps program paths such as C:\A\B onto host folders through the drive table and builds the
 * folder list's entries. resolveFolder turns a requested path (drive-only, absolute, rooted or
 * relative) into the program path, the folder names below the drive's root and the visible
 * sub-folders. folderEntries then lays these out as the root, one entry per name, and the
 * sub-folders one level deeper.
 */
#include "app/folder_tree.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/drive_table.h"
#include "platform/failure.h"

namespace fs = std::filesystem;

namespace morvane {

namespace {

bool isDriveLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
char lowerLetter(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
char upperLetter(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The visible sub-folders of a host folder. Hidden (dot) folders are left
// out; links to folders count as folders.
std::vector<std::string> subFoldersOf(const fs::path& host) {
    std::error_code ec;
    fs::directory_iterator it(host, ec);
    if (ec) throw failureFromErrno(ec.value());
    std::vector<std::string> names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) throw failureFromErrno(ec.value());
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // The entry's own type (from the folder listing) answers without a
        // stat per name; only links and unknown types are looked up.
        std::error_code kind;
        // is_directory with an error code gives false when the type cannot be read, so such an
        // entry is skipped, not thrown.
        if (it->is_directory(kind)) names.push_back(std::move(name));
    }
    if (ec) throw failureFromErrno(ec.value());
    return names;
}

}  // namespace

std::string rootOf(char letter) {
    return std::string{upperLetter(letter), ':', '\\'};
}

char driveOf(const std::string& programPath) {
    return programPath.empty() ? 0 : lowerLetter(programPath[0]);
}

ResolvedFolder resolveFolder(const DriveTable& drives, const std::string& current,
                             const std::string& requested) {
    std::string target = requested;
    char letter = driveOf(current);
    // A letter followed by a colon names a drive. "d:" alone, or followed by a space, becomes that
    // drive's current folder; "D:\x" keeps its text and switches to drive d.
    if (target.size() >= 2 && target[1] == ':' && isDriveLetter(target[0])) {
        letter = lowerLetter(target[0]);
        // A drive alone, as the drive list gives it: that drive's current folder.
        if (target.size() == 2 || target[2] == ' ') target = drives.currentFolder(letter);
    } else if (!target.empty() && (target[0] == '\\' || target[0] == '/')) {
        // A rooted path without a drive gets the current drive: \Data under C:\A becomes c:\Data.
        target = std::string{letter, ':'} + target;
    } else {
        // Anything else is relative: B under C:\A becomes C:\A\B.
        target = current + "\\" + target;
    }
    if (!drives.hasDrive(letter)) throw Failure(err::kPathNotFound);

    const fs::path host = drives.toHost(target);
    std::error_code ec;
    if (!fs::is_directory(host, ec)) throw Failure(err::kPathNotFound);

    ResolvedFolder folder;
    // The names below the drive's host root. A ".." part means the folder lies outside that root,
    // and it is refused as a path not found.
    const fs::path below = host.lexically_relative(drives.hostFolder(letter));
    folder.program = rootOf(letter);
    for (const fs::path& part : below) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") throw Failure(err::kPathNotFound);
        if (!folder.names.empty()) folder.program += '\\';
        folder.program += name;
        folder.names.push_back(name);
    }
    folder.subFolders = subFoldersOf(host);
    return folder;
}

std::vector<FolderEntry> folderEntries(const ResolvedFolder& folder) {
    std::vector<FolderEntry> entries;
    entries.reserve(1 + folder.names.size() + folder.subFolders.size());
    // The first three characters are the root, such as C:\, shown in the root entry with a
    // lower-case letter.
    std::string path = folder.program.substr(0, 3);
    entries.push_back({std::string{lowerLetter(path[0]), ':', '\\'}, path, 0, true});
    for (std::size_t i = 0; i < folder.names.size(); ++i) {
        if (i > 0) path += '\\';
        path += folder.names[i];
        entries.push_back({folder.names[i], path, i + 1, true});
    }
    const std::string prefix = folder.names.empty() ? folder.program : folder.program + "\\";
    for (const std::string& name : folder.subFolders) {
        // Sub-folders sit one level past the last name: under C:\A, sub-folder X gets path C:\A\X
        // and level 2.
        entries.push_back({name, prefix + name, folder.names.size() + 1, false});
    }
    return entries;
}

}  // namespace morvane
