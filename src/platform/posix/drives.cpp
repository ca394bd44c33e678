// The drive table on a Linux host: the host's folders as Wine presents them,
// z: for the root and the drives of the Wine prefix, and program names
// matched to the host's names without regard to letter case, so a program
// that spells a name in another case still reaches the file that the folder
// holds.
//
// Provides: the drives of the Wine prefix's dosdevices folder, the start
// drive and current folder of the process's current folder, folders written
// with their symbolic links resolved, names resolved exactly first, else the
// first case variant in byte order. Does not provide: volume labels, drives
// that come and go while the program runs.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "platform/drive_table.h"
#include "platform/failure.h"
#include "platform/posix/folder_index.h"
#include "platform/posix/wine_prefix.h"
#include "platform/text.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

bool entryExists(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` that matches `name` without regard to letter case:
// the exact spelling when it exists, else the first case variant in byte
// order, so the choice is the same every time. The case variants come from
// the folder's index where it can have one (a lookup then costs the same in
// a folder of 100,000 names as in one of ten), else from reading the folder.
std::optional<std::string> findEntry(const fs::path& folder, const std::string& name) {
    if (entryExists(folder / name)) return name;
    if (const auto indexed = FolderIndex::shared().variants(folder, name)) {
        if (indexed->empty()) return std::nullopt;
        return indexed->front();
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        // Case pairs of the code page have UTF-8 spellings of equal length,
        // so a name of another length is passed over without decoding it.
        if (candidate.size() != name.size()) continue;
        if (textEquals(candidate, name) && (!best || candidate < *best)) {
            best = std::string(candidate);
        }
    }
    ::closedir(dir);
    return best;
}

}  // namespace

DriveTable DriveTable::fromHost() {
    DriveTable table;
    table.map('z', "/");

    std::error_code ec;
    const fs::path prefix = winePrefix();
    if (!prefix.empty()) {
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            const fs::path link = prefix / "dosdevices" / std::string{letter, ':'};
            if (fs::is_directory(link, ec)) table.map(letter, fs::canonical(link, ec));
        }
    }

    // The current folder, on the drive that holds it most closely; z: holds
    // every folder.
    const fs::path current = fs::current_path(ec);
    if (!ec) {
        const std::string here = table.toProgram(normalFolder(current));
        table.startDrive_ = here.front();
        table.drives_[table.startDrive_].current = here;
    }
    return table;
}

fs::path DriveTable::normalFolder(const fs::path& folder) {
    // Absolute, without `.`/`..`, with symbolic links of the folder itself
    // resolved when it exists.
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) absolute = folder;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec) canonical = absolute.lexically_normal();
    std::string text = canonical.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return fs::path(text);
}

bool DriveTable::isFolder(const fs::path& host) {
    std::error_code ec;
    return fs::is_directory(host, ec);
}

fs::path DriveTable::hostPathBelow(const fs::path& folder, const std::vector<std::string>& names) {
    fs::path host = folder;
    bool resolving = true;  // stays true while every folder so far exists
    for (const std::string& name : names) {
        if (resolving) {
            if (const auto found = findEntry(host, name)) {
                host /= *found;
                continue;
            }
            resolving = false;
        }
        host /= name;
    }
    return host;
}

std::optional<std::vector<std::string>> DriveTable::namesBelow(const fs::path& folder,
                                                               const fs::path& path) {
    auto f = folder.begin();
    auto p = path.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (p == path.end() || *f != *p) return std::nullopt;
    }
    std::vector<std::string> rest;
    for (; p != path.end(); ++p) {
        if (!p->empty() && *p != "/") rest.push_back(p->string());
    }
    return rest;
}

}  // namespace morvane
