/*
 * Keeps List1's texts in entries_ beside an owner-drawn report list view whose items hold only
 * their text and a check-box state image, so entry i of entries_ always names item i of the
 * control. attach() must run first, since every other method uses control_. setDpi() builds the
 * check boxes before the window resizes the list, because a resize asks rowHeight() for the box
 * size; the window then calls placed(). The window routes WM_MEASUREITEM to rowHeight(),
 * WM_DRAWITEM to draw() and WM_NOTIFY to notified(), and draw() and the tooltip callback share
 * textArea() and the same 2-pixel inset.
 */
#include "app/win32/project_list_view.h"

#include <commctrl.h>

#include <algorithm>

#include "app/list_order.h"
#include "platform/failure.h"
#include "platform/win/wide.h"

namespace morvane {

namespace {

// State image 1 is the unchecked box and 2 the checked one; marks are read and written as the
// whole state-image bits.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1), kChecked = INDEXTOSTATEIMAGEMASK(2);
constexpr UINT kTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Converts 96-DPI pixels to pixels at dpi with MulDiv's rounding, so 2 pixels at 144 DPI give 3.
int scaled(int pixels, int dpi) {
    return ::MulDiv(pixels, dpi, 96);
}

HFONT fontOf(HWND window) {
    return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
}

}  // namespace

void ProjectListView::attach(HWND control) {
    control_ = control;
    ListView_SetExtendedListViewStyleEx(control_, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                                        LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // 100 is only a starting width; placed() calls fitColumn(), which makes the column as wide as
    // the client area.
    column.cx = 100;
    ListView_InsertColumn(control_, 0, &column);

    // A row outside the list gives an empty entry, so no tip. Otherwise the text area is moved
    // right by the scaled text inset, and the whole text is given only when fitsWhole() says the
    // row is cut.
    tooltip_.attach(control_, [this](int row) {
        WholeTextTooltip::Entry entry{};
        if (row < 0 || row >= count()) return entry;
        entry.textArea = textArea(row);
        entry.textArea.left += scaled(2, dpi_);
        if (!fitsWhole(row)) entry.wholeText = toWide(entries_[static_cast<std::size_t>(row)]);
        return entry;
    });
    // The tooltip is attached first because placed() passes the list's font on to it.
    setDpi(dpi_);
    placed();
}

void ProjectListView::setDpi(int dpi) {
    dpi_ = dpi;
    makeCheckBoxes();
}

void ProjectListView::makeCheckBoxes() {
    // The images are built from the control and dpi_, so their size follows the current DPI; the
    // repaint redraws every box.
    checkBoxes_ = std::make_unique<CheckBoxImages>(control_, dpi_);
    checkBoxes_->giveTo(control_);
    ::InvalidateRect(control_, nullptr, TRUE);
}

void ProjectListView::placed() {
    tooltip_.fontChanged();
    fitColumn();
    ::InvalidateRect(control_, nullptr, TRUE);
}

void ProjectListView::lookChanged() {
    makeCheckBoxes();
}

// The row is as tall as the taller of the font and the check box, plus one scaled pixel: at 96 DPI
// a font 13 pixels tall and 16-pixel boxes give 17. Before attach() or before the boxes exist, the
// 96-DPI sizes 13 and 16 are scaled instead.
int ProjectListView::rowHeight() const {
    int text = scaled(13, dpi_);
    if (control_ != nullptr) {
        HDC dc = ::GetDC(control_);
        HGDIOBJ old = ::SelectObject(dc, fontOf(control_));
        TEXTMETRICW metrics{};
        if (::GetTextMetricsW(dc, &metrics)) text = metrics.tmHeight;
        ::SelectObject(dc, old);
        ::ReleaseDC(control_, dc);
    }
    const int box = checkBoxes_ != nullptr ? checkBoxes_->size() : scaled(16, dpi_);
    return std::max(text, box) + scaled(1, dpi_);
}

void ProjectListView::fitColumn() {
    // Each width may bring or take away a scroll bar, which changes the
    // client area again; it settles within a few rounds.
    for (int round = 0; round < 3; ++round) {
        RECT client{};
        ::GetClientRect(control_, &client);
        const int width = client.right - client.left;
        // A round that finds the width already right ends the loop.
        if (ListView_GetColumnWidth(control_, 0) == width) break;
        ListView_SetColumnWidth(control_, 0, width);
    }
}

// Both the control and entries_ are emptied, so the indices stay aligned.
void ProjectListView::clear() {
    ListView_DeleteAllItems(control_);
    entries_.clear();
    fitColumn();
}

void ProjectListView::replaceEntries(const std::vector<std::string>& texts) {
    // A sorted copy is used, so the caller's vector stays in its own order.
    std::vector<std::string> sorted = texts;
    sortInListOrder(sorted);

    ::SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(control_);
    entries_.clear();
    ListView_SetItemCount(control_, static_cast<int>(sorted.size()));
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        std::wstring text = toWide(sorted[i]);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_STATE;
        item.iItem = static_cast<int>(i);
        item.pszText = text.data();
        // Every new entry starts unchecked.
        item.state = kUnchecked;
        item.stateMask = LVIS_STATEIMAGEMASK;
        ListView_InsertItem(control_, &item);
    }
    // entries_ take the sorted texts in the order in which the items were inserted, keeping index
    // i the same in both.
    entries_ = std::move(sorted);
    ::SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
    fitColumn();
    // A list that has the focus already shows it on an entry.
    if (::GetFocus() == control_) focusAnEntry();
    ::InvalidateRect(control_, nullptr, TRUE);
}

// Any index below zero or from count() up fails with err::kInvalidPropertyIndex before the control
// is asked.
void ProjectListView::checkIndex(int index) const {
    if (index < 0 || index >= count()) throw Failure(err::kInvalidPropertyIndex);
}

std::string ProjectListView::entryText(int index) const {
    checkIndex(index);
    return entries_[static_cast<std::size_t>(index)];
}

bool ProjectListView::isMarked(int index) const {
    checkIndex(index);
    // Only the checked image reads as marked; any other state image reads as unmarked.
    return ListView_GetItemState(control_, index, LVIS_STATEIMAGEMASK) == kChecked;
}

void ProjectListView::setMarked(int index, bool marked) {
    checkIndex(index);
    ListView_SetItemState(control_, index, marked ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
}

void ProjectListView::focusAnEntry() {
    // An empty list, or one where some item already has the focus, is left as it is, so the entry
    // focused last keeps it. Otherwise item 0 takes the focus and is scrolled into view.
    if (count() == 0 || ListView_GetNextItem(control_, -1, LVNI_FOCUSED) >= 0) return;
    ListView_SetItemState(control_, 0, LVIS_FOCUSED, LVIS_FOCUSED);
    ListView_EnsureVisible(control_, 0, FALSE);
}

RECT ProjectListView::textArea(int row) const {
    RECT area{};
    // LVM_GETITEMRECT reads the wanted part from the rectangle's left field; LVIR_LABEL asks for
    // the text's area.
    area.left = LVIR_LABEL;
    ::SendMessageW(control_, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&area));
    return area;
}

// Measures the text in the list's font. It fits when its width plus the 2-pixel inset on each side
// fits the label: at 96 DPI, text 150 pixels wide needs an area of at least 154.
bool ProjectListView::fitsWhole(int row) const {
    const std::wstring text = toWide(entries_[static_cast<std::size_t>(row)]);
    const RECT area = textArea(row);
    HDC dc = ::GetDC(control_);
    HGDIOBJ old = ::SelectObject(dc, fontOf(control_));
    RECT needed{0, 0, 0, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                kTextFormat | DT_CALCRECT);
    ::SelectObject(dc, old);
    ::ReleaseDC(control_, dc);
    return needed.right + 2 * scaled(2, dpi_) <= area.right - area.left;
}

void ProjectListView::draw(const DRAWITEMSTRUCT& item) const {
    const int row = static_cast<int>(item.itemID);
    if (row < 0 || row >= count()) return;
    HDC dc = item.hDC;
    const bool focused = ::GetFocus() == control_;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;

    // The box where the list's own click on the state image finds it: just
    // before the entry's icon, which this list does not have.
    RECT icon{};
    // LVIR_ICON asks for the icon's box, whose left edge is where the state image ends.
    icon.left = LVIR_ICON;
    ::SendMessageW(control_, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&icon));
    RECT text = textArea(row);
    // The part of the row left of the text is painted in the window colour. The box is drawn just
    // left of the icon's box and centred in height: a 17-pixel row with 16-pixel boxes gives an
    // offset of (17-16)/2 = 0.
    RECT before{item.rcItem.left, item.rcItem.top, text.left, item.rcItem.bottom};
    ::FillRect(dc, &before, ::GetSysColorBrush(COLOR_WINDOW));
    const int box = checkBoxes_->size();
    checkBoxes_->draw(dc, isMarked(row), icon.left - box,
                      item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - box) / 2);

    // The highlight as the system draws it: the selection colour while the
    // list has the focus, the face colour otherwise.
    const int background = !selected ? COLOR_WINDOW : focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
    const int foreground = !selected ? COLOR_WINDOWTEXT
                           : focused ? COLOR_HIGHLIGHTTEXT
                                     : COLOR_BTNTEXT;
    // The text area runs to the row's right edge, so the highlight covers the whole row.
    text.right = item.rcItem.right;
    ::FillRect(dc, &text, ::GetSysColorBrush(background));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(foreground));
    RECT words = text;
    ::InflateRect(&words, -scaled(2, dpi_), 0);
    const std::wstring caption = toWide(entries_[static_cast<std::size_t>(row)]);
    // The folders give way first, in the middle; a file name longer than
    // the whole list is cut at its end.
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &words,
                kTextFormat | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS);

    // The focus rectangle, unless the keyboard has not been used and the
    // system hides it until then.
    const auto cues = static_cast<UINT>(::SendMessageW(control_, WM_QUERYUISTATE, 0, 0));
    // The rectangle is drawn only for the focused item and only when the UI state does not hide
    // focus cues.
    if ((item.itemState & ODS_FOCUS) != 0 && (cues & UISF_HIDEFOCUS) == 0) {
        ::DrawFocusRect(dc, &text);
    }
}

bool ProjectListView::notified(NMHDR& header, LRESULT& result) {
    // When the list itself gains the focus, an entry takes it too. Every other notification goes
    // to the tooltip, which returns false for anything that is not its own.
    if (header.hwndFrom == control_ && header.code == NM_SETFOCUS) {
        focusAnEntry();
        result = 0;
        return true;
    }
    return tooltip_.notified(header, result);
}

}  // namespace morvane
