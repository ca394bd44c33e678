#include "platform/posix/installed_compiler.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/compiler_search.h"
#include "platform/drive_table.h"
#include "platform/failure.h"
#include "platform/posix/wine_prefix.h"
#include "platform/posix/wine_registry.h"

extern char** environ;

namespace fs = std::filesystem;

namespace morvane {
namespace {

// The places of a Wine prefix: its registry file and the drives of the table.
class PrefixPlaces : public CompilerPlaces {
  public:
    PrefixPlaces(const fs::path& prefix, const DriveTable& drives)
        : registry_(prefix / "system.reg"), drives_(drives) {}

    std::optional<std::string> machineText(RegistryView view, const std::string& key,
                                           const std::string& name) const override {
        return registry_.text(view, key, name);
    }
    std::vector<char> drives() const override { return drives_.letters(); }
    bool isFile(const std::string& path) const override {
        const auto host = hostPath(path);
        struct stat st {};
        return host && ::stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    // The host file a program path names, its names matched as the drives
    // match them; nothing on a drive that is not mapped.
    std::optional<fs::path> hostPath(const std::string& path) const {
        try {
            return drives_.toHost(path);
        } catch (const Failure&) {
            return std::nullopt;
        }
    }

  private:
    WineRegistry registry_;
    const DriveTable& drives_;
};

}  // namespace

std::vector<char*> WineLaunch::environmentBlock() {
    std::vector<char*> block;
    block.reserve(environment.size() + 1);
    for (std::string& entry : environment) block.push_back(entry.data());
    block.push_back(nullptr);
    return block;
}

std::optional<WineLaunch> installedCompilerLaunch(const std::vector<std::string>& args) {
    if (args.empty() || !namesTheCompiler(args.front())) return std::nullopt;
    const fs::path prefix = winePrefix();
    if (prefix.empty()) return std::nullopt;
    const DriveTable drives = DriveTable::fromHost();
    const PrefixPlaces places(prefix, drives);
    const auto compiler = findInstalledCompiler(places);
    if (!compiler) return std::nullopt;

    WineLaunch launch;
    launch.program = "wine";
    launch.arguments.push_back("wine");
    // The path as the window would show the file: its drive and its names as
    // the folder holds them.
    try {
        launch.arguments.push_back(drives.toProgram(*places.hostPath(*compiler)));
    } catch (const Failure&) {
        launch.arguments.push_back(*compiler);
    }
    launch.arguments.insert(launch.arguments.end(), args.begin() + 1, args.end());
    std::error_code ec;
    const fs::path absolutePrefix = fs::absolute(prefix, ec);
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "WINEPREFIX=", 11) != 0) launch.environment.emplace_back(*entry);
    }
    launch.environment.push_back("WINEPREFIX=" + (ec ? prefix : absolutePrefix).string());
    return launch;
}

}  // namespace morvane
