/*
 * Drives the real Form1 window on Qt for the window scenarios. The scenario runs on its own thread
 * while the test thread runs the window's event loop, and every action or reading crosses over
 * through onWindow, which blocks until the window's thread has done it, or post, which queues it
 * and returns at once. start builds the file, component, process and toolkit services over the
 * temporary drives and shows the form. run keeps events flowing until the scenario is done, then
 * releases any waiting compiler and rejects leftover boxes so the loop can quit. Boxes are found
 * as the active modal QDialog and answered through answerBox, which waits until the box is gone.
 */
#include "qt_window_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/form_description.h"
#include "app/program_end.h"
#include "app/qt/drive_list.h"
#include "app/qt/folder_list.h"
#include "app/qt/form1.h"
#include "app/qt/form_widgets.h"
#include "app/qt/project_list.h"
#include "platform/host_components.h"
#include "platform/host_files.h"
#include "platform/host_processes.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/services.h"

namespace morvane::testing {

namespace {

using namespace std::chrono_literals;
using scenarios::Control;
using scenarios::Key;
using scenarios::ShownBox;

// Folder inside drive C: holding the projects, shared by the project file helpers and by
// openProjects when it picks the row in Dir1.
constexpr const char* kProjects = "proyectos";

QString qt(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

Qt::Key qtKey(Key key) {
    switch (key.name) {
        case Key::Enter:
            return Qt::Key_Return;
        case Key::Escape:
            return Qt::Key_Escape;
        case Key::Space:
            return Qt::Key_Space;
        case Key::Tab:
            return Qt::Key_Tab;
        case Key::Up:
            return Qt::Key_Up;
        case Key::Down:
            return Qt::Key_Down;
        case Key::Letter:
            break;
    }
    // Reached only for Letter, since every other case returns; 'c' - 'a' = 2 gives Qt::Key_A + 2,
    // which is Qt::Key_C because Qt numbers the letter keys in a row.
    return static_cast<Qt::Key>(Qt::Key_A + (key.letter - 'a'));
}

QWidget* widgetOf(Form1& form, Control control) {
    // Looks the control up by name and index in the form's description, then finds the form's
    // direct child with that object name; either lookup failing gives nullptr.
    const ControlDescription* c = findControl(form1Description(), control.name, control.index);
    if (c == nullptr) return nullptr;
    return form.findChild<QWidget*>(objectNameOf(*c), Qt::FindDirectChildrenOnly);
}

// The box on screen, if any.
QDialog* shownBox() {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A modal widget that is not a QDialog, or a dialog already hidden, counts as no box.
    return box != nullptr && box->isVisible() ? box : nullptr;
}

}  // namespace

QtWindowDriver::QtWindowDriver() {
    // Created up front so that C:\proyectos exists before start shows the form and lists drive C:.
    std::filesystem::create_directories(c_ / kProjects);
    drives_.map('c', c_.path());
    drives_.map('d', d_.path());
    drives_.setStartDrive('c');
}

QtWindowDriver::~QtWindowDriver() {
    // Compilers are released first, and the form goes before the services and toolkit it was
    // handed.
    releaseCompilers();
    form_.reset();
    services_.reset();
    toolkit_.reset();
    // PATH is restored only if start saved it.
    if (oldPath_) setenv("PATH", oldPath_->c_str(), 1);
    unsetenv("MORVANE_STANDIN_LOG");
    unsetenv("MORVANE_STANDIN_WAIT_FOR");
}

void QtWindowDriver::onWindow(const std::function<void()>& work) {
    // On the window's own thread a blocking queued call would wait on itself forever, so the work
    // runs directly.
    if (QThread::currentThread() == qApp->thread()) {
        work();
        return;
    }
    // The caller blocks until the lambda has run, so capturing work by reference holds and
    // anything it writes is visible on return.
    QMetaObject::invokeMethod(
        qApp, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

void QtWindowDriver::post(std::function<void()> work) {
    // Moved into the lambda because the caller does not wait; queued calls run later in the order
    // they were posted.
    QMetaObject::invokeMethod(
        qApp, [work = std::move(work)] { work(); }, Qt::QueuedConnection);
}

void QtWindowDriver::run(void (*scenario)(scenarios::WindowDriver&)) {
    // Atomic because the scenario thread sets it and the timer on this thread reads it.
    std::atomic<bool> done{false};
    std::thread user([&] {
        scenario(*this);
        done = true;
    });
    // The window's events until the scenario is over. Then whatever it left
    // behind is closed, so that a run still going comes to its end.
    QEventLoop loop;
    QTimer watch;
    bool released = false;
    // Every 20 ms: once the scenario is done, compilers are released once, then one box is
    // rejected per tick until none is shown, and only then the loop quits. A box left open is
    // rejected on the first tick and the loop ends on the next, unless the program shows another.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!done) return;
        if (!released) {
            released = true;
            releaseCompilers();
        }
        if (QDialog* box = shownBox()) {
            box->reject();
            return;
        }
        loop.quit();
    });
    watch.start(20);
    loop.exec();
    // The loop only quits after done is set, so the join waits at most for the thread's last
    // steps.
    user.join();
}

void QtWindowDriver::writeProject(const std::string& name, const std::string& bytes) {
    writeBytes(c_ / kProjects / name, bytes);
}

std::optional<std::string> QtWindowDriver::readProject(const std::string& name) {
    const std::filesystem::path file = c_ / kProjects / name;
    // A missing file gives nullopt, kept apart from an empty project.
    if (!std::filesystem::exists(file)) return std::nullopt;
    return readBytes(file);
}

void QtWindowDriver::removeProject(const std::string& name) {
    std::filesystem::remove(c_ / kProjects / name);
}

void QtWindowDriver::start(bool compilerWaits) {
    onWindow([&] {
        const char* path = std::getenv("PATH");
        // A default search path is used when the environment has none.
        oldPath_ = path != nullptr ? path : "/usr/bin:/bin";
        setenv("PATH", (std::string(MORVANE_STANDIN_BIN) + ":" + *oldPath_).c_str(), 1);
        setenv("MORVANE_STANDIN_LOG", (compiler_ / "vb6.log").c_str(), 1);
        // The go file's path is passed only when compilerWaits; releaseCompilers is what writes
        // that file.
        if (compilerWaits) setenv("MORVANE_STANDIN_WAIT_FOR", (compiler_ / "go").c_str(), 1);

        files_ = std::make_unique<HostFileServices>(drives_);
        components_ = std::make_unique<HostComponents>(drives_);
        processes_ = std::make_unique<HostProcesses>();
        toolkit_ = std::make_unique<QtToolkit>();
        form_ = std::make_unique<Form1>(drives_);
        // Services bundles references to the objects built above, so they must exist first; the
        // form is given the bundle only afterwards.
        services_ = std::make_unique<Services>(
            Services{*files_, *components_, *processes_, *toolkit_, *form_});
        form_->setServices(*services_);
        toolkit_->setParentWindow(form_.get());
        toolkit_->setBeforeEnd(
            [this] { closeOpenFiles(*files_, HostFileServices::kMaxFileNumber); });
        // The program's end unwinds every run instead of ending this process.
        toolkit_->setEnding([] { throw ProgramEnded{}; });
        // ended_ is atomic because hasEnded reads it from the scenario thread.
        QObject::connect(form_.get(), &Form1::programEnded, [this] { ended_ = true; });
        form_->Form_Load();
        form_->show();
    });
    // Called outside onWindow because keepActive itself waits through onWindow calls.
    keepActive();
}

void QtWindowDriver::openProjects(std::size_t expected) {
    onWindow([&] {
        FolderList* dir1 = form_->Dir1;
        // Every matching row is made current in turn, so the last match is the one Enter opens.
        for (int row = 0; row < dir1->count(); ++row) {
            if (dir1->item(row)->text().trimmed() == kProjects) dir1->setCurrentRow(row);
        }
        QTest::keyClick(dir1, Qt::Key_Return);
    });
    const bool listed = scenarios::waitUntil([&] { return entries().size() == expected; }, 10s);
    ASSERT_TRUE(listed) << "List1 shows " << entries().size() << " entries";
    // Recorded only once the listing matched; a failed assertion returns before this, leaving
    // projectsFolder_ as it was.
    projectsFolder_ = folder();
}

bool QtWindowDriver::hasEnded(std::chrono::milliseconds wait) {
    scenarios::waitUntil([&] { return ended_.load(); }, wait);
    // Re-read after the wait, so an end that comes at the limit still counts.
    return ended_;
}

void QtWindowDriver::closeWindow() {
    // Posted, so the scenario does not wait for what closing starts.
    post([this] { form_->close(); });
}

void QtWindowDriver::keepActive() {
    // The offscreen platform activates every window it shows, a dropped list
    // or a box too, and none again once they close; a desktop keeps the
    // window active under a dropped list and makes it active again after a
    // box. So the window is made active again before the user's next key.
    bool activating = false;
    onWindow([&] {
        // Nothing is done once the program has ended, while the window is hidden, while a dropped
        // list or box is up, or when the window is already active.
        activating = !ended_ && form_->isVisible() &&
                     QApplication::activePopupWidget() == nullptr && shownBox() == nullptr &&
                     QApplication::activeWindow() != form_.get();
        if (activating) form_->activateWindow();
    });
    if (!activating) return;
    // Polls from the scenario thread, for up to five seconds, until the window is active.
    const bool active = scenarios::waitUntil(
        [&] {
            bool is = false;
            onWindow([&] { is = QApplication::activeWindow() == form_.get(); });
            return is;
        },
        5s);
    EXPECT_TRUE(active) << "the window did not become active again";
}

void QtWindowDriver::press(Key key) {
    keepActive();
    post([this, key] {
        // A dropped list takes the keys while it is open.
        QWidget* target = QApplication::activePopupWidget();
        // Inside a dropped list, its own focus widget gets the key, falling back to the
        // application's focus widget and then the form itself.
        if (target != nullptr && target->focusWidget() != nullptr) target = target->focusWidget();
        if (target == nullptr) target = QApplication::focusWidget();
        if (target == nullptr) target = form_.get();
        // Alt is the only modifier a scenario key carries.
        QTest::keyClick(target, qtKey(key), key.alt ? Qt::AltModifier : Qt::NoModifier);
    });
}

void QtWindowDriver::typeText(const std::string& text) {
    keepActive();
    // Text is copied into the lambda because it runs after typeText returns.
    post([text] {
        QWidget* target = QApplication::focusWidget();
        // With no focus widget the text is dropped.
        if (target == nullptr) return;
        // Key presses carrying each character, any character.
        for (const QChar c : qt(text)) {
            // Key code 0 with the character as event text, so characters that have no Qt key still
            // arrive as typed text.
            QKeyEvent pressed(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent released(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &pressed);
            QApplication::sendEvent(target, &released);
        }
    });
}

void QtWindowDriver::paste(const std::string& text) {
    keepActive();
    post([text] {
        // The clipboard is replaced before Ctrl+V is sent to the focus widget.
        QApplication::clipboard()->setText(qt(text));
        if (QWidget* target = QApplication::focusWidget()) {
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        }
    });
}

void QtWindowDriver::click(Control control) {
    post([this, control] {
        // Only buttons are clicked; any other control, or one not in the description, is ignored.
        if (auto* button = qobject_cast<QAbstractButton*>(widgetOf(*form_, control))) {
            button->click();
        }
    });
}

void QtWindowDriver::setMark(std::size_t entry, bool marked) {
    onWindow([&] {
        // An entry past the end has no item, and nothing changes.
        if (QListWidgetItem* item = form_->List1->item(static_cast<int>(entry))) {
            item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
        }
    });
}

void QtWindowDriver::settle() {
    // Returns once every call posted before it has run, since queued calls run in order.
    onWindow([] {});
}

std::optional<Control> QtWindowDriver::focused() {
    std::optional<Control> found;
    onWindow([&] {
        QWidget* focus = QApplication::focusWidget();
        // Only the form's direct children count; focus inside a box or dropped list gives nullopt.
        if (focus == nullptr || focus->parentWidget() != form_.get()) return;
        for (const ControlDescription& c : form1Description().controls) {
            if (objectNameOf(c) == focus->objectName()) found = Control{c.name, c.index};
        }
    });
    return found;
}

std::string QtWindowDriver::text(Control control) {
    std::string out;
    onWindow([&] {
        // The three kinds are tried in turn; any other widget leaves the text empty.
        QWidget* w = widgetOf(*form_, control);
        if (auto* button = qobject_cast<QAbstractButton*>(w)) out = button->text().toStdString();
        if (auto* box = qobject_cast<QLineEdit*>(w)) out = box->text().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) out = label->text().toStdString();
    });
    return out;
}

bool QtWindowDriver::isSelected(int option) {
    bool selected = false;
    onWindow([&] { selected = form_->optTipo(option); });
    return selected;
}

std::vector<std::string> QtWindowDriver::entries() {
    std::vector<std::string> out;
    onWindow([&] { out = form_->List1->entries(); });
    return out;
}

std::vector<bool> QtWindowDriver::marks() {
    std::vector<bool> out;
    onWindow([&] {
        for (int i = 0; i < form_->List1->count(); ++i) out.push_back(form_->List1->isMarked(i));
    });
    return out;
}

std::string QtWindowDriver::drive() {
    std::string out;
    onWindow([&] { out = form_->Drive1->drive(); });
    return out;
}

std::vector<std::string> QtWindowDriver::driveList() {
    std::vector<std::string> out;
    onWindow([&] {
        for (int i = 0; i < form_->Drive1->count(); ++i)
            out.push_back(form_->Drive1->itemData(i).toString().toStdString());
    });
    return out;
}

std::string QtWindowDriver::folder() {
    std::string out;
    onWindow([&] { out = form_->Dir1->path(); });
    return out;
}

std::optional<ShownBox> QtWindowDriver::waitForBox(std::chrono::milliseconds limit) {
    std::optional<ShownBox> found;
    scenarios::waitUntil(
        [&] {
            onWindow([&] {
                QDialog* box = shownBox();
                if (box == nullptr) return;
                ShownBox seen;
                seen.title = box->windowTitle().toStdString();
                if (auto* message = qobject_cast<QMessageBox*>(box)) {
                    seen.text = message->text().toStdString();
                    for (QAbstractButton* b : message->buttons())
                        seen.answers.push_back(answerCodeOfButton(message->standardButton(b)));
                    // Sorted, so the buttons' order in the box does not matter to the scenario.
                    std::sort(seen.answers.begin(), seen.answers.end());
                } else if (auto* input = qobject_cast<QInputDialog*>(box)) {
                    seen.input = true;
                    seen.text = input->labelText().toStdString();
                    // An input box is reported with these two answers whatever its buttons.
                    seen.answers = {1, 2};
                }
                found = seen;
            });
            return found.has_value();
        },
        limit);
    return found;
}

void QtWindowDriver::answerBox(const std::function<void(QDialog&)>& action) {
    // The box is taken and answered in one go: once answered, the program may
    // show its next box at once. The pointer is read on the window's thread
    // only, which ends the box as soon as it is answered.
    QPointer<QDialog> box;
    // Kept apart from box because the QPointer turns null if the box is deleted once answered.
    bool found = false;
    onWindow([&] {
        box = shownBox();
        found = box != nullptr;
        if (found) action(*box);
    });
    // A failed assertion returns from answerBox without waiting.
    ASSERT_TRUE(found) << "no box to answer";
    const bool gone = scenarios::waitUntil(
        [&] {
            bool shown = false;
            // A deleted box leaves the QPointer null and counts as gone.
            onWindow([&] { shown = box != nullptr && box->isVisible(); });
            return !shown;
        },
        10s);
    EXPECT_TRUE(gone) << "the box stayed";
}

void QtWindowDriver::answer(int code) {
    answerBox([code](QDialog& box) {
        auto* message = qobject_cast<QMessageBox*>(&box);
        if (message == nullptr) {
            ADD_FAILURE() << "the box is not a message box";
            return;
        }
        // The first button whose answer code matches is clicked; a miss only records a failure,
        // after which answerBox reports that the box stayed.
        for (QAbstractButton* b : message->buttons()) {
            if (answerCodeOfButton(message->standardButton(b)) == code) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "the box has no button for answer " << code;
    });
}

void QtWindowDriver::answerInput(const std::string& text) {
    // Captured by reference because onWindow waits for the action to run.
    answerBox([&text](QDialog& box) {
        auto* input = qobject_cast<QInputDialog*>(&box);
        if (input == nullptr) {
            ADD_FAILURE() << "the box is not the input box";
            return;
        }
        input->setTextValue(qt(text));
        input->accept();
    });
}

void QtWindowDriver::pressInBox(Key key) {
    answerBox([key](QDialog& box) {
        // The key goes to the box's focus widget, or to the box when nothing in it has focus.
        QWidget* target = box.focusWidget() != nullptr ? box.focusWidget() : &box;
        QTest::keyClick(target, qtKey(key), key.alt ? Qt::AltModifier : Qt::NoModifier);
    });
}

std::string QtWindowDriver::compilerLog() {
    // A log not yet written gives an empty string.
    std::ifstream in(compiler_ / "vb6.log");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

void QtWindowDriver::releaseCompilers() {
    // Writes the go file passed in start; writing again only rewrites it, so releasing from both
    // run and the destructor does no harm.
    std::ofstream(compiler_ / "go") << "go";
}

}  // namespace morvane::testing
