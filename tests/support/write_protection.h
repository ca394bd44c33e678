// A file that the user may not write, and the right given back, on Linux:
// the file's write permission is taken from everyone. The program refuses to
// write a file that nobody may write whoever runs it, the super-user
// included, as Windows refuses a file with the read-only attribute; so this
// holds when the tests run as root too. The Windows build has its own
// variant of this header.
#pragma once

#include <filesystem>

namespace morvane::testing {

inline void forbidWriting(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

inline void allowWriting(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace morvane::testing
