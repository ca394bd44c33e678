/*
 * Keeps a QListWidget of check-box entries in list order. addEntry places one entry by binary
 * search on listOrderKey, while replaceEntries sorts a copy once and appends. Every index-based
 * accessor goes through entryAt, which turns an out-of-range index into Failure rather than a null
 * item.
 */
#include "app/qt/project_list.h"

#include "app/list_order.h"
#include "platform/failure.h"

namespace morvane {

ProjectList::ProjectList(QWidget* parent) : QListWidget(parent) {
    // Every row has the same height: layout stays linear for long lists.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QListWidgetItem* ProjectList::newEntry(const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

void ProjectList::addEntry(const std::string& text) {
    // Binary search for the first entry that sorts after the new one.
    const std::string key = listOrderKey(text);
    int low = 0, high = count();
    // Upper-bound search over keys a, b, b, c with a new key b: low becomes 3, mid becomes 3, and
    // the loop ends at 3. The new entry goes after the equal keys, so equal entries keep their
    // insertion order.
    while (low < high) {
        const int mid = (low + high) / 2;
        // Each probe recomputes the stored entry's key, so one insertion costs log n key
        // computations.
        if (key < listOrderKey(item(mid)->text().toStdString())) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    insertItem(low, newEntry(QString::fromStdString(text)));
}

void ProjectList::replaceEntries(const std::vector<std::string>& texts) {
    std::vector<std::string> sorted = texts;
    sortInListOrder(sorted);

    // Painting is off while the list is cleared and refilled, so it repaints once. clear() also
    // drops every mark.
    setUpdatesEnabled(false);
    clear();
    for (const std::string& t : sorted) addItem(newEntry(QString::fromStdString(t)));
    setUpdatesEnabled(true);
}

QListWidgetItem* ProjectList::entryAt(int index) const {
    // QListWidget::item gives null past the end, so the range is checked here first.
    if (index < 0 || index >= count()) throw Failure(err::kInvalidPropertyIndex);
    return item(index);
}

std::string ProjectList::entryText(int index) const {
    return entryAt(index)->text().toStdString();
}

bool ProjectList::isMarked(int index) const {
    return entryAt(index)->checkState() == Qt::Checked;
}

void ProjectList::setMarked(int index, bool marked) {
    entryAt(index)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::string> ProjectList::entries() const {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) out.push_back(item(i)->text().toStdString());
    return out;
}

}  // namespace morvane
