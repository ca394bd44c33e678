// Drive1 on Qt: the drive list. Shows each drive of the drive table with the
// host folder behind it; its value is the selected drive as text ("c:"). The
// user chooses a drive with Enter or a click on the dropped list, or with an
// arrow key on the closed one; moving over the dropped list chooses nothing,
// and Escape closes it as it was.
#pragma once

#include <QComboBox>
#include <string>

namespace morvane {

class DriveTable;

class DriveList : public QComboBox {
    Q_OBJECT
  public:
    explicit DriveList(QWidget* parent = nullptr);

    // Fills the list from the table and selects its start drive, without
    // reporting a change.
    void attach(const DriveTable& drives);
    // The selected drive, "c:"; empty when the table has no drive.
    std::string drive() const;
    // Selects a drive (either case) without reporting a change; false when
    // the list does not hold it.
    bool showDrive(char letter);

  signals:
    // The user chose the drive the list shows (perhaps the one it showed).
    void driveChosen();
};

}  // namespace morvane
