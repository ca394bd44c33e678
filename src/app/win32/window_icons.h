// The program's icon in the window's title bar and task switcher, at the
// sizes the window's DPI asks for and in colour: from the icon's image made
// for that size where there is one, else from a larger image scaled down
// (LoadIconWithScaleDown, Windows Vista and later; LoadImageW before it).
#pragma once

#include <windows.h>

namespace morvane {

// The icon resource `resource` of `module` at exactly size x size pixels;
// null when it cannot be loaded. The caller destroys it.
HICON loadIconAtSize(HMODULE module, int resource, int size);

class WindowIcons {
  public:
    WindowIcons() = default;
    ~WindowIcons();
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;

    // Gives the window its small and large icon for the DPI, made from the
    // icon resource `resource` of the program; the icons it had before are
    // freed once it no longer uses them.
    void apply(HWND window, int resource, int dpi);

  private:
    HICON small_ = nullptr;
    HICON large_ = nullptr;
};

}  // namespace morvane
