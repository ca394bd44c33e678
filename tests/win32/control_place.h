// Whether a control of Form1 stands where its stored description puts it at
// a DPI: its place in the window's client area and its size, in pixels.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "app/form_description.h"

namespace morvane::test {

inline void expectStoredPlace(HWND form, HWND control, const ControlDescription& c, int dpi) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    const PixelRect want = pixelsOf(c, dpi);
    EXPECT_EQ(r.left, want.left);
    EXPECT_EQ(r.top, want.top);
    EXPECT_EQ(r.right - r.left, want.width);
    EXPECT_EQ(r.bottom - r.top, want.height);
}

}  // namespace morvane::test
