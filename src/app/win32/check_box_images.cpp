#include "app/win32/check_box_images.h"

#include <uxtheme.h>
#include <vsstyle.h>

#include <initializer_list>

#include "platform/win/system_function.h"
#include "platform/win32/dpi.h"

namespace morvane {

namespace {

// The button class's visual style at a DPI: OpenThemeDataForDpi (Windows 10
// 1703 and later) gives the images made for that DPI; before it the style
// of the system's DPI. Null when no visual style is in use (the classic look,
// high contrast).
HTHEME buttonTheme(HWND window, int dpi) {
    using OpenForDpi = HTHEME(WINAPI*)(HWND, LPCWSTR, UINT);
    static const auto openForDpi =
        systemFunction<OpenForDpi>(L"uxtheme.dll", "OpenThemeDataForDpi");
    if (openForDpi != nullptr) return openForDpi(window, L"BUTTON", static_cast<UINT>(dpi));
    return ::OpenThemeData(window, L"BUTTON");
}

// Draws one check box centred in a size x size square whose corner is at 0.
void drawBox(HDC dc, HTHEME theme, bool checked, int size, int dpi) {
    RECT square{0, 0, size, size};
    ::FillRect(dc, &square, ::GetSysColorBrush(COLOR_WINDOW));
    SIZE box{::MulDiv(13, dpi, 96), ::MulDiv(13, dpi, 96)};
    const int state = checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL;
    if (theme != nullptr) ::GetThemePartSize(theme, dc, BP_CHECKBOX, state, nullptr, TS_DRAW, &box);
    if (box.cx > size) box.cx = size;
    if (box.cy > size) box.cy = size;
    RECT r{(size - box.cx) / 2, (size - box.cy) / 2, 0, 0};
    r.right = r.left + box.cx;
    r.bottom = r.top + box.cy;
    if (theme != nullptr) {
        ::DrawThemeBackground(theme, dc, BP_CHECKBOX, state, &r, nullptr);
    } else {
        ::DrawFrameControl(dc, &r, DFC_BUTTON,
                           DFCS_BUTTONCHECK | DFCS_FLAT | (checked ? DFCS_CHECKED : 0u));
    }
}

}  // namespace

CheckBoxImages::CheckBoxImages(HWND window, int dpi) : size_(systemMetricFor(SM_CXSMICON, dpi)) {
    images_ = ::ImageList_Create(size_, size_, ILC_COLOR32, 2, 0);
    HTHEME theme = buttonTheme(window, dpi);
    HDC screen = ::GetDC(window);
    HDC dc = ::CreateCompatibleDC(screen);
    for (const bool checked : {false, true}) {
        HBITMAP picture = ::CreateCompatibleBitmap(screen, size_, size_);
        HGDIOBJ old = ::SelectObject(dc, picture);
        drawBox(dc, theme, checked, size_, dpi);
        ::SelectObject(dc, old);
        ::ImageList_Add(images_, picture, nullptr);
        ::DeleteObject(picture);
    }
    ::DeleteDC(dc);
    ::ReleaseDC(window, screen);
    if (theme != nullptr) ::CloseThemeData(theme);
}

CheckBoxImages::~CheckBoxImages() {
    if (owned_ && images_ != nullptr) ::ImageList_Destroy(images_);
}

void CheckBoxImages::draw(HDC dc, bool checked, int x, int y) const {
    ::ImageList_Draw(images_, checked ? 1 : 0, dc, x, y, ILD_NORMAL);
}

void CheckBoxImages::giveTo(HWND listView) {
    HIMAGELIST previous = ListView_SetImageList(listView, images_, LVSIL_STATE);
    owned_ = false;
    // The list's own images, or the ones given before, are no longer used.
    if (previous != nullptr && previous != images_) ::ImageList_Destroy(previous);
}

}  // namespace morvane
