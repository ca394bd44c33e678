// The drive table on Windows: the machine's own drives, each with the current
// folder that Windows keeps for it, and program paths that are host paths
// already. Tests and other callers may still map a letter to a folder of
// their choice, which then stands in for that drive as on Linux.
//
// Provides: the drives of GetLogicalDriveStringsW, each drive's current folder
// as the process has it, the start drive of the current folder, names of a
// host path compared without regard to case as Windows compares them. Does
// not provide: a case-blind search of names (Windows matches names without
// regard to case itself) or the resolution of the on-disk spelling of a name.
#include <windows.h>

#include <system_error>

#include "platform/drive_table.h"
#include "platform/win/long_path.h"
#include "platform/win/name_compare.h"
#include "platform/win/wide.h"

namespace fs = std::filesystem;

namespace morvane {
namespace {

bool isAsciiLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

char lowerLetter(wchar_t letter) {
    return static_cast<char>(letter >= L'A' && letter <= L'Z' ? letter - L'A' + L'a' : letter);
}

// The names of a host path below its root, in order.
std::vector<std::wstring> namesOf(const fs::path& path) {
    std::vector<std::wstring> names;
    for (const fs::path& part : path.relative_path()) {
        if (!part.empty()) names.push_back(part.native());
    }
    return names;
}

bool sameName(const std::wstring& a, const std::wstring& b) {
    return compareNamesIgnoringCase(a, b) == 0;
}

// The current folder that Windows keeps for a drive: the process's own for
// the drive it is on, the one remembered for each other drive, else its root.
std::wstring currentFolderOfDrive(wchar_t letter) {
    const wchar_t drive[] = {letter, L':', L'\0'};
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = ::GetFullPathNameW(drive, static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length = ::GetFullPathNameW(drive, length, full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) return std::wstring{letter, L':', L'\\'};
    full.resize(length);
    return full;
}

}  // namespace

DriveTable DriveTable::fromHost() {
    DriveTable table;
    std::wstring roots(256, L'\0');
    DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data());
    if (length > roots.size()) {
        roots.resize(length);
        length = ::GetLogicalDriveStringsW(length, roots.data());
    }
    roots.resize(length);
    // "A:\", "C:\", ... each ended by a NUL.
    for (std::size_t pos = 0; pos < roots.size();) {
        const std::size_t end = roots.find(L'\0', pos);
        const std::wstring root = roots.substr(pos, end - pos);
        pos = end == std::wstring::npos ? roots.size() : end + 1;
        if (root.size() < 2 || root[1] != L':' || !isAsciiLetter(root[0])) continue;
        const char letter = lowerLetter(root[0]);
        table.map(letter, std::wstring{root[0], L':', L'\\'});
        const fs::path current = currentFolderOfDrive(root[0]);
        if (auto names = namesBelow(table.drives_[letter].host, current)) {
            table.drives_[letter].current = programPath(letter, *names);
        }
    }

    // The start drive is the one of the current folder; a current folder on a
    // network path without a letter starts on the first fixed drive there is.
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    const std::wstring root = ec ? std::wstring() : here.root_name().native();
    if (root.size() == 2 && root[1] == L':' && isAsciiLetter(root[0]) &&
        table.hasDrive(lowerLetter(root[0]))) {
        table.startDrive_ = lowerLetter(root[0]);
    } else if (table.hasDrive('c')) {
        table.startDrive_ = 'c';
    } else if (!table.drives_.empty()) {
        table.startDrive_ = table.drives_.begin()->first;
    }
    return table;
}

fs::path DriveTable::normalFolder(const fs::path& folder) {
    // Absolute, without `.`, `..` or `/`.
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) absolute = folder;
    std::wstring text = absolute.lexically_normal().native();
    // Keep the separator of a drive root ("c:\"), drop it elsewhere.
    while (text.size() > 3 && text.back() == L'\\') text.pop_back();
    return fs::path(text);
}

bool DriveTable::isFolder(const fs::path& host) {
    const DWORD attributes = ::GetFileAttributesW(apiPath(host).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

fs::path DriveTable::hostPathBelow(const fs::path& folder, const std::vector<std::string>& names) {
    // Windows finds each name in any letter case itself.
    std::wstring host = folder.native();
    for (const std::string& name : names) {
        if (!host.empty() && host.back() != L'\\') host += L'\\';
        host += toWide(name);
    }
    return fs::path(host);
}

std::optional<std::vector<std::string>> DriveTable::namesBelow(const fs::path& folder,
                                                               const fs::path& path) {
    // Roots and names compare without regard to case, as Windows compares them.
    if (!sameName(folder.root_name().native(), path.root_name().native())) return std::nullopt;
    const std::vector<std::wstring> outer = namesOf(folder);
    const std::vector<std::wstring> inner = namesOf(path);
    if (inner.size() < outer.size()) return std::nullopt;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        if (!sameName(outer[i], inner[i])) return std::nullopt;
    }
    std::vector<std::string> rest;
    for (std::size_t i = outer.size(); i < inner.size(); ++i) rest.push_back(toUtf8(inner[i]));
    return rest;
}

}  // namespace morvane
