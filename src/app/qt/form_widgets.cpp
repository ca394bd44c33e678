/*
 * Builds a window's Qt widgets from its stored description. buildWidgets fixes the window at the
 * description's client size at kStandardDpi and sets its font, then makes each control through
 * widgetFor, names it with objectNameOf and places it. Only after every control exists does it
 * chain the tab order, finding each widget again by its object name among the window's direct
 * children, so those names must be unique there.
 */
#include "app/qt/form_widgets.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <limits>
#include <stdexcept>
#include <string>

#include "app/centering.h"
#include "app/qt/drive_list.h"
#include "app/qt/folder_list.h"
#include "app/qt/project_list.h"

namespace morvane {

namespace {

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Only what the description sets: a weight or slant left unset is inherited.
QFont fontOf(const FontDescription& f) {
    QFont font;
    font.setFamilies({text(f.family)});
    font.setPointSize(f.points);
    if (f.bold) font.setBold(true);
    if (f.italic) font.setItalic(true);
    return font;
}

QWidget* widgetFor(const ControlDescription& c, QWidget* parent) {
    const ControlSettings& s = c.settings;
    switch (c.kind) {
        case ControlKind::CommandButton: {
            auto* button = new QPushButton(parent);
            button->setAutoDefault(false);  // no default button: Enter presses none
            button->setText(text(c.caption));
            return button;
        }
        case ControlKind::OptionButton: {
            auto* option = new QRadioButton(parent);
            option->setChecked(s.selected);
            option->setText(text(c.caption));
            return option;
        }
        case ControlKind::TextBox: {
            auto* box = new QLineEdit(parent);
            // QLineEdit caps text at 32767 characters by default, so the no-limit setting becomes
            // the largest int instead.
            box->setMaxLength(s.maxLength == kNoLengthLimit ? std::numeric_limits<int>::max()
                                                            : s.maxLength);
            if (!c.caption.empty()) box->setText(text(c.caption));
            return box;
        }
        case ControlKind::DriveList:
            return new DriveList(parent);
        case ControlKind::FolderList:
            return new FolderList(parent);
        // A list box that is not both sorted and check-boxed throws logic_error rather than
        // getting some other kind of list.
        case ControlKind::ListBox:
            // The project list is the only list box Qt has here.
            if (!s.sorted || !s.checkBoxes)
                throw std::logic_error("no Qt list box for " + std::string(c.name));
            return new ProjectList(parent);
        case ControlKind::Label: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);  // paths may hold '<' or '&'
            if (s.alignment == TextAlignment::Center) label->setAlignment(Qt::AlignCenter);
            if (s.wraps) label->setWordWrap(true);
            label->setText(text(c.caption));
            return label;
        }
    }
    // Reached only when c.kind holds a value that none of the cases above handles.
    throw std::logic_error("unknown kind of control " + std::string(c.name));
}

}  // namespace

QString objectNameOf(const ControlDescription& control) {
    QString name = text(control.name);
    // A negative index marks a control outside any array and keeps the bare name; index 0 of
    // Label1 becomes "Label1_0".
    if (control.index >= 0) name += QStringLiteral("_%1").arg(control.index);
    return name;
}

void buildWidgets(QWidget& window, const WindowDescription& description) {
    window.setObjectName(text(description.name));
    const PixelSize client = clientPixels(description, kStandardDpi);
    window.resize(client.width, client.height);
    // Minimum and maximum equal to the size, so the window cannot be resized.
    window.setMinimumSize(client.width, client.height);
    window.setMaximumSize(client.width, client.height);
    window.setFont(fontOf(description.font));

    for (const ControlDescription& c : description.controls) {
        QWidget* widget = widgetFor(c, &window);
        widget->setObjectName(objectNameOf(c));
        const PixelRect r = pixelsOf(c, kStandardDpi);
        widget->setGeometry(r.left, r.top, r.width, r.height);
        // A control's own font replaces the window font only where the description sets one;
        // otherwise the child inherits it.
        if (c.settings.font) widget->setFont(fontOf(*c.settings.font));
    }

    const auto order = tabOrder(description);
    // Each step links two neighbours in the order, so an order of fewer than two controls sets
    // nothing; with three controls, A, B and C, the steps link A to B, then B to C.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(
            window.findChild<QWidget*>(objectNameOf(*order[i - 1]), Qt::FindDirectChildrenOnly),
            window.findChild<QWidget*>(objectNameOf(*order[i]), Qt::FindDirectChildrenOnly));
    }
    window.setWindowTitle(text(description.caption));
}

}  // namespace morvane
