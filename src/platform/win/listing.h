// The folder listing on Windows (platform/listing.h): the names of one
// folder that match a pattern, chosen by their attributes, and the stored
// spelling of a name.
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

#include "platform/listing.h"

namespace morvane {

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
