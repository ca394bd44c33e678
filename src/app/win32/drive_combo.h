// Drive1 on Win32: a drop-down list of the machine's drives, each captioned
// as Windows programs show a drive ("c: [ETIQUETA]"); its value is the
// selected drive as text ("c:"). The drives are read at start and again each
// time the list drops down, so a drive plugged in later appears and one
// taken away goes (the selected one stays until another is chosen). No drive
// can hold the window: one whose label does not come quickly is shown
// without it.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/win/drive_caption.h"

namespace morvane {

class DriveTable;

class DriveCombo {
  public:
    // How long the list waits for the drives' labels, all together.
    static constexpr std::chrono::milliseconds kLabelWait{300};

    // Takes over a combo box made by the window, fills it with the table's
    // drives and selects the start drive, without reporting a change. A
    // drive found later is added to the table, at its root folder.
    void attach(HWND control, DriveTable& drives);
    HWND handle() const { return control_; }

    // Reads the machine's drives and their captions again, keeping the
    // selection, without reporting a change.
    void refresh();

    std::string drive() const;  // empty when there is no drive
    // Selects a drive (either case) without reporting a change; false when
    // the list does not hold it.
    bool showDrive(char letter);

  private:
    void fill(std::vector<char> letters);

    HWND control_ = nullptr;
    DriveTable* drives_ = nullptr;
    DriveCaptions captions_;
    std::vector<char> letters_;  // in the list's order
};

}  // namespace morvane
