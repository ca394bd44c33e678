// Dir1 on Qt: a list that draws the entries of its FolderBrowser (the
// folders of its path from the drive's root down, open, then the current
// folder's sub-folders, closed), indented by their level. Opening an entry
// (double-click, or Enter on the highlighted entry) makes it the path; a
// single click only highlights it. Every change of the path, by the user or
// by the program, is reported.
#pragma once

#include <QListWidget>
#include <string>

#include "app/folder_browser.h"

namespace morvane {

class DriveTable;

class FolderList : public QListWidget {
    Q_OBJECT
  public:
    explicit FolderList(QWidget* parent = nullptr);

    // Shows the start drive's current folder, without reporting a change.
    void attach(const DriveTable& drives);

    // The current folder as a program path: "C:\" or "C:\Proyectos\Ventas".
    std::string path() const { return browser_.path(); }
    // The drive of the path, lower case; 0 before attach.
    char drive() const { return browser_.drive(); }

    // As FormControls::setFolderPath: reports a change when the path differs
    // from the one before; throws the platform's Failure and then keeps the
    // path and entries it had.
    void setPath(const std::string& path);

    // The folder that entry `row` stands for.
    std::string entryPath(int row) const;
    // Opens entry `row` as the user does. A failure is reported through
    // openFailed, never thrown.
    void openEntry(int row);

  signals:
    void pathChanged();
    void openFailed(const QString& description);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void show();

    FolderBrowser browser_;
};

}  // namespace morvane
