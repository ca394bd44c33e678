// The durable floor of a search and replace: exactly the work that puts the
// result on disk safely, and nothing else, to measure the program against.
// Per project file of FOLDER (*.vbp without regard to letter case, in the
// project list's order): read it whole, write <base>.NVO with every
// occurrence of TEXT (ASCII letters compared without regard to case)
// replaced by NEW, fsync it, delete <base>.OLD when there is one, rename the
// project to <base>.OLD and <base>.NVO to the project's name, neither rename
// replacing a file (renameat2 with RENAME_NOREPLACE); and one fsync of the
// folder at the end.
//
//   morvane_durable_floor FOLDER TEXT NEW
//
// Prints projects=N on stdout and run_ns on stderr. Any failure ends it with
// a message and status 1.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The content with every occurrence of `text` replaced, left to right.
std::string replaced(std::string_view content, const std::string& text, const std::string& by) {
    std::string out;
    out.reserve(content.size() + content.size() / 8);
    const char first = lower(text[0]);
    std::size_t i = 0;
    while (i < content.size()) {
        const std::size_t left = content.size() - i;
        if (left >= text.size() && lower(content[i]) == first &&
            std::equal(text.begin(), text.end(), content.begin() + static_cast<std::ptrdiff_t>(i),
                       [](char a, char b) { return lower(a) == lower(b); })) {
            out += by;
            i += text.size();
        } else {
            out += content[i++];
        }
    }
    return out;
}

std::string readWhole(int folder, const std::string& name) {
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("open " + name);
    struct stat st {};
    if (fstat(fd, &st) != 0) fail("fstat " + name);
    std::string content(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = read(fd, content.data() + done, content.size() - done);
        if (n < 0) fail("read " + name);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    content.resize(done);
    close(fd);
    return content;
}

void writeSynced(int folder, const std::string& name, const std::string& content) {
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail("create " + name);
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0) fail("write " + name);
        done += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) fail("fsync " + name);
    if (close(fd) != 0) fail("close " + name);
}

void renameNoReplace(int folder, const std::string& from, const std::string& to) {
    if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) != 0)
        fail("rename " + from + " to " + to);
}

std::vector<std::string> projectsOf(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) fail("opendir " + folder);
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".vbp") == 0)
            names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: %s FOLDER TEXT NEW\n", argv[0]);
        return 64;
    }
    try {
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<std::string> projects = projectsOf(argv[1]);
        const int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) fail(std::string("open ") + argv[1]);
        for (const std::string& project : projects) {
            const std::string base = project.substr(0, project.size() - 4);
            writeSynced(folder, base + ".NVO",
                        replaced(readWhole(folder, project), argv[2], argv[3]));
            if (unlinkat(folder, (base + ".OLD").c_str(), 0) != 0 && errno != ENOENT)
                fail("delete " + base + ".OLD");
            renameNoReplace(folder, project, base + ".OLD");
            renameNoReplace(folder, base + ".NVO", project);
        }
        if (fsync(folder) != 0) fail("fsync of the folder");
        close(folder);
        const auto t1 = std::chrono::steady_clock::now();
        std::printf("projects=%zu\n", projects.size());
        std::fprintf(stderr, "run_ns=%lld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "morvane_durable_floor: %s\n", e.what());
        return 1;
    }
    return 0;
}
