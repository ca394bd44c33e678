// The folder listing that each host gives the file services: the names of
// one folder that match a pattern, chosen by their attributes. Declared once
// here, defined by each host (posix/listing.cpp, win/listing.cpp); the
// listing's cursor, one listing at a time, is the file services' own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace morvane {

// Names (UTF-8, as stored) of the entries of `folder` whose name matches
// `pattern` (* and ?, without regard to case). Plain files always; folders
// only with attr::kDirectory; hidden (and on Windows system) entries only
// with attr::kHidden (attr::kSystem). A folder that is not there gives no
// names; one that cannot be read, or that fails halfway, throws.
std::vector<std::string> listFolder(const std::filesystem::path& folder, const std::string& pattern,
                                    int attributes);

// The entry that a plain name (no wildcards) names, spelled as stored, when
// it exists and the attributes select it; none otherwise. Looking up one name
// needs only the right to pass through its folder.
std::vector<std::string> listOne(const std::filesystem::path& file, int attributes);

}  // namespace morvane
