/*
 * Keeps a Win32 combo box of drives in step with letters_, so that combo entry i is the drive
 * letters_[i]. attach fills it from the DriveTable and selects the start drive. refresh rereads
 * the machine's drives, adds any new letter to the table and refills, then selects the previous
 * drive again.
 */
#include "app/win32/drive_combo.h"

#include <algorithm>
#include <cctype>

#include "platform/drive_table.h"
#include "platform/win/drive_caption.h"
#include "platform/win/wide.h"

namespace morvane {

namespace {

char lower(char letter) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

// The letters of the machine's drives now, lower case, in order.
std::vector<char> machineDrives() {
    std::vector<char> letters;
    const DWORD present = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit i of the mask is drive 'a'+i; a mask of 0b1100 gives c and d.
        if ((present & (1u << i)) != 0) letters.push_back(static_cast<char>('a' + i));
    }
    return letters;
}

}  // namespace

void DriveCombo::attach(HWND control, DriveTable& drives) {
    control_ = control;
    drives_ = &drives;
    fill(drives.letters());
    showDrive(drives.startDrive());
}

void DriveCombo::refresh() {
    std::vector<char> letters = machineDrives();
    const std::string selected = drive();
    // A selected drive that has gone stays in the list, sorted back into place, so the selection
    // survives the refill.
    if (!selected.empty() &&
        std::find(letters.begin(), letters.end(), selected[0]) == letters.end()) {
        letters.push_back(selected[0]);
        std::sort(letters.begin(), letters.end());
    }
    for (const char letter : letters) {
        if (drives_->hasDrive(letter)) continue;
        const auto upper = static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(letter)));
        // A letter the table lacks is mapped to its root, so 'e' maps to L"E:\\".
        drives_->map(letter, std::wstring{upper, L':', L'\\'});
    }
    fill(letters);
    if (!selected.empty()) showDrive(selected[0]);
}

void DriveCombo::fill(std::vector<char> letters) {
    // Captions are computed before the combo is emptied.
    const std::vector<std::string> captions = captions_.of(letters, kLabelWait);
    ::SendMessageW(control_, CB_RESETCONTENT, 0, 0);
    for (const std::string& caption : captions) {
        const std::wstring text = toWide(caption);
        ::SendMessageW(control_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    letters_ = std::move(letters);
}

std::string DriveCombo::drive() const {
    const LRESULT index = ::SendMessageW(control_, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when nothing is selected; that case returns an empty
    // string.
    if (index < 0 || static_cast<std::size_t>(index) >= letters_.size()) return {};
    return {letters_[static_cast<std::size_t>(index)], ':'};
}

bool DriveCombo::showDrive(char letter) {
    // letters_ holds lower case, so 'C' and 'c' find the same entry; an unknown letter changes
    // nothing and returns false.
    const auto it = std::find(letters_.begin(), letters_.end(), lower(letter));
    if (it == letters_.end()) return false;
    // CB_SETCURSEL sends no CBN_SELCHANGE: no change is reported.
    ::SendMessageW(control_, CB_SETCURSEL, static_cast<WPARAM>(it - letters_.begin()), 0);
    return true;
}

}  // namespace morvane
