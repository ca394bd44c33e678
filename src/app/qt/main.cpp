// Morvane: the window over the host's files, processes and Qt.
#include <QApplication>
#include <QLocale>
#include <cstdio>

#include "app/program_end.h"
#include "app/qt/display_check.h"
#include "app/qt/form1.h"
#include "platform/drive_table.h"
#include "platform/host_components.h"
#include "platform/host_files.h"
#include "platform/host_processes.h"
#include "platform/qt/qt_standard_icons.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/qt/qt_translations.h"
#include "platform/services.h"

int main(int argc, char** argv) {
    using namespace morvane;
    // Checked before QApplication is made, so a missing display ends with the message on stderr
    // and exit code 1.
    if (!hasDisplay()) {
        std::fputs(noDisplayMessage().c_str(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    auto* style = new CachedIconsStyle;  // the application owns it
    QApplication::setStyle(style);
    QApplication::setApplicationName(QtToolkit::kApplicationTitle);
    installQtTranslations(app, QLocale::system());

    DriveTable drives = DriveTable::fromHost();
    HostFileServices files(drives);
    HostComponents components(drives);
    HostProcesses processes;
    QtToolkit toolkit;
    Form1 form(drives);
    QApplication::setWindowIcon(form.windowIcon());

    // Services holds references to these locals, which all live in main's scope until app.exec()
    // returns.
    Services services{files, components, processes, toolkit, form};
    // Done before Form_Load and show, because the window stays inert until it has its services.
    form.setServices(services);
    toolkit.setParentWindow(&form);
    // Captures files by reference; it closes every file number up to kMaxFileNumber before the
    // program ends.
    toolkit.setBeforeEnd([&files] { closeOpenFiles(files, HostFileServices::kMaxFileNumber); });

    form.Form_Load();
    form.show();
    // The boxes are made ready while the user reads the window.
    afterFirstPaint(form, [style, &toolkit] {
        style->prepareBoxIcons();
        toolkit.prepareBoxes();
    });
    return app.exec();
}
