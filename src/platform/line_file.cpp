#include "platform/line_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace morvane {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

// The buffers of the last reader and writer of this thread, kept for the
// next ones: a run opens two files per project, most of them a few kilobytes
// long, and fresh buffers of this size would be taken from the system and
// given back (and their pages cleared) for each.
thread_local std::unique_ptr<char[]> spareReadBuffer;
thread_local std::string spareWriteBuffer;

std::unique_ptr<char[]> readBuffer() {
    if (spareReadBuffer) return std::move(spareReadBuffer);
    return std::make_unique_for_overwrite<char[]>(kBufferSize);
}

}  // namespace

LineReader::LineReader(std::unique_ptr<ByteFile> file)
    : file_(std::move(file)), buffer_(readBuffer()) {}

LineReader::~LineReader() {
    if (!spareReadBuffer) spareReadBuffer = std::move(buffer_);
}

bool LineReader::fill() {
    // Only a used-up buffer is refilled: what it held is in partial_ by now.
    if (endSeen_) return false;
    pos_ = 0;
    len_ = 0;
    const std::size_t got = file_->read(buffer_.get(), kBufferSize);
    if (got == 0) {
        endSeen_ = true;
        return false;
    }
    len_ = got;
    return true;
}

bool LineReader::atEnd() {
    return !lineStarted() && pos_ >= len_ && !fill();
}

std::string LineReader::readLine() {
    if (atEnd()) throw Failure(err::kInputPastEnd);
    // The line is gathered in partial_ rather than in a local text, so that a
    // read that throws halfway keeps what came before it, and the call made
    // again goes on where this one stopped.
    while (true) {
        if (crSeen_) {
            // A LF right after the CR belongs to the same line end, even when
            // it only arrives with the next buffer.
            if (pos_ < len_ || fill()) {
                if (buffer_[pos_] == '\n') ++pos_;
            }
            crSeen_ = false;
            break;
        }
        if (pos_ >= len_ && !fill()) break;  // the last line needs no end
        const char* start = buffer_.get() + pos_;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', len_ - pos_));
        if (cr != nullptr) {
            partial_.append(start, cr);
            pos_ = static_cast<std::size_t>(cr - buffer_.get()) + 1;
            crSeen_ = true;
            continue;
        }
        partial_.append(start, len_ - pos_);
        pos_ = len_;
    }
    std::string line = std::move(partial_);
    partial_.clear();
    return line;
}

void LineReader::close() {
    try {
        file_->close();
    } catch (const Failure&) {
        // Nothing was written through it: a failed close loses nothing.
    }
}

LineWriter::LineWriter(std::unique_ptr<ByteFile> file) : file_(std::move(file)) {
    pending_.swap(spareWriteBuffer);
    pending_.clear();
    pending_.reserve(kBufferSize);
}

LineWriter::~LineWriter() {
    if (file_->isOpen()) {
        try {
            cutBackIfBroken();
            flush();
            file_->close();
        } catch (const Failure&) {
            // Nobody is left to tell; explicit closes report their failures.
        }
    }
    // One that a very long line grew is given back.
    const std::size_t kept = pending_.capacity();
    if (kept <= 2 * kBufferSize && spareWriteBuffer.capacity() < kept) {
        pending_.clear();
        spareWriteBuffer.swap(pending_);
    }
}

void LineWriter::flush() {
    std::size_t done = 0;
    try {
        while (done < pending_.size()) {
            const std::size_t put = file_->write(pending_.data() + done, pending_.size() - done);
            done += put;
            written_ += put;
        }
    } catch (const Failure&) {
        keepWholeLines(done);
        throw;
    }
    pending_.clear();
    lineStarts_.clear();
}

void LineWriter::keepWholeLines(std::size_t done) {
    // The line the disk stopped in (or the first one not begun) and the
    // lines after it stay to be written; a piece of it that reached the file
    // is cut off again.
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), done);
    const std::size_t keepFrom = *std::prev(next);
    const std::size_t piece = done - keepFrom;
    pending_.erase(0, keepFrom);
    lineStarts_.erase(lineStarts_.begin(), std::prev(next));
    for (std::size_t& start : lineStarts_) start -= keepFrom;
    if (piece > 0) takeBackTo(written_ - piece);
}

void LineWriter::takeBackTo(std::uint64_t size) {
    written_ = size;
    cutBackIfBroken(true);
}

void LineWriter::cutBackIfBroken(bool now) {
    if (!now && !broken_) return;
    try {
        file_->truncate(written_);
    } catch (const Failure& f) {
        broken_ = f;
        throw;
    }
    broken_.reset();
}

void LineWriter::writeLine(std::string_view line) {
    cutBackIfBroken();
    lineStarts_.push_back(pending_.size());
    pending_.append(line);
    pending_.append("\r\n");
    if (pending_.size() < kBufferSize) return;
    try {
        flush();
    } catch (const Failure&) {
        // Whatever the byte the disk stopped at, the file now ends with a
        // whole line and this line is the last one still to be written: it
        // leaves the buffer, and the lines before it stay for the next write.
        pending_.resize(pending_.size() - (line.size() + 2));
        lineStarts_.pop_back();
        throw;
    }
}

void LineWriter::close() {
    if (!file_->isOpen()) return;
    // Both throw with the file still open and ending with a whole line.
    cutBackIfBroken();
    flush();
    // The file is closed whatever the sync reports; the first failure is told.
    std::optional<Failure> failure;
    try {
        file_->sync();
    } catch (const Failure& f) {
        failure = f;
    }
    try {
        file_->close();
    } catch (const Failure& f) {
        if (!failure) failure = f;
    }
    if (failure) throw *failure;
}

void LineWriter::abandon() {
    pending_.clear();
    lineStarts_.clear();
    try {
        // A piece of a line that could not be cut off before gets one more try.
        cutBackIfBroken();
    } catch (const Failure&) {
        // Given up on purpose: nothing more can be done for it here.
    }
    try {
        file_->close();
    } catch (const Failure&) {
        // Given up on purpose: what its close says no longer matters.
    }
}

}  // namespace morvane
