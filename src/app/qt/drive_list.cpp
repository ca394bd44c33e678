/*
 * Fills a combo box from the drive table: each item shows the drive and its host folder and
 * carries "x:" as its data. Every selection the program makes runs under a signal blocker, so only
 * the user's activation reaches driveChosen.
 */
#include "app/qt/drive_list.h"

#include <QSignalBlocker>
#include <cctype>

#include "platform/drive_table.h"

namespace morvane {

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    // activated is emitted on the user's choice even when the index stays the same, so choosing
    // the shown drive again is reported too.
    connect(this, &QComboBox::activated, this, [this](int) { emit driveChosen(); });
}

void DriveList::attach(const DriveTable& drives) {
    const QSignalBlocker quiet(this);
    clear();
    for (char letter : drives.letters()) {
        const QString value = QString("%1:").arg(QChar(letter));
        addItem(QString("%1 [%2]").arg(value,
                                       QString::fromStdString(drives.hostFolder(letter).string())),
                value);
    }
    showDrive(drives.startDrive());
}

std::string DriveList::drive() const {
    return currentData().toString().toStdString();
}

bool DriveList::showDrive(char letter) {
    // The letter is lowered so that both 'C' and 'c' look for the item whose data is "c:".
    const QString value = QString("%1:").arg(
        QChar(static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))));
    const int index = findData(value);
    if (index < 0) return false;
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
    return true;
}

}  // namespace morvane
