// The file services of the host the program runs on: program paths go
// through the drive table, names are matched without regard to letter case
// (their own spelling first), and sequential files are streamed with large
// buffers, their contents Windows-1252 bytes whatever the system's code page.
//
// Provides (every host): the folder listing (* and ?, the long name only;
// hidden files and folders by the attribute selection), the file-number pool
// 1-255, line files for reading and writing, the check that a file may be
// written before it is replaced, delete, and a rename that never replaces
// and is made durable by syncing its folder. Does not provide: random or
// binary file access, locking of ranges.
//
// What every host does alike is written once, in host_files.cpp beside this
// header: the listing's cursor, and the file numbers with their line files
// (FileNumbers). Each host defines the rest with its own system calls, in
// posix/host_files.cpp and win/host_files.cpp, whose first comment says what
// that host adds or lacks.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_table.h"
#include "platform/file_numbers.h"
#include "platform/files.h"

namespace morvane {

class HostFileServices : public FileServices {
  public:
    explicit HostFileServices(DriveTable& drives);
    // Closes every file still open, writing out what was buffered, and puts
    // on disk the folders that renames changed.
    ~HostFileServices() override;
    HostFileServices(const HostFileServices&) = delete;
    HostFileServices& operator=(const HostFileServices&) = delete;

    std::string dir(const std::string& pattern, int attributes) override;
    std::string dirNext() override;

    int freeFile() override;
    // 53 when the file does not exist, 75 for a folder or a device, 70 when
    // the user may not read it (or another program holds it so).
    void openForInput(const std::string& name, int number) override;
    // Makes a new file under the name: an existing file there is removed
    // first (a link too, so nothing is written through it), unless the user
    // may not write it (70), it is a folder (75) or it is open under another
    // number (55).
    void openForOutput(const std::string& name, int number) override;
    bool eof(int number) override;
    std::string lineInput(int number) override;
    void printLine(int number, std::string_view ansiLine) override;
    void close(int number) override;
    void abandon(int number) override;
    bool isOpen(int number) const override;
    void checkWritable(const std::string& name) override;

    void kill(const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;
    void syncRenames() override;
    std::vector<std::string> caseVariants(const std::string& name) override;

    static constexpr int kMaxFileNumber = FileNumbers::kMaxFileNumber;

  private:
    // What the host keeps of the renames it made until they are on disk.
    // Each host defines it, so each host makes and deletes it.
    struct RenameLog;
    struct RenameLogDeleter {
        void operator()(RenameLog* log) const;
    };
    using RenameLogPtr = std::unique_ptr<RenameLog, RenameLogDeleter>;
    static RenameLogPtr newRenameLog();

    DriveTable& drives_;
    FileNumbers numbers_;
    RenameLogPtr renames_;
    std::vector<std::string> listing_;
    std::size_t listingNext_ = 0;
    bool listingActive_ = false;
};

}  // namespace morvane
