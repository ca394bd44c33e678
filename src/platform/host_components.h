// The text-file component of the host the program runs on: each file-system
// object opens files through the drive table, and its text stream reads the
// file's bytes in pieces of the size asked for, or whole, so the content
// comes back as the file's bytes on any system.
//
// Provides: OpenTextFile for reading, Read, AtEndOfStream, ReadAll, Close.
// Does not provide: writing or appending, Unicode files, line-by-line reading.
//
// The stream is written once, in host_components.cpp beside this header, over
// the host's byte file; each host opens the file with its own calls
// (posix/host_components.cpp, win/host_components.cpp).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/byte_file.h"
#include "platform/components.h"
#include "platform/drive_table.h"

namespace morvane {

class HostComponents : public Components {
  public:
    explicit HostComponents(const DriveTable& drives) : drives_(drives) {}
    std::unique_ptr<FileSystemObject> createFileSystemObject() override;

  private:
    const DriveTable& drives_;
};

// A plain file open for reading, and its size when it was opened.
struct FileForReading {
    std::unique_ptr<ByteFile> file;
    std::size_t size = 0;
};

// Opens the host file for reading, without keeping others from reading,
// writing, renaming or deleting it. Throws the host's failure (53 when it
// does not exist), 75 for anything but a plain file: a device could give
// content without end. Each host defines it.
FileForReading openFileForReading(const std::filesystem::path& host);

}  // namespace morvane
