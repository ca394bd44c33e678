// The compiler installed in the Wine prefix that the drives show, for a Linux
// host on which no `vb6` is on PATH: VB6.EXE found in the places that the
// compiler search names (the prefix's registry, system.reg, and its drives),
// started through `wine` in that prefix.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane {

// How to start the compiler through Wine.
struct WineLaunch {
    // The program to find on PATH: wine.
    std::string program;
    // Its arguments: wine, the compiler's path as the drives write it, then
    // the arguments of the command line after its program, unchanged.
    std::vector<std::string> arguments;
    // This process's environment with WINEPREFIX naming the prefix.
    std::vector<std::string> environment;

    // The environment as posix_spawn takes it; valid while this lives.
    std::vector<char*> environmentBlock();
};

// The launch for a command line whose program is the compiler (`args` as the
// command line splits), when the prefix holds it; nothing otherwise.
std::optional<WineLaunch> installedCompilerLaunch(const std::vector<std::string>& args);

}  // namespace morvane
