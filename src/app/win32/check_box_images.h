// The check boxes of a list with a check box on every entry, as images made
// for a DPI: in the visual style's look where one is in use (at that DPI's
// own size of the style's images where Windows has them), else in the
// classic look of the system's colours (as with high contrast). The list
// view takes them as its state images: the first unchecked, the second
// checked, so that its own click and Space handling marks the entries.
#pragma once

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

namespace morvane {

class CheckBoxImages {
  public:
    // Images as wide and high as a small icon at `dpi`, on the list's
    // background colour, in the look `window` has now.
    CheckBoxImages(HWND window, int dpi);
    ~CheckBoxImages();
    CheckBoxImages(const CheckBoxImages&) = delete;
    CheckBoxImages& operator=(const CheckBoxImages&) = delete;

    int size() const { return size_; }
    // Draws the box, checked or not, with its top left corner at (x, y).
    void draw(HDC dc, bool checked, int x, int y) const;
    // Hands the images to a list view as its state images; from then on the
    // list destroys them, and this object only draws them.
    void giveTo(HWND listView);

  private:
    HIMAGELIST images_ = nullptr;
    bool owned_ = true;
    int size_ = 16;
};

}  // namespace morvane
