// A tooltip over a list view that shows an entry's whole text where the list
// shows it cut, placed over the entry's own text, as Windows shows a cut
// label whole. The list says, for each entry, its whole text (empty where
// nothing is cut) and where its text stands.
#pragma once

// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <functional>
#include <string>

namespace morvane {

class WholeTextTooltip {
  public:
    struct Entry {
        std::wstring wholeText;  // empty when the entry shows all of it
        RECT textArea;           // in the list's client coordinates
    };

    WholeTextTooltip() = default;
    ~WholeTextTooltip();
    WholeTextTooltip(const WholeTextTooltip&) = delete;
    WholeTextTooltip& operator=(const WholeTextTooltip&) = delete;

    // Watches `list`; the tooltip's notifications go to the list's window,
    // which hands them to notified().
    void attach(HWND list, std::function<Entry(int row)> entry);
    // After the list's font changed.
    void fontChanged();
    // The window's WM_NOTIFY; true when it was the tooltip's.
    bool notified(NMHDR& header, LRESULT& result);

  private:
    void mouseMoved(POINT client);
    static LRESULT CALLBACK listProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

    HWND list_ = nullptr;
    HWND tooltip_ = nullptr;
    WNDPROC listProc_ = nullptr;  // the list view's own procedure
    std::function<Entry(int row)> entry_;
    int row_ = -1;        // the entry under the mouse
    std::wstring shown_;  // what the tooltip shows now
};

}  // namespace morvane
