// The Wine prefix whose drives the Linux host shows.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace morvane {

// $WINEPREFIX, else ~/.wine; empty when neither can be known.
inline std::filesystem::path winePrefix() {
    if (const char* wine = std::getenv("WINEPREFIX"); wine != nullptr && *wine != '\0') {
        return wine;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".wine";
    }
    return {};
}

}  // namespace morvane
