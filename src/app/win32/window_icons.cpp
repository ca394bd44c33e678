/*
 * Loads the program's icon resource at the small and large icon sizes of a DPI, preferring
 * LoadIconWithScaleDown and falling back to LoadImageW. WindowIcons gives both to the window and
 * holds the handles, freeing the earlier pair on each apply() and both on destruction.
 */
#include "app/win32/window_icons.h"

#include "platform/win/system_function.h"
#include "platform/win32/dpi.h"

namespace morvane {

HICON loadIconAtSize(HMODULE module, int resource, int size) {
    // comctl32 6 of Windows Vista and later picks the image made for the
    // size, else scales a larger one down (never a smaller one up).
    using LoadScaledDown = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
    // The lookup runs once (a static), giving null where comctl32 lacks the function.
    static const auto loadScaledDown =
        systemFunction<LoadScaledDown>(L"comctl32.dll", "LoadIconWithScaleDown");
    HICON icon = nullptr;
    if (loadScaledDown != nullptr &&
        SUCCEEDED(loadScaledDown(module, MAKEINTRESOURCEW(resource), size, size, &icon))) {
        return icon;
    }
    // The fallback asks for exactly size by size pixels and gives null when loading fails.
    return static_cast<HICON>(
        ::LoadImageW(module, MAKEINTRESOURCEW(resource), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

WindowIcons::~WindowIcons() {
    if (small_ != nullptr) ::DestroyIcon(small_);
    if (large_ != nullptr) ::DestroyIcon(large_);
}

void WindowIcons::apply(HWND window, int resource, int dpi) {
    HMODULE program = ::GetModuleHandleW(nullptr);
    // Both sizes are the system metrics for this DPI, not for the system's DPI.
    HICON small = loadIconAtSize(program, resource, systemMetricFor(SM_CXSMICON, dpi));
    HICON large = loadIconAtSize(program, resource, systemMetricFor(SM_CXICON, dpi));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    // The previous icons are freed only after the window has been given the new ones.
    if (small_ != nullptr) ::DestroyIcon(small_);
    if (large_ != nullptr) ::DestroyIcon(large_);
    small_ = small;
    large_ = large;
}

}  // namespace morvane
