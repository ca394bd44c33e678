// Changes made to a folder by another program: a child process of its own
// makes them with the host's calls and ends, so that they reach the program
// under test only as any other program's changes would.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace morvane::testing {

// Runs `change` in a child process; true when it ran to its end and said so.
inline bool inAnotherProcess(const std::function<bool()>& change) {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        bool done = false;
        try {
            done = change();
        } catch (...) {
        }
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Swaps two names in one atomic step (RENAME_EXCHANGE), as some editors and
// file synchronisers save a file: both names stay, each with the other's file.
inline bool swapNames(const std::filesystem::path& a, const std::filesystem::path& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// Saves `bytes` as `file` the way those programs do: written under a
// temporary name beside it, swapped in, and the temporary name removed.
inline bool saveBySwapping(const std::filesystem::path& file, const std::string& bytes) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << bytes;
        if (!out) return false;
    }
    return swapNames(temporary, file) && ::unlink(temporary.c_str()) == 0;
}

}  // namespace morvane::testing
