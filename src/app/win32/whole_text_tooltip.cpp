/*
 * Shows a list view entry's whole text in a tooltip placed over that entry's text. attach()
 * subclasses the list so its mouse moves reach mouseMoved(), which keeps row_ and pops the tip
 * when the row changes. It also creates a tooltip with one tool covering the whole list whose text
 * is asked for each time. The window passes WM_NOTIFY on to notified(), where the entry callback
 * gives the text (empty means no tip) and the place. A window property links the list to this
 * object for the static procedure; the destructor restores the list's own procedure and destroys
 * the tooltip.
 */
#include "app/win32/whole_text_tooltip.h"

namespace morvane {

namespace {

constexpr wchar_t kOwnerProperty[] = L"MorvaneWholeTextTooltip";

}  // namespace

WholeTextTooltip::~WholeTextTooltip() {
    // list_ is null once the list has received WM_NCDESTROY, so a destroyed list is never touched.
    if (list_ != nullptr && ::IsWindow(list_)) {
        ::SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc_));
        ::RemovePropW(list_, kOwnerProperty);
    }
    if (tooltip_ != nullptr && ::IsWindow(tooltip_)) ::DestroyWindow(tooltip_);
}

void WholeTextTooltip::attach(HWND list, std::function<Entry(int row)> entry) {
    list_ = list;
    entry_ = std::move(entry);
    // The list's mouse moves tell which entry's text to show.
    ::SetPropW(list_, kOwnerProperty, this);
    // The list's previous procedure is kept, and every message is passed on to it.
    listProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WholeTextTooltip::listProc)));

    HWND window = ::GetParent(list_);
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    // Without a tooltip the subclass stays, while fontChanged() and notified() do nothing.
    if (tooltip_ == nullptr) return;
    TOOLINFOW tool{};
    // The size that every version of the common controls takes.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // Over the whole list; the mouse goes through the tip to the list.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRANSPARENT;
    tool.hwnd = window;
    // With TTF_IDISHWND the tool is the list window itself, covering its whole area.
    tool.uId = reinterpret_cast<UINT_PTR>(list_);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    fontChanged();
}

void WholeTextTooltip::fontChanged() {
    if (tooltip_ == nullptr) return;
    ::SendMessageW(tooltip_, WM_SETFONT, ::SendMessageW(list_, WM_GETFONT, 0, 0), FALSE);
}

bool WholeTextTooltip::notified(NMHDR& header, LRESULT& result) {
    if (tooltip_ == nullptr || header.hwndFrom != tooltip_) return false;
    result = 0;
    if (header.code == TTN_GETDISPINFOW) {
        // An empty text shows no tip: only a cut entry has one.
        shown_ = row_ >= 0 ? entry_(row_).wholeText : std::wstring();
        // The text points into the shown_ member, so it stays valid after this handler returns.
        reinterpret_cast<NMTTDISPINFOW&>(header).lpszText = shown_.data();
        return true;
    }
    if (header.code == TTN_SHOW && row_ >= 0) {
        // The entry's text area is mapped to screen coordinates, and TTM_ADJUSTRECT turns it into
        // the tip's window rectangle, so the tip's text lands on the entry's. The result TRUE
        // tells the tooltip that it has been placed.
        RECT place = entry_(row_).textArea;
        ::MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&place), 2);
        ::SendMessageW(tooltip_, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&place));
        ::SetWindowPos(tooltip_, nullptr, place.left, place.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        result = TRUE;
        return true;
    }
    return false;
}

void WholeTextTooltip::mouseMoved(POINT client) {
    LVHITTESTINFO hit{};
    hit.pt = client;
    // A point that is on no entry gives -1, which offers no tip.
    const int row = ListView_HitTest(list_, &hit);
    if (row == row_) return;
    row_ = row;
    // The tip of the entry left behind goes; the next one asks its text anew.
    if (tooltip_ != nullptr) ::SendMessageW(tooltip_, TTM_POP, 0, 0);
}

LRESULT CALLBACK WholeTextTooltip::listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<WholeTextTooltip*>(::GetPropW(list, kOwnerProperty));
    // Without the property, for instance after WM_NCDESTROY removed it, messages go to the default
    // procedure.
    if (self == nullptr) return ::DefWindowProcW(list, message, wParam, lParam);
    const WNDPROC own = self->listProc_;
    if (message == WM_MOUSEMOVE) {
        // The coordinates are sign-extended through short, since they can be negative.
        self->mouseMoved({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    } else if (message == WM_NCDESTROY) {
        ::RemovePropW(list, kOwnerProperty);
        self->list_ = nullptr;
    }
    return ::CallWindowProcW(own, list, message, wParam, lParam);
}

}  // namespace morvane
