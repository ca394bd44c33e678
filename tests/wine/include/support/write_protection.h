// A file that the user may not write, and the right given back, on Windows:
// the file's read-only attribute, as source control or a user sets it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <stdexcept>

namespace morvane::testing {

inline void setReadOnly(const std::filesystem::path& file, bool readOnly) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("no such file");
    const DWORD changed = readOnly ? attributes | FILE_ATTRIBUTE_READONLY
                                   : attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (!::SetFileAttributesW(file.c_str(), changed)) throw std::runtime_error("attributes");
}

inline void forbidWriting(const std::filesystem::path& file) {
    setReadOnly(file, true);
}

inline void allowWriting(const std::filesystem::path& file) {
    setReadOnly(file, false);
}

}  // namespace morvane::testing
