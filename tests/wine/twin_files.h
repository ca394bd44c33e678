// Files whose names differ only in letter case, made in one folder. Windows
// makes such twins only in a folder made case-sensitive; under Wine a Linux
// folder keeps both names, and a Linux program gives them, since Wine itself
// would find the first name again under the second.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane::testing {

// Makes each (name, bytes) file in the folder. Gives why that cannot be done
// on this system, or nothing once every file is there.
std::optional<std::string> makeTwins(const std::filesystem::path& folder,
                                     const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace morvane::testing
