// List1 on Win32: a list view in report mode with a check box on every
// entry and no column header. Entries stay in list order (list_order.h); an
// entry is marked exactly when its box is checked. Space and a click on the
// box mark an entry, a click on the text only highlights it.
//
// The list draws its entries itself (owner-drawn): its one column always
// fills its width, so it never scrolls sideways; a path too long for it is
// shortened in the middle ("C:\Proyectos\...\Ventas.vbp") and shown whole in
// a tooltip over the entry. When the list takes the focus, its first entry
// (or the one that had it last) takes the focus too, with the focus
// rectangle, so that Space marks it at once. The check boxes are made for
// the DPI and the system's look, and made again when either changes.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/win32/check_box_images.h"
#include "app/win32/whole_text_tooltip.h"

namespace morvane {

class ProjectListView {
  public:
    ProjectListView() = default;
    ProjectListView(const ProjectListView&) = delete;
    ProjectListView& operator=(const ProjectListView&) = delete;

    // Takes over a list view control made by the window with the
    // LVS_OWNERDRAWFIXED style; its notifications and those of its tooltip
    // go to the window.
    void attach(HWND control);
    HWND handle() const { return control_; }

    void clear();
    // Every entry replaced by these, unmarked, sorted in one go.
    void replaceEntries(const std::vector<std::string>& texts);

    int count() const { return static_cast<int>(entries_.size()); }
    std::string entryText(int index) const;  // Failure 381 past the end
    bool isMarked(int index) const;          // Failure 381 past the end
    void setMarked(int index, bool marked);  // Failure 381 past the end

    // Check boxes made for a DPI. Called before the window gives the list
    // its size at that DPI: a new size makes an owner-drawn list ask its row
    // height again (rowHeight), which must then find the check boxes' size.
    void setDpi(int dpi);
    // After the window gave the list its font and size: the column and the
    // tooltip follow them.
    void placed();
    // After a change of the system's colours or visual style.
    void lookChanged();

    // The window's WM_MEASUREITEM and WM_DRAWITEM for this list.
    int rowHeight() const;
    void draw(const DRAWITEMSTRUCT& item) const;
    // The window's WM_NOTIFY from this list or its tooltip; true when it
    // was handled, with the message's result in `result`.
    bool notified(NMHDR& header, LRESULT& result);

  private:
    void checkIndex(int index) const;
    // The one column as wide as the client area, which changes when the
    // vertical scroll bar comes or goes.
    void fitColumn();
    void focusAnEntry();
    void makeCheckBoxes();
    // The text area of an entry, in the list's client coordinates.
    RECT textArea(int row) const;
    bool fitsWhole(int row) const;

    HWND control_ = nullptr;
    std::vector<std::string> entries_;  // the list's texts, in its order
    std::unique_ptr<CheckBoxImages> checkBoxes_;
    int dpi_ = 96;
    WholeTextTooltip tooltip_;
};

}  // namespace morvane
