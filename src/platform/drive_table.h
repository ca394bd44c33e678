// Drive letters over the host's folders: each letter maps to a host folder
// and keeps its own current folder, and a program path such as
// C:\Proyectos\a.vbp is translated to the host path it names and back. `\`
// and `/` both separate folders.
//
// Provides (every host): the letters a-z, lower case and in order; each
// drive's current folder as a program path; the start drive, which takes
// program paths without a letter; program paths with `.` and `..`, relative
// to the drive's current folder when they do not start at its root; the
// program path of a host path, on the drive whose folder holds it most
// closely. Failure 76 for a drive that is not mapped or a folder that does
// not exist.
//
// What the table keeps and how it reads program paths is decided here, once.
// Each host defines, in its own drives.cpp, only what it reads from the
// system: which drives there are (fromHost), how a host folder is written,
// whether a folder exists, and how the names of a program path reach the
// host's names (posix/drives.cpp: the host's folders as Wine presents them,
// names matched without regard to letter case; win/drives.cpp: the
// machine's own drives, names as Windows matches them).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

class DriveTable {
  public:
    // The host's drives. On Linux: z: for the host root, plus the drives of
    // the Wine prefix ($WINEPREFIX, else ~/.wine) when its dosdevices folder
    // exists; the start drive is the one whose folder holds the current
    // folder most closely, and its current folder is the process's. On
    // Windows: the machine's drives, each with the current folder Windows
    // keeps for it; the start drive is that of the current folder.
    static DriveTable fromHost();

    // Maps a drive letter (either case, a-z) to a host folder. Its current
    // folder becomes its root. Failure 5 for anything but a letter.
    void map(char letter, const std::filesystem::path& hostFolder);

    // The drive letters, lower case, in alphabetical order.
    std::vector<char> letters() const;
    bool hasDrive(char letter) const;
    std::filesystem::path hostFolder(char letter) const;

    // The current folder of a drive as a program path ("c:\" or "c:\Proyectos").
    std::string currentFolder(char letter) const;
    // A path without a drive is taken on this drive; one on another drive,
    // or a folder that does not exist, is failure 76.
    void setCurrentFolder(char letter, const std::string& programPath);
    // The drive that the program starts on, lower case.
    char startDrive() const { return startDrive_; }
    void setStartDrive(char letter);

    // The host path for a program path. A path without a drive is taken on
    // the start drive, relative to its current folder. Failure 76 for a
    // drive that is not mapped.
    std::filesystem::path toHost(const std::string& programPath) const;

    // The program path of a host path: the drive whose folder holds it most
    // closely, then the rest joined by backslashes. Failure 76 when no drive
    // holds it.
    std::string toProgram(const std::filesystem::path& hostPath) const;

  private:
    struct Drive {
        std::filesystem::path host;
        std::string current;  // program path of its current folder
    };

    // The program path of the names below a drive's root.
    static std::string programPath(char letter, const std::vector<std::string>& names);

    // Defined by each host in its drives.cpp.
    // The folder as the table keeps it: absolute, without `.` or `..`.
    static std::filesystem::path normalFolder(const std::filesystem::path& folder);
    // Whether a host path names an existing folder.
    static bool isFolder(const std::filesystem::path& host);
    // The host path of program names (UTF-8) below a drive's folder.
    static std::filesystem::path hostPathBelow(const std::filesystem::path& folder,
                                               const std::vector<std::string>& names);
    // The names (UTF-8) of `path` below `folder`, or nothing when `folder`
    // does not hold it.
    static std::optional<std::vector<std::string>> namesBelow(const std::filesystem::path& folder,
                                                              const std::filesystem::path& path);

    std::map<char, Drive> drives_;
    char startDrive_ = 'z';
};

}  // namespace morvane
