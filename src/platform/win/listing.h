// The folder listing on Windows: the names of one folder that match a
// pattern, chosen by their attributes.
//
// Windows matches a pattern against the 8.3 short name of each entry as well
// as its long name, so `*.vbp` would also give `Ventas.vbproj` or
// `X.VBPBAK`. The listing therefore reads every entry and matches the long
// name alone, with the program's own wildcard rules.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// Names (UTF-8, as stored) of the entries of `folder` whose long name matches
// `pattern` (* and ?, without regard to case). Plain files always; folders
// only with attr::kDirectory; hidden and system entries only with
// attr::kHidden and attr::kSystem. A folder that is not there gives no names;
// one that cannot be read, or that fails halfway, throws.
std::vector<std::string> listFolder(const std::filesystem::path& folder, const std::string& pattern,
                                    int attributes);

// The entry that a plain name (no wildcards) names, spelled as stored, when
// it exists and the attributes select it; none otherwise. A name that matches
// an entry only through its short name names nothing.
std::vector<std::string> listOne(const std::filesystem::path& file, int attributes);

// The stored name of the entry that Windows' own lookup of `file` reaches
// (its long name in its own letter case, or the long name of the entry whose
// short name it is), or none.
std::optional<std::wstring> lookedUpName(const std::filesystem::path& file);

// The path of an existing entry with its name spelled as stored (the long
// name, in its own letter case), or the path as given when there is none.
// Windows looks the name up itself: where a folder holds the name in several
// spellings, this is one of them.
std::filesystem::path storedSpelling(const std::filesystem::path& file);

// The names (UTF-8, as stored) of every entry of `folder`, whatever its
// attributes, whose long name equals `name` without regard to letter case,
// in byte order. Reads the whole folder, since Windows' own lookup of a name
// gives one entry where there may be several; a folder that is not there
// gives none, one that cannot be read throws.
std::vector<std::string> spellingsIn(const std::filesystem::path& folder, const std::string& name);

}  // namespace morvane
