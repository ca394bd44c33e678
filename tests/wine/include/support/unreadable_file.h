// A project file that the run cannot open for reading, on Windows: another
// program holds it open without sharing (as the VB6 IDE or an antivirus may),
// until the fault is mended by letting it go. Every open by another handle is
// then refused with a sharing violation, which the run shows as
// "Permiso denegado".
#pragma once

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/failure.h"

namespace morvane::testing {

class UnreadableFile {
  public:
    // `content` is what the file holds; holding it open leaves it as it is.
    UnreadableFile(std::filesystem::path file, std::string content)
        : file_(std::move(file)), content_(std::move(content)) {}
    ~UnreadableFile() { mend(); }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    const std::string& content() const { return content_; }

    void make() {
        mend();
        held_ = ::CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot hold " + file_.string());
    }
    void mend() {
        if (held_ != INVALID_HANDLE_VALUE) ::CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }
    int failure() const { return err::kPermissionDenied; }

  private:
    std::filesystem::path file_;
    std::string content_;
    HANDLE held_ = INVALID_HANDLE_VALUE;
};

}  // namespace morvane::testing
