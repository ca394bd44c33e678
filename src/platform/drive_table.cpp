// The drive table's letters, current folders and the rules of program paths,
// the same on every host; what a host reads from its system is in its own
// drives.cpp.
#include "platform/drive_table.h"

#include <string_view>
#include <system_error>
#include <utility>

#include "platform/failure.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

// Drive letters are the 26 of the Latin alphabet, whatever the locale.
bool isDriveLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lowerLetter(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits the folder part of a program path into names, applying `.` and `..`.
void appendComponents(std::vector<std::string>& parts, std::string_view text) {
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = pos;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        const std::string_view name = text.substr(pos, end - pos);
        if (name == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!name.empty() && name != ".") {
            parts.emplace_back(name);
        }
        pos = end + 1;
    }
}

}  // namespace

std::string DriveTable::programPath(char letter, const std::vector<std::string>& names) {
    std::string program{letter, ':', '\\'};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) program += '\\';
        program += names[i];
    }
    return program;
}

void DriveTable::map(char letter, const fs::path& hostFolder) {
    if (!isDriveLetter(letter)) throw Failure(err::kInvalidCall);
    const char l = lowerLetter(letter);
    drives_[l] = Drive{normalFolder(hostFolder), std::string{l, ':', '\\'}};
}

std::vector<char> DriveTable::letters() const {
    std::vector<char> out;
    for (const auto& entry : drives_) out.push_back(entry.first);
    return out;
}

bool DriveTable::hasDrive(char letter) const {
    return drives_.count(lowerLetter(letter)) != 0;
}

fs::path DriveTable::hostFolder(char letter) const {
    const auto it = drives_.find(lowerLetter(letter));
    if (it == drives_.end()) throw Failure(err::kPathNotFound);
    return it->second.host;
}

std::string DriveTable::currentFolder(char letter) const {
    const auto it = drives_.find(lowerLetter(letter));
    if (it == drives_.end()) throw Failure(err::kPathNotFound);
    return it->second.current;
}

void DriveTable::setCurrentFolder(char letter, const std::string& programPath) {
    const char l = lowerLetter(letter);
    const auto it = drives_.find(l);
    if (it == drives_.end()) throw Failure(err::kPathNotFound);
    // A path without a drive is taken on this drive, not on the start drive.
    std::string path = programPath;
    if (path.size() < 2 || path[1] != ':' || !isDriveLetter(path[0])) {
        path = std::string{l, ':'} + path;
    } else if (lowerLetter(path[0]) != l) {
        throw Failure(err::kPathNotFound);
    }
    const fs::path host = toHost(path);
    if (!isFolder(host)) throw Failure(err::kPathNotFound);
    it->second.current = toProgram(host);
}

void DriveTable::setStartDrive(char letter) {
    if (!hasDrive(letter)) throw Failure(err::kPathNotFound);
    startDrive_ = lowerLetter(letter);
}

fs::path DriveTable::toHost(const std::string& programPath) const {
    std::string_view rest = programPath;
    char letter = startDrive_;
    if (rest.size() >= 2 && rest[1] == ':' && isDriveLetter(rest[0])) {
        letter = lowerLetter(rest[0]);
        rest.remove_prefix(2);
    }
    const auto it = drives_.find(letter);
    if (it == drives_.end()) throw Failure(err::kPathNotFound);
    const Drive& drive = it->second;

    std::vector<std::string> parts;
    if (rest.empty() || !isSeparator(rest.front())) {
        // Relative to the drive's current folder, which is stored after "x:\".
        appendComponents(parts, std::string_view(drive.current).substr(2));
    }
    appendComponents(parts, rest);
    return hostPathBelow(drive.host, parts);
}

std::string DriveTable::toProgram(const fs::path& hostPath) const {
    std::error_code ec;
    fs::path absolute = fs::absolute(hostPath, ec);
    if (ec) absolute = hostPath;
    absolute = absolute.lexically_normal();

    const auto bestDrive =
        [this](const fs::path& path) -> std::optional<std::pair<char, std::vector<std::string>>> {
        std::optional<std::pair<char, std::vector<std::string>>> best;
        for (const auto& [letter, drive] : drives_) {
            auto rest = namesBelow(drive.host, path);
            if (rest && (!best || rest->size() < best->second.size())) {
                best.emplace(letter, std::move(*rest));
            }
        }
        return best;
    };

    auto found = bestDrive(absolute);
    if (!found && absolute.has_parent_path()) {
        // The path may run through a folder link: its folder is taken as the
        // host writes folders, not the name itself, which may be a link of
        // its own.
        found = bestDrive(normalFolder(absolute.parent_path()) / absolute.filename());
    }
    if (!found) throw Failure(err::kPathNotFound);
    return programPath(found->first, found->second);
}

}  // namespace morvane
