/*
 * Keeps one slot per file number, with index 0 unused, so a number indexes the array directly. A
 * slot owns a line reader or a line writer wrapped around the byte file a host opened, plus that
 * file's identity. Every per-number call goes through openFile, which fails for a number out of
 * range or not open. The caller then checks that the slot holds the reader or writer it needs,
 * else it fails with a bad file mode. A number is free again once its slot is reset.
 */
#include "platform/file_numbers.h"

#include <utility>

#include "platform/failure.h"
#include "platform/line_file.h"

namespace morvane {

// openReader sets only reader and openWriter sets only writer, so exactly one of the two is
// non-null.
struct FileNumbers::OpenFile {
    std::unique_ptr<LineReader> reader;  // set for a file open for reading
    std::unique_ptr<LineWriter> writer;  // set for a file open for writing
    FileId id;
};

FileNumbers::FileNumbers() = default;

FileNumbers::~FileNumbers() = default;

int FileNumbers::freeFile() const {
    // Slot 0 is skipped: with every slot from 1 to 255 taken, the call fails with too many files.
    for (int n = 1; n <= kMaxFileNumber; ++n) {
        if (!files_[n]) return n;
    }
    throw Failure(err::kTooManyFiles);
}

void FileNumbers::checkFree(int number) const {
    if (number < 1 || number > kMaxFileNumber) throw Failure(err::kBadFileNumber);
    if (files_[number]) throw Failure(err::kFileAlreadyOpen);
}

bool FileNumbers::isOpenAs(const FileId& id, bool forWritingOnly) const {
    // The loop also visits slot 0, which is always empty and so never matches.
    for (const auto& file : files_) {
        if (file && file->id == id && (!forWritingOnly || file->writer)) return true;
    }
    return false;
}

void FileNumbers::openReader(int number, std::unique_ptr<ByteFile> file, const FileId& id) {
    checkFree(number);
    auto open = std::make_unique<OpenFile>();
    open->reader = std::make_unique<LineReader>(std::move(file));
    open->id = id;
    files_[number] = std::move(open);
}

void FileNumbers::openWriter(int number, std::unique_ptr<ByteFile> file, const FileId& id) {
    checkFree(number);
    auto open = std::make_unique<OpenFile>();
    open->writer = std::make_unique<LineWriter>(std::move(file));
    open->id = id;
    files_[number] = std::move(open);
}

FileNumbers::OpenFile& FileNumbers::openFile(int number) {
    if (number < 1 || number > kMaxFileNumber || !files_[number]) {
        throw Failure(err::kBadFileNumber);
    }
    return *files_[number];
}

bool FileNumbers::eof(int number) {
    OpenFile& file = openFile(number);
    if (!file.reader) throw Failure(err::kBadFileMode);
    return file.reader->atEnd();
}

std::string FileNumbers::lineInput(int number) {
    OpenFile& file = openFile(number);
    if (!file.reader) throw Failure(err::kBadFileMode);
    return file.reader->readLine();
}

void FileNumbers::printLine(int number, std::string_view ansiLine) {
    OpenFile& file = openFile(number);
    if (!file.writer) throw Failure(err::kBadFileMode);
    file.writer->writeLine(ansiLine);
}

void FileNumbers::close(int number) {
    OpenFile& file = openFile(number);
    if (file.writer) {
        // The writer closes first so that buffered lines reach the file before the slot can be
        // freed.
        try {
            file.writer->close();
        } catch (const Failure&) {
            // Lines that could not be written stay with the open file, so that
            // closing again writes them; any other failure has closed it.
            if (!file.writer->isOpen()) files_[number].reset();
            throw;
        }
    }
    if (file.reader) file.reader->close();
    files_[number].reset();
}

void FileNumbers::abandon(int number) {
    OpenFile& file = openFile(number);
    // Buffered lines are dropped rather than written, so this cannot fail the way close can on a
    // full disk.
    if (file.writer) file.writer->abandon();
    if (file.reader) file.reader->close();
    files_[number].reset();
}

bool FileNumbers::isOpen(int number) const {
    return number >= 1 && number <= kMaxFileNumber && files_[number] != nullptr;
}

}  // namespace morvane
