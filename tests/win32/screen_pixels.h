// What the screen shows, read from the X display through Wine's screen
// device context: the pixels of another program's windows as the user sees
// them.
#pragma once

#include <windows.h>

#include <vector>

namespace morvane::test {

class ScreenPixels {
  public:
    // The pixels of a rectangle of the screen, read once.
    explicit ScreenPixels(const RECT& area);

    int width() const { return width_; }
    int height() const { return height_; }
    // The colour at a point of the rectangle (0, 0 is its top left corner).
    COLORREF at(int x, int y) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> pixels_;  // top-down rows of 0x00RRGGBB
};

// The window's rectangle on the screen.
RECT screenRect(HWND window);

}  // namespace morvane::test
