// The program that the cancel test starts (see cancel_child.h).
#include "cancel_child.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "platform/drive_table.h"
#include "platform/host_components.h"
#include "platform/host_files.h"
#include "platform/host_processes.h"
#include "run/controller.h"
#include "support/scripted_window.h"

namespace morvane::testing {
namespace {

// Ends the program for real, first writing what the window shows to the
// report file.
class EndingToolkit : public ScriptedToolkit {
  public:
    EndingToolkit(std::string reportFile, const ScriptedForm& form)
        : report_(std::move(reportFile)), form_(form) {}
    // The report is written in its own block so that the stream is flushed and closed before
    // std::_Exit, which runs no destructors and flushes no C++ streams.
    [[noreturn]] void endProgram() override {
        {
            std::ofstream report(report_, std::ios::binary | std::ios::trunc);
            report << form_.detalle << '\n'
                   << form_.caption << '\n'
                   << boxes.size() << '\n'
                   << doEventsCalls << '\n';
        }
        // The distinct exit code tells the test that the cancel ended the program, rather than
        // CmdOK_Click returning, which would give kRunReturned.
        std::_Exit(kEndedByCancel);
    }

  private:
    std::string report_;
    // This is a reference: the form must outlive the toolkit, which runAndCancel ensures by
    // declaring the form first.
    const ScriptedForm& form_;
};

int runAndCancel(const std::string& driveFolder, const std::string& reportFile) {
    DriveTable drives;
    drives.map('c', driveFolder);
    drives.setStartDrive('c');
    HostFileServices files{drives};
    HostComponents components{drives};
    HostProcesses processes;
    ScriptedForm form;
    EndingToolkit toolkit{reportFile, form};
    Services sv{files, components, processes, toolkit, form};
    form.opcion = 2;
    form.add(R"(C:\Proyectos\Compras.vbp)", true);
    form.add(R"(C:\Proyectos\Ventas.vbp)", true);
    // When doEventsCalls reads 2, the hook presses CmdOK again, re-entering CmdOK_Click while the
    // first click is still waiting.
    toolkit.onDoEvents = [&] {
        if (toolkit.doEventsCalls == 2) CmdOK_Click(sv);
    };
    // Exceptions are swallowed, so reaching the return means only that the run came back instead
    // of being ended.
    try {
        CmdOK_Click(sv);
    } catch (...) {
    }
    return kRunReturned;
}

}  // namespace
}  // namespace morvane::testing

int main(int argc, char** argv) {
    if (argc != 3) return morvane::testing::kBadArguments;
    return morvane::testing::runAndCancel(argv[1], argv[2]);
}
