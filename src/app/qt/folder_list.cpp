/*
 * Draws a FolderBrowser's entries as an indented list with open or closed folder icons, and turns
 * the user's opening of an entry into a browser call. Both setPath and openEntry redraw before
 * they emit pathChanged, and they emit it only when the browser reports a change, so listeners
 * read a list that already matches. Open failures go out through openFailed and are never thrown;
 * a failing setPath throws before any redraw.
 */
#include "app/qt/folder_list.h"

#include <QKeyEvent>
#include <QStyle>

#include "platform/failure.h"

namespace morvane {

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openEntry(row(item)); });
}

void FolderList::attach(const DriveTable& drives) {
    browser_.attach(drives);
    show();
}

void FolderList::show() {
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // Updates stay off while the list is cleared and refilled, so it repaints once.
    setUpdatesEnabled(false);
    clear();
    for (const FolderEntry& e : browser_.entries()) {
        // Two spaces per level: a level-2 entry is indented by four spaces.
        const QString indent(static_cast<int>(e.level) * 2, ' ');
        addItem(
            new QListWidgetItem(e.open ? open : closed, indent + QString::fromStdString(e.text)));
    }
    if (count() > 0) setCurrentRow(static_cast<int>(browser_.currentRow()));
    setUpdatesEnabled(true);
}

void FolderList::setPath(const std::string& requested) {
    const bool changed = browser_.setPath(requested);
    show();
    if (changed) emit pathChanged();
}

std::string FolderList::entryPath(int row) const {
    // A negative row, such as currentRow gives when nothing is current, becomes the platform
    // failure rather than a huge size_t.
    if (row < 0) throw Failure(err::kInvalidPropertyIndex);
    return browser_.entryPath(static_cast<std::size_t>(row));
}

void FolderList::openEntry(int row) {
    // With no current row (-1), Enter does nothing.
    if (row < 0) return;
    const FolderBrowser::Opened opened = browser_.open(static_cast<std::size_t>(row));
    if (opened.failure) {
        emit openFailed(QString::fromStdString(*opened.failure));
        return;
    }
    show();
    if (opened.changed) emit pathChanged();
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    // Return and Enter open the highlighted entry and are accepted here instead of being passed to
    // the base list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openEntry(currentRow());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

}  // namespace morvane
