// The folder listing on a Linux host: names starting with a dot are the
// host's hidden files, a link counts as what it points to, and a dangling
// link as nothing.
#include "platform/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/wildcard.h"

namespace morvane {
namespace {

using attr::kDirectory;
using attr::kHidden;

// Whether a folder entry belongs in a listing with these attributes: plain
// files and links to them always; folders only when asked for; names starting
// with a dot are the host's hidden files.
bool selected(int folderFd, const char* name, unsigned char type, int attributes) {
    if (name[0] == '.' && (attributes & kHidden) == 0) return false;
    // Most hosts tell the kind of entry with the name, which saves a stat per
    // file in folders of many thousands; links and unknown kinds are looked up.
    if (type == DT_REG) return true;
    if (type == DT_DIR) return (attributes & kDirectory) != 0;
    if (type != DT_LNK && type != DT_UNKNOWN) return false;
    struct stat st;
    if (::fstatat(folderFd, name, &st, 0) != 0) return false;  // a dangling link
    if (S_ISREG(st.st_mode)) return true;
    return S_ISDIR(st.st_mode) && (attributes & kDirectory) != 0;
}

// A folder that is not there simply has no matches; one that cannot be read
// is a failure.
void folderFailed(int error) {
    if (error != ENOENT && error != ENOTDIR) throw failureFromErrno(error);
}

}  // namespace

std::vector<std::string> listFolder(const std::filesystem::path& folder, const std::string& pattern,
                                    int attributes) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        folderFailed(errno);
        return names;
    }
    const WildcardPattern matcher(pattern);
    const int fd = ::dirfd(dir);
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        if (!matcher.matches(entryName)) continue;
        if (selected(fd, entry->d_name, entry->d_type, attributes)) names.emplace_back(entryName);
    }
    // A folder that fails halfway (a network folder that went away) gives no
    // half listing.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) throw failureFromErrno(error);
    return names;
}

std::vector<std::string> listOne(const std::filesystem::path& file, int attributes) {
    std::vector<std::string> names;
    // Looking up one name needs only the right to pass through the folder,
    // not to read its list of names.
    const int parent = ::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        folderFailed(errno);
        return names;
    }
    // The name as the drive table resolved it: its spelling on disk.
    const std::string stored = file.filename().string();
    if (selected(parent, stored.c_str(), DT_UNKNOWN, attributes)) names.push_back(stored);
    ::close(parent);
    return names;
}

}  // namespace morvane
