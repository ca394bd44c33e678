// Form1 on Win32 made in this process, so that what Wine cannot bring from
// another process reaches it. Moved to a monitor of another DPI (Wine sends
// no DPI messages), it asks for the size whose client area is the stored one
// at the new DPI, takes it whatever size Windows suggests, and makes its
// controls, check boxes and icons anew for that DPI, the icons in colour.
// A change of the system's colours (Wine keeps them per process) shows at
// once under the labels and on the window.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/form_description.h"
#include "app/win32/control_ids.h"
#include "app/win32/form1_window.h"
#include "control_place.h"
#include "platform/drive_table.h"
#include "platform/win32/dpi.h"
#include "platform/win32/system_libraries.h"
#include "screen_pixels.h"

namespace morvane::test {
namespace {

constexpr UINT kGetDpiScaledSize = 0x02E4;
constexpr int kNewDpi = 144;

struct IconPicture {
    int width = 0, height = 0, bitsPerPixel = 0;
    bool hasColour = false;  // a pixel neither black, white nor grey
};

IconPicture pictureOf(HICON icon) {
    IconPicture p;
    ICONINFO info{};
    if (icon == nullptr || !::GetIconInfo(icon, &info)) return p;
    BITMAP bitmap{};
    if (info.hbmColor != nullptr && ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap) != 0) {
        p.width = bitmap.bmWidth;
        p.height = bitmap.bmHeight;
        p.bitsPerPixel = bitmap.bmBitsPixel;
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = bitmap.bmWidth;
        format.bmiHeader.biHeight = -bitmap.bmHeight;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        std::vector<DWORD> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
        HDC dc = ::GetDC(nullptr);
        ::GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(),
                    &format, DIB_RGB_COLORS);
        ::ReleaseDC(nullptr, dc);
        for (DWORD c : pixels) {
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (r != g || g != b) p.hasColour = true;
        }
    }
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    return p;
}

// Handles this thread's messages until `done` holds; false on time-out.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(20);
    }
    return true;
}

std::string hex(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

class Form1InThisProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&controls);
        form_.create();
        form_.show(SW_SHOWNORMAL);
        window_ = form_.handle();
    }

    HWND control(const char* name, int index = -1) const {
        const ControlDescription* c = findControl(form1Description(), name, index);
        return ::GetDlgItem(window_, controlId(form1Description(), *c));
    }

    // What Windows sends when the window has moved to a monitor of the new
    // DPI: its suggestion scales the whole window, frame included.
    SIZE moveToNewDpi() {
        SIZE asked{};
        const LRESULT answered =
            ::SendMessageW(window_, kGetDpiScaledSize, kNewDpi, reinterpret_cast<LPARAM>(&asked));
        EXPECT_TRUE(answered) << "the window left its size to Windows' proportion";
        RECT now{};
        ::GetWindowRect(window_, &now);
        RECT suggested{now.left, now.top, now.left + ::MulDiv(now.right - now.left, kNewDpi, 96),
                       now.top + ::MulDiv(now.bottom - now.top, kNewDpi, 96)};
        ::SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(kNewDpi, kNewDpi),
                       reinterpret_cast<LPARAM>(&suggested));
        return asked;
    }

    ComApartment com_;
    DriveTable drives_ = DriveTable::fromHost();
    Win32Form1 form_{drives_};
    HWND window_ = nullptr;
};

using Form1DpiChange = Form1InThisProcess;

TEST_F(Form1DpiChange, TheWindowAsksForTheStoredClientAreaAndTakesIt) {
    const SIZE asked = moveToNewDpi();
    const PixelSize client = clientPixels(form1Description(), kNewDpi);
    RECT frame{0, 0, 0, 0};
    frame = outerRectFor(frame, static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE)),
                         static_cast<DWORD>(::GetWindowLongW(window_, GWL_EXSTYLE)), kNewDpi);
    EXPECT_EQ(asked.cx, client.width + (frame.right - frame.left));
    EXPECT_EQ(asked.cy, client.height + (frame.bottom - frame.top));
    RECT now{};
    ::GetWindowRect(window_, &now);
    EXPECT_EQ(now.right - now.left, asked.cx);
    EXPECT_EQ(now.bottom - now.top, asked.cy);
}

TEST_F(Form1DpiChange, ControlsCheckBoxesAndIconsAreMadeForTheNewDpi) {
    moveToNewDpi();
    for (const ControlDescription& c : form1Description().controls) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        expectStoredPlace(window_, control(c.name.data(), c.index), c, kNewDpi);
    }

    const int small = systemMetricFor(SM_CXSMICON, kNewDpi);
    const int large = systemMetricFor(SM_CXICON, kNewDpi);
    int boxWidth = 0, boxHeight = 0;
    ::ImageList_GetIconSize(ListView_GetImageList(control("List1"), LVSIL_STATE), &boxWidth,
                            &boxHeight);
    EXPECT_EQ(boxWidth, small);
    EXPECT_EQ(boxHeight, small);
    // Each entry's row is tall enough for its check box.
    form_.setProjects({"C:\\P\\a.vbp", "C:\\P\\b.vbp"});
    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(::SendMessageW(control("List1"), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    EXPECT_GT(row.bottom - row.top, small);

    const IconPicture title =
        pictureOf(reinterpret_cast<HICON>(::SendMessageW(window_, WM_GETICON, ICON_SMALL, 0)));
    EXPECT_EQ(title.width, small);
    EXPECT_EQ(title.height, small);
    EXPECT_EQ(title.bitsPerPixel, 32);
    EXPECT_TRUE(title.hasColour) << "the title bar's icon is the black and white image";
    const IconPicture big =
        pictureOf(reinterpret_cast<HICON>(::SendMessageW(window_, WM_GETICON, ICON_BIG, 0)));
    EXPECT_EQ(big.width, large);
    EXPECT_EQ(big.bitsPerPixel, 32);
    EXPECT_TRUE(big.hasColour);
}

class Form1SystemColours : public Form1InThisProcess {
  protected:
    void TearDown() override {
        if (changed_) {
            const int element = COLOR_BTNFACE;
            ::SetSysColors(1, &element, &face_);
        }
    }
    void changeFace(COLORREF colour) {
        face_ = ::GetSysColor(COLOR_BTNFACE);
        changed_ = true;
        const int element = COLOR_BTNFACE;
        ASSERT_TRUE(::SetSysColors(1, &element, &colour));
    }
    COLORREF face_ = 0;
    bool changed_ = false;
};

TEST_F(Form1SystemColours, ANewFaceColourShowsUnderTheLabelsAndOnTheWindow) {
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));  // its first paint
    constexpr COLORREF kGreen = RGB(0, 128, 0);
    changeFace(kGreen);
    // Inside "Reemplazar Por..." after its text, and between two controls.
    const RECT label = screenRect(control("Label1", 1));
    const RECT list = screenRect(control("List1"));
    const RECT drive = screenRect(control("Drive1"));
    COLORREF underLabel = 0, onWindow = 0;
    const bool repainted = pumpUntil(
        [&] {
            underLabel =
                ScreenPixels({label.right - 4, label.top + 4, label.right - 2, label.top + 6})
                    .at(0, 0);
            onWindow =
                ScreenPixels({drive.right + 1, list.top + 4, list.left - 1, list.top + 6}).at(0, 0);
            return underLabel == kGreen && onWindow == kGreen;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(repainted) << "the window kept the old face colour: the label shows "
                           << hex(underLabel) << ", the window " << hex(onWindow);
}

}  // namespace
}  // namespace morvane::test
