/*
 * Copies a rectangle of the screen once into a 32-bit top-down DIB section and keeps its pixels as
 * 0x00RRGGBB words. Tests can then read colours at any time without touching the screen again.
 */
#include "screen_pixels.h"

namespace morvane::test {

ScreenPixels::ScreenPixels(const RECT& area)
    : width_(area.right - area.left), height_(area.bottom - area.top) {
    // An empty or inverted rectangle gives a size of 0 by 0 and no pixels.
    if (width_ <= 0 || height_ <= 0) {
        width_ = height_ = 0;
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC copy = ::CreateCompatibleDC(screen);
    HBITMAP picture = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(copy, picture);
    ::BitBlt(copy, 0, 0, width_, height_, screen, area.left, area.top, SRCCOPY);
    ::GdiFlush();
    const auto* words = static_cast<const DWORD*>(bits);
    pixels_.assign(words, words + static_cast<std::size_t>(width_) * height_);
    ::SelectObject(copy, old);
    ::DeleteObject(picture);
    ::DeleteDC(copy);
    ::ReleaseDC(nullptr, screen);
}

COLORREF ScreenPixels::at(int x, int y) const {
    const DWORD p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    // COLORREF orders its bytes as 0x00BBGGRR, so they are swapped: 0x00112233 gives RGB(0x11,
    // 0x22, 0x33).
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

RECT screenRect(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

}  // namespace morvane::test
