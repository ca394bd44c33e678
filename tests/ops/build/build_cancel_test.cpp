// A press of CmdOK while a build waits cancels: the nested call writes "El
// proceso fue Cancelado" and ends the program. The run happens in a program
// of its own, build_cancel_child, whose end is a real one, so that what
// outlives it can be seen from outside: the compiler it started runs on, and
// no later project was started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cancel_child.h"
#include "platform/host_processes.h"
#include "stand_in.h"
#include "support/temp_drive.h"

namespace morvane {
namespace {

std::string quoted(const std::filesystem::path& path) {
    return "\"" + testing::pathText(path) + "\"";
}

// Starts the program that runs the build and cancels it, and gives its exit
// code once it has ended, or 259 when it has not ended within a minute.
std::uint32_t runCancellingProgram(const std::filesystem::path& driveFolder,
                                   const std::filesystem::path& report) {
    const std::filesystem::path program =
        std::filesystem::path(MORVANE_CANCEL_CHILD).make_preferred();
    HostProcesses processes;
    const double id =
        processes.Shell(quoted(program) + " " + quoted(driveFolder) + " " + quoted(report), 1);
    const ProcessHandle h =
        processes.OpenProcess(kProcessQueryInformation, false, static_cast<std::uint32_t>(id));
    if (h == 0) return kStillActive;
    std::uint32_t code = kStillActive;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (processes.GetExitCodeProcess(h, code) && code == kStillActive &&
           std::chrono::steady_clock::now() < deadline) {
        processes.Sleep(10);
    }
    processes.CloseHandle(h);
    return code;
}

TEST(BuilderCancel, APressDuringTheWaitEndsTheProgramAndTheCompilerRunsOn) {
    testing::TempFolder tmp;
    testing::TempDrive drive;
    testing::StandIn standIn{tmp.path()};
    standIn.set("MORVANE_STANDIN_FOREVER", "1");

    const std::filesystem::path report = tmp / "report";
    const std::uint32_t ended = runCancellingProgram(drive.root(), report);

    // The program ended inside the nested call, in the second pass of the wait.
    ASSERT_EQ(ended, static_cast<std::uint32_t>(testing::kEndedByCancel));
    EXPECT_EQ(testing::readBytes(report), "El proceso fue Cancelado\n&CANCELAR\n0\n2\n");

    // Only the first project was started; its compiler runs on by itself. It
    // writes its record by itself: give it the time to.
    for (int i = 0; i < 1000 && standIn.starts().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto starts = standIn.starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].args, (std::vector<std::string>{"/m", R"(C:\Proyectos\Compras.vbp)"}));
    const pid_t compiler = starts[0].pid;
#ifndef _WIN32
    // In a session of its own, so that the end of the program's does not reach it.
    EXPECT_EQ(starts[0].sid, compiler);
#endif
    EXPECT_TRUE(testing::isAlive(compiler));

    ASSERT_TRUE(testing::endProcess(compiler));
    // On Linux its new parent reaps it; wait a little for that, and on
    // Windows for its end, so that nothing is left behind.
    for (int i = 0; i < 200 && testing::isAlive(compiler); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(testing::isAlive(compiler));
}

}  // namespace
}  // namespace morvane
