// The text stream of the text-file component, the same on every host: it
// reads through the byte file that the host opened.
#include "platform/host_components.h"

#include <string>
#include <utility>

#include "platform/failure.h"

namespace morvane {
namespace {

class HostTextStream : public TextStream {
  public:
    // `size` is the file's size when it was opened: up to there the stream
    // knows that more is left without asking the system.
    explicit HostTextStream(FileForReading opened)
        : file_(std::move(opened.file)), size_(opened.size) {}

    // Fills the piece up to the size asked for; only the file's end makes it
    // shorter. Within the size the file had, the piece is made no longer
    // than what is left of it, so a small file costs no filling of a large
    // piece; resizing to the size it already has neither frees nor fills.
    void Read(std::size_t characters, std::string& piece) override {
        requireOpen();
        std::size_t room = characters;
        if (position_ < size_ && size_ - position_ + hasLookahead_ < room) {
            room = size_ - position_ + hasLookahead_;
        }
        piece.resize(room);
        std::size_t used = takeLookahead(piece.data(), room);
        while (used < room) {
            const std::size_t got = readSome(piece.data() + used, room - used);
            if (got == 0) break;
            used += got;
        }
        piece.resize(used);
    }

    bool AtEndOfStream() override {
        requireOpen();
        if (hasLookahead_) return false;
        if (ended_) return true;
        if (position_ < size_) return false;
        // Past the size the file had: one character more tells, and waits
        // for the next read. A file that grows meanwhile is read on.
        if (readSome(&lookahead_, 1) == 0) return true;
        hasLookahead_ = true;
        return false;
    }

    // Reads straight into one string sized from the file, so the content is
    // held once and never copied; a file that grows meanwhile is read on.
    std::string ReadAll() override {
        requireOpen();
        const std::size_t left = position_ < size_ ? size_ - position_ : 0;
        std::string content(left + (hasLookahead_ ? 1 : 0), '\0');
        std::size_t used = takeLookahead(content.data(), content.size());
        while (true) {
            if (used == content.size()) {
                // The expected size is reached: grow only when one more
                // character comes.
                char probe;
                if (readSome(&probe, 1) == 0) break;
                content.resize(content.size() + content.size() / 2 + 4096);
                content[used++] = probe;
                continue;
            }
            const std::size_t got = readSome(content.data() + used, content.size() - used);
            if (got == 0) break;
            used += got;
        }
        content.resize(used);
        return content;
    }

    // Nothing was written, so what the close reports does not matter.
    void Close() override { file_.reset(); }

  private:
    void requireOpen() const {
        if (!file_) throw Failure(err::kBadFileNumber);
    }

    // Hands out the character that AtEndOfStream read ahead, if any.
    std::size_t takeLookahead(char* into, std::size_t room) {
        if (!hasLookahead_ || room == 0) return 0;
        *into = lookahead_;
        hasLookahead_ = false;
        return 1;
    }

    // One read from the system: what it gave, 0 at the file's end.
    std::size_t readSome(char* into, std::size_t room) {
        const std::size_t got = file_->read(into, room);
        ended_ = got == 0;
        position_ += got;
        return got;
    }

    std::unique_ptr<ByteFile> file_;
    std::size_t size_;
    std::size_t position_ = 0;  // characters read from the system so far
    bool ended_ = false;        // the last read from the system met the end
    char lookahead_ = 0;
    bool hasLookahead_ = false;
};

class HostFileSystemObject : public FileSystemObject {
  public:
    explicit HostFileSystemObject(const DriveTable& drives) : drives_(drives) {}

    std::unique_ptr<TextStream> OpenTextFile(const std::string& name, int ioMode) override {
        if (ioMode != iomode::kForReading) throw Failure(err::kInvalidCall);
        return std::make_unique<HostTextStream>(openFileForReading(drives_.toHost(name)));
    }

  private:
    const DriveTable& drives_;
};

}  // namespace

std::unique_ptr<FileSystemObject> HostComponents::createFileSystemObject() {
    return std::make_unique<HostFileSystemObject>(drives_);
}

}  // namespace morvane
