// Morvane on Windows: the window over the Windows host's files, processes
// and the Win32 toolkit.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <exception>

#include "app/program_end.h"
#include "app/win32/form1_window.h"
#include "platform/drive_table.h"
#include "platform/host_components.h"
#include "platform/host_files.h"
#include "platform/host_processes.h"
#include "platform/services.h"
#include "platform/win/wide.h"
#include "platform/win32/dpi.h"
#include "platform/win32/system_libraries.h"
#include "platform/win32/win32_toolkit.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    using namespace morvane;
    // This runs before any other setup in the program.
    loadLibrariesFromSystemFolderOnly();
    // This local is built before everything else in wWinMain and destroyed after it, so the
    // apartment outlasts the form and the services.
    const ComApartment com;
    enableDpiAwareness();
    // The standard and list view control classes are registered before create() makes the form's
    // controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);

    // A std::exception thrown by the setup or by the message loop is shown in a message box with
    // the program's title, and the program exits with 1.
    try {
        DriveTable drives = DriveTable::fromHost();
        HostFileServices files(drives);
        HostComponents components(drives);
        HostProcesses processes;
        Win32Toolkit toolkit;
        // The form keeps a reference to drives, which is declared earlier and so outlives it.
        Win32Form1 form(drives);
        form.create();

        Services services{files, components, processes, toolkit, form};
        // The services are given before Form_Load(), which reaches them through the form's logic.
        form.setServices(services);
        toolkit.setMainWindow(form.handle());
        // Every message in the loop goes first to the form, and true means the form handled it.
        toolkit.setMessageFilter([&form](MSG& message) { return form.filterMessage(message); });
        // Before the program ends, files left open under numbers up to kMaxFileNumber are closed.
        toolkit.setBeforeEnd([&files] { closeOpenFiles(files, HostFileServices::kMaxFileNumber); });

        // The load runs while the window is still hidden, so the window appears already filled.
        form.Form_Load();
        form.show(showCommand);
        // The message loop's result becomes the program's exit code.
        return toolkit.runMessageLoop();
    } catch (const std::exception& e) {
        ::MessageBoxW(nullptr, toWide(e.what()).c_str(),
                      toWide(Win32Toolkit::kApplicationTitle).c_str(), MB_OK | MB_ICONHAND);
        return 1;
    }
}
