// A project file that the run cannot open for reading, made on demand and
// mended again, and the failure the run meets on it. Without read permission
// the open is refused; where permissions do not stop reads (running as root)
// a folder takes the file's name instead. The Windows build has its own
// variant of this header.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/failure.h"
#include "support/temp_drive.h"

namespace morvane::testing {

class UnreadableFile {
  public:
    // `content` is what the file holds, and holds again once mended.
    UnreadableFile(std::filesystem::path file, std::string content)
        : file_(std::move(file)), content_(std::move(content)) {}

    const std::string& content() const { return content_; }

    void make() {
        if (asFolder_) {
            std::filesystem::remove(file_);
            std::filesystem::create_directory(file_);
        } else {
            ::chmod(file_.c_str(), 0);
        }
    }
    void mend() {
        if (asFolder_) {
            std::filesystem::remove(file_);
            writeBytes(file_, content_);
        } else {
            ::chmod(file_.c_str(), 0644);
        }
    }
    int failure() const { return asFolder_ ? err::kPathFileAccess : err::kPermissionDenied; }

  private:
    std::filesystem::path file_;
    std::string content_;
    bool asFolder_ = ::geteuid() == 0;
};

}  // namespace morvane::testing
