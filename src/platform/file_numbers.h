// The pool of file numbers and what each number holds: the line files of
// the file services, the same on every host. A host opens the file with its
// own calls and hands the byte file over under a number; from then on the
// pool alone decides which reader or writer a number reaches, when a number
// is free again, and whether a file is already open under another number.
//
// Provides: numbers 1-255, the lowest free one first; line reading and line
// writing by number; close and abandon; the identity of each open file, so
// that a file being written is never read nor emptied under another number.
// Does not provide: opening files (each host's file services do that), random
// or binary access.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_file.h"

namespace morvane {

class LineReader;
class LineWriter;

// Which file on which volume, as the host tells it (device and inode, or
// volume serial number and file index): two names of one file give one id.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};

class FileNumbers {
  public:
    static constexpr int kMaxFileNumber = 255;

    FileNumbers();
    // Closes every file still open, writing out what was buffered.
    ~FileNumbers();
    FileNumbers(const FileNumbers&) = delete;
    FileNumbers& operator=(const FileNumbers&) = delete;

    // The lowest number not in use; 67 when all are.
    int freeFile() const;
    // Checks a number that is about to be opened: 52 outside 1-255, 55 in use.
    void checkFree(int number) const;
    // Whether the file is open under some number: for writing only, or in any way.
    bool isOpenAs(const FileId& id, bool forWritingOnly) const;

    // Puts an open file under a free number, to be read by lines or written
    // by lines.
    void openReader(int number, std::unique_ptr<ByteFile> file, const FileId& id);
    void openWriter(int number, std::unique_ptr<ByteFile> file, const FileId& id);

    // 52 for a number not open, 54 for a file open the other way.
    bool eof(int number);
    std::string lineInput(int number);
    void printLine(int number, std::string_view ansiLine);
    // Closes the file and frees its number. When the last lines of a file
    // being written cannot be written (a full disk) it stays open under its
    // number, so that closing again writes them; any other failure frees it.
    void close(int number);
    // Closes the file and frees its number without writing what it still holds.
    void abandon(int number);
    bool isOpen(int number) const;

  private:
    struct OpenFile;
    OpenFile& openFile(int number);

    std::array<std::unique_ptr<OpenFile>, kMaxFileNumber + 1> files_;
};

}  // namespace morvane
