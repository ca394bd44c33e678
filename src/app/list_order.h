// The order of the project list and of the folders in the folder list: the
// order in which a sorted Windows list box keeps names for a Spanish user
// (CompareString with the user's locale, letter case ignored), the same on
// every host.
//
// Letter case is ignored; accented letters stand beside their base letter
// (Abaco, Ábaco, Abad), Ñ is a letter of its own after N; spaces, then
// punctuation and symbols, then digits come before letters; hyphens and
// apostrophes count only where names are otherwise alike (AB.vbp, A-B.vbp,
// AC.vbp). Names that this leaves equal, such as two spellings in different
// letter case, are ordered by their characters' code points, so that the
// order is total and the same whatever order the folder listing gave.
//
// Why a table written here rather than the host's own comparison: the walk
// follows this order (the group file's StartupProject is its first marked
// entry), so the two hosts must agree; a Linux host has no such comparison,
// and on Windows it would follow each machine's locale. The table holds the
// weights that Windows gives the 256 characters of Windows-1252, the code
// page of the project files and of the names the program handles. A
// character outside it sorts after every letter, by code point.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// A key whose byte order is the list order: a before b exactly when
// listOrderKey(a) < listOrderKey(b). Names sorted by their keys need each key
// made once.
std::string listOrderKey(std::string_view utf8);

// Whether `a` comes before `b` in list order.
bool listsBefore(std::string_view a, std::string_view b);

// Puts texts in list order.
void sortInListOrder(std::vector<std::string>& texts);

}  // namespace morvane
