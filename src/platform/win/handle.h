// A file or folder handle owned until it is handed on, and the sharing that
// the file services open every existing file with.
#pragma once

#include <windows.h>

#include <utility>

namespace morvane {

// Other programs, and this one under another handle, may go on reading,
// writing, renaming or deleting what a handle is open on, as on Linux.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }

  private:
    HANDLE h_;
};

}  // namespace morvane
