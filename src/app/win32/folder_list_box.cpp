/*
 * Shows a FolderBrowser's entries in an owner-drawn list box. The browser holds the path and
 * entries; each change goes to the browser first, then show() rebuilds the rows from its entries,
 * and only then does the path handler run, so the handler sees the list up to date. setDpi
 * measures the list's current font, so it must follow the window's WM_SETFONT; it also replaces
 * the two folder icons, which this object owns. draw finds entries by row number, so rows and
 * entries must stay in step.
 */
#include "app/win32/folder_list_box.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "platform/win/wide.h"
#include "platform/win32/dpi.h"

namespace morvane {

namespace {

// The shell's folder icon, open or closed, as Explorer shows it, at `size`
// pixels: taken from the shell's own icon file, which holds images made for
// several sizes; where the shell names no file, its small or large icon,
// which the list then draws at the size.
HICON folderIcon(bool open, int size) {
    SHFILEINFOW info{};
    const UINT openFlag = open ? SHGFI_OPENICON : 0u;
    // This first query asks only for the icon's file and index, so SHDefExtractIconW can take the
    // image made for that exact size rather than stretch another.
    if (::SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                         SHGFI_ICONLOCATION | SHGFI_USEFILEATTRIBUTES | openFlag) != 0 &&
        info.szDisplayName[0] != L'\0') {
        HICON icon = nullptr;
        if (::SHDefExtractIconW(info.szDisplayName, info.iIcon, 0, &icon, nullptr,
                                static_cast<UINT>(size)) == S_OK &&
            icon != nullptr) {
            return icon;
        }
    }
    // Cleared so the second query reads back nothing left from the first.
    info = SHFILEINFOW{};
    // A size no larger than the system's small icon takes the small image, anything larger the
    // large one; draw then scales it to the size.
    const UINT which = size <= ::GetSystemMetrics(SM_CXSMICON) ? SHGFI_SMALLICON : SHGFI_LARGEICON;
    if (::SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                         SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | which | openFlag) == 0) {
        return nullptr;
    }
    return info.hIcon;
}

int scaled(int pixels, int dpi) {
    // MulDiv rounds to nearest: 8 at 144 DPI gives 12, 1 at 120 DPI gives 1.
    return ::MulDiv(pixels, dpi, 96);
}

}  // namespace

FolderListBox::~FolderListBox() {
    freeIcons();
}

void FolderListBox::freeIcons() {
    // Both icons come from calls whose icons the caller must destroy.
    if (openIcon_ != nullptr) ::DestroyIcon(openIcon_);
    if (closedIcon_ != nullptr) ::DestroyIcon(closedIcon_);
    openIcon_ = closedIcon_ = nullptr;
}

void FolderListBox::attach(HWND control, const DriveTable& drives) {
    control_ = control;
    browser_.attach(drives);
    show();
}

void FolderListBox::show() {
    ::SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(control_, LB_RESETCONTENT, 0, 0);
    for (const FolderEntry& e : browser_.entries()) {
        ::SendMessageW(control_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(toWide(e.text).c_str()));
    }
    if (!browser_.entries().empty()) {
        ::SendMessageW(control_, LB_SETCURSEL, browser_.currentRow(), 0);
    }
    ::SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(control_, nullptr, TRUE);
    // The list's own text, which it never draws, is its path: what screen
    // readers and automation read as the list's name.
    ::SetWindowTextW(control_, toWide(browser_.path()).c_str());
}

void FolderListBox::setPath(const std::string& requested) {
    const bool changed = browser_.setPath(requested);
    show();
    // The rows are rebuilt even when the path stayed; the handler runs only on a change.
    if (changed && pathChanged_) pathChanged_();
}

void FolderListBox::openHighlighted() {
    const LRESULT row = ::SendMessageW(control_, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives LB_ERR (-1) when no row is highlighted.
    if (row < 0) return;
    const FolderBrowser::Opened opened = browser_.open(static_cast<std::size_t>(row));
    // On failure the rows are left as they were and no change is reported.
    if (opened.failure) {
        if (openFailed_) openFailed_(*opened.failure);
        return;
    }
    show();
    if (opened.changed && pathChanged_) pathChanged_();
}

void FolderListBox::setDpi(int dpi) {
    dpi_ = dpi;
    iconSize_ = systemMetricFor(SM_CXSMICON, dpi);
    freeIcons();
    openIcon_ = folderIcon(true, iconSize_);
    closedIcon_ = folderIcon(false, iconSize_);
    HDC dc = ::GetDC(control_);
    HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control_, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(control_, dc);
    // For example, a 16-pixel font and a 20-pixel icon at 120 DPI give rows 20 + 1 = 21 pixels
    // tall.
    const int height = std::max<int>(metrics.tmHeight, iconSize_) + scaled(1, dpi);
    ::SendMessageW(control_, LB_SETITEMHEIGHT, 0, height);
}

void FolderListBox::draw(const DRAWITEMSTRUCT& item) const {
    const std::vector<FolderEntry>& entries = browser_.entries();
    // itemID is -1 when an empty list asks only for its focus to be drawn.
    if (item.itemID == static_cast<UINT>(-1) || item.itemID >= entries.size()) return;
    const FolderEntry& entry = entries[item.itemID];
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    ::FillRect(dc, &r, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const int icon = iconSize_;
    // For example, level 2 at 144 DPI: 2 × 12 + 3 = 27 pixels from the left.
    const int indent = static_cast<int>(entry.level) * scaled(8, dpi_) + scaled(2, dpi_);
    HICON picture = entry.open ? openIcon_ : closedIcon_;
    if (picture != nullptr) {
        ::DrawIconEx(dc, r.left + indent, r.top + (r.bottom - r.top - icon) / 2, picture, icon,
                     icon, 0, nullptr, DI_NORMAL);
    }
    RECT text = r;
    text.left += indent + icon + scaled(4, dpi_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring caption = toWide(entry.text);
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((item.itemState & ODS_FOCUS) != 0) ::DrawFocusRect(dc, &r);
}

}  // namespace morvane
