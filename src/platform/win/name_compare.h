// Names compared as Windows compares file names: letter case ignored by the
// system's upper-case table, then code unit by code unit. Windows XP has no
// CompareStringOrdinal; there the names are upper-cased first and compared
// the same way.
#pragma once

#include <string_view>

namespace morvane {

// Below zero when `a` sorts before `b`, zero when they name the same file,
// above zero after.
int compareNamesIgnoringCase(std::wstring_view a, std::wstring_view b);

// The same order computed without CompareStringOrdinal: each name upper-cased
// by the system, then compared code unit by code unit.
int compareUpperCasedNames(std::wstring_view a, std::wstring_view b);

}  // namespace morvane
