// The host's process services against real processes: the stand-in compiler
// is found on PATH and started directly with its arguments untouched, without
// the program's open files (and on Linux in a session of its own); the exit
// code reads 259 while it runs and its end afterwards; an ended child leaves
// nothing behind (on Linux it is reaped, on Windows every handle to it is
// closed).
#include "platform/host_processes.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "stand_in.h"
#include "support/temp_drive.h"

namespace morvane {
namespace {

using testing::StandIn;
using testing::TempFolder;

// Reads the exit code until it is no longer 259, for at most ten seconds.
std::uint32_t exitCodeOnceEnded(HostProcesses& hp, ProcessHandle h) {
    std::uint32_t code = kStillActive;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (hp.GetExitCodeProcess(h, code) && code == kStillActive &&
           std::chrono::steady_clock::now() < deadline) {
        hp.Sleep(5);
    }
    return code;
}

void release(const StandIn& standIn) {
    std::ofstream(standIn.releaseFile()).put('\n');
}

// The stand-in's file name as the program search looks for it.
#ifdef _WIN32
const char* const kProgramFile = "vb6.exe";
#else
const char* const kProgramFile = "vb6";
#endif

#ifdef _WIN32

// A handle of ours on a file, made inheritable, which a started program must
// not receive. Once ours is closed, the file can be opened without sharing
// only when no other handle to it is open anywhere.
class HandleOfOurs {
  public:
    explicit HandleOfOurs(std::filesystem::path file) : file_(std::move(file)) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        h_ = ::CreateFileW(file_.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inheritable,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~HandleOfOurs() { close(); }
    HandleOfOurs(const HandleOfOurs&) = delete;
    HandleOfOurs& operator=(const HandleOfOurs&) = delete;

    bool isOpen() const { return h_ != INVALID_HANDLE_VALUE; }
    void close() {
        if (isOpen()) ::CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }
    // Closes ours; then whether the file opens without sharing, with the
    // error when it does not.
    std::string heldElsewhereAfterClosing() {
        close();
        const HANDLE alone = ::CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (alone == INVALID_HANDLE_VALUE)
            return "held elsewhere, error " + std::to_string(::GetLastError());
        ::CloseHandle(alone);
        return "";
    }

  private:
    std::filesystem::path file_;
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

#else

std::vector<int> openDescriptors(pid_t pid) {
    std::vector<int> fds;
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        fds.push_back(std::stoi(e.path().filename().string()));
    }
    return fds;
}

#endif

class HostProcessesTest : public ::testing::Test {
  protected:
    TempFolder tmp;
    StandIn standIn{tmp.path()};
};

TEST_F(HostProcessesTest, StartsTheProgramOnPathDirectlyWithItsArgumentsUntouched) {
    // A descriptor of ours that a started program must not receive.
#ifdef _WIN32
    HandleOfOurs ours(tmp / "ours");
    ASSERT_TRUE(ours.isOpen());
#else
    const int ours = ::open((tmp / "ours").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(ours, 0);
#endif

    HostProcesses hp;
    const std::string path = R"(C:\Proyectos Viejos\$HOME;x|y&z'q'*`id`.vbp)";
    const pid_t pid = static_cast<pid_t>(hp.Shell("vb6 /m " + path, 6));
    const ProcessHandle h = hp.OpenProcess(kProcessQueryInformation, false, pid);
    ASSERT_NE(h, 0);

    std::uint32_t code = 0;
    EXPECT_TRUE(hp.GetExitCodeProcess(h, code));
    EXPECT_EQ(code, kStillActive);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
#ifdef _WIN32
    // Wait for the stand-in's record; it runs on until released.
    while (standIn.starts().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ours.heldElsewhereAfterClosing(), "");
#else
    // Wait for the stand-in's record, then for it to hold only its standard streams.
    std::vector<int> fds;
    while (std::chrono::steady_clock::now() < deadline) {
        fds = openDescriptors(pid);
        if (!standIn.starts().empty() && fds == std::vector<int>{0, 1, 2}) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(fds, (std::vector<int>{0, 1, 2}));
    ::close(ours);
#endif

    release(standIn);
    EXPECT_EQ(exitCodeOnceEnded(hp, h), 0u);
    hp.CloseHandle(h);

    const auto starts = standIn.starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].pid, pid);
    EXPECT_EQ(starts[0].args, (std::vector<std::string>{"/m", R"(C:\Proyectos)",
                                                        R"(Viejos\$HOME;x|y&z'q'*`id`.vbp)"}));
    // No working folder of its own: the program's.
    EXPECT_EQ(starts[0].cwd, testing::pathText(std::filesystem::current_path()));
#ifdef _WIN32
    // One command line, exactly as given: no shell, no quotes added.
    EXPECT_EQ(starts[0].commandLine, "vb6 /m " + path);
    // Windows has no sessions; that the program runs on without its starter
    // is AStartedProgramRunsOnWhenTheServicesGo and the cancel test.
#else
    // A session of its own, so that it runs on when the program ends.
    EXPECT_EQ(starts[0].sid, pid);
#endif
}

struct EndCase {
    const char* name;
    const char* variable;
    const char* value;
    std::uint32_t code;
};

class HostProcessesEnd : public HostProcessesTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HostProcessesEnd, ReadsStillActiveThenTheEndAndReapsTheChild) {
    standIn.set(GetParam().variable, GetParam().value);
    HostProcesses hp;
    const pid_t pid = static_cast<pid_t>(hp.Shell("vb6 /m x", 6));
    const ProcessHandle h = hp.OpenProcess(kProcessQueryInformation, false, pid);
    ASSERT_NE(h, 0);
    std::uint32_t code = 0;
    EXPECT_TRUE(hp.GetExitCodeProcess(h, code));
    EXPECT_EQ(code, kStillActive);

    release(standIn);
    testing::awaitEnd(pid);
    EXPECT_TRUE(hp.GetExitCodeProcess(h, code));
    EXPECT_EQ(code, GetParam().code);
#ifndef _WIN32
    // Reaped at the read that saw the end: no zombie waits for the handle's
    // release. (On Windows the open handle keeps the ended process's object,
    // as Windows' own handles do; it goes with the last handle, below.)
    EXPECT_TRUE(testing::isReaped(pid));
#endif
    // The end is kept for every later read of the handle.
    code = 1234;
    EXPECT_TRUE(hp.GetExitCodeProcess(h, code));
    EXPECT_EQ(code, GetParam().code);

    EXPECT_TRUE(hp.CloseHandle(h));
    // Nothing of the ended process is left once its handle is closed.
    EXPECT_TRUE(testing::isReaped(pid));
    EXPECT_FALSE(hp.CloseHandle(h));
    code = 1234;
    EXPECT_FALSE(hp.GetExitCodeProcess(h, code));
    EXPECT_EQ(code, 1234u);
}

const EndCase kEnds[] = {
    {"Success", "MORVANE_STANDIN_EXIT", "0", 0},
    {"Failure", "MORVANE_STANDIN_EXIT", "3", 3},
    {"HighestStatus", "MORVANE_STANDIN_EXIT", "255", 255},
#ifdef _WIN32
    // A Windows exit code has 32 bits, and is read whole: the code of a
    // program that crashed, and of one interrupted by Ctrl+C. (A program
    // cannot die of a signal here.)
    {"Crashed", "MORVANE_STANDIN_EXIT", "3221225477", 0xC0000005},
    {"Interrupted", "MORVANE_STANDIN_EXIT", "3221225786", 0xC000013A},
#else
    {"Terminated", "MORVANE_STANDIN_SIGNAL", "15", kSignalExitCode},
    {"Killed", "MORVANE_STANDIN_SIGNAL", "9", kSignalExitCode},
    {"Aborted", "MORVANE_STANDIN_SIGNAL", "6", kSignalExitCode},
#endif
};

INSTANTIATE_TEST_SUITE_P(Ends, HostProcessesEnd, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HostProcessesTest, AProgramThatCannotBeStartedFailsWithItsNumberAndDescription) {
    const auto notRunnable = tmp / "not-runnable";
#ifdef _WIN32
    // Windows has no executable bit. What cannot be run is a program that
    // another program holds open without sharing (one that is being written,
    // say). A file that holds no program would be refused by Windows too,
    // but Wine starts any file named .exe (measured), so it is not shown here.
    std::filesystem::create_directories(notRunnable);
    std::filesystem::copy_file(std::filesystem::path(testing::standInFolder()) / kProgramFile,
                               notRunnable / kProgramFile);
    const HANDLE held =
        ::CreateFileW((notRunnable / kProgramFile).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const char* const notRunnableCase = "a program held open by another";
#else
    testing::writeBytes(notRunnable / kProgramFile, "#!/bin/sh\n");
    ::chmod((notRunnable / kProgramFile).c_str(), 0644);
    const char* const notRunnableCase = "a file that may not be run";
#endif
    std::filesystem::create_directories(tmp / "folder-named-vb6" / kProgramFile);

    HostProcesses hp;
    for (const auto& [what, folder, line, number, description] :
         std::vector<std::tuple<const char*, std::filesystem::path, std::string, int, const char*>>{
             {"nothing on PATH", tmp / "empty", "vb6 /m x", 53, "No se encontró el archivo"},
             {"a folder of that name", tmp / "folder-named-vb6", "vb6 /m x", 53,
              "No se encontró el archivo"},
             {notRunnableCase, notRunnable, "vb6 /m x", 70, "Permiso denegado"},
             {"no program at all", tmp / "empty", "   ", 5,
              "Llamada a procedimiento o argumento no válidos"},
         }) {
        std::filesystem::create_directories(folder);
        testing::ScopedEnv env;
        env.set("PATH", testing::pathText(folder));
        try {
            hp.Shell(line, 6);
            ADD_FAILURE() << what << ": started";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), number) << what;
            EXPECT_EQ(f.description(), description) << what;
        }
    }
#ifdef _WIN32
    ::CloseHandle(held);
#endif
    EXPECT_TRUE(standIn.starts().empty());
}

TEST_F(HostProcessesTest, OpenProcessGivesNoHandleForAProcessThatDoesNotExist) {
    HostProcesses hp;
    EXPECT_EQ(hp.OpenProcess(kProcessQueryInformation, false, 0), 0);

#ifdef _WIN32
    // A child of the test itself, ended and with every handle to it closed:
    // its identifier is free.
    release(standIn);
    const std::wstring program =
        (std::filesystem::path(testing::standInFolder()) / kProgramFile).wstring();
    std::wstring line = L"vb6";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &child));
    ::WaitForSingleObject(child.hProcess, INFINITE);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    const std::uint32_t gone = child.dwProcessId;
    ASSERT_TRUE(testing::isReaped(static_cast<pid_t>(gone)));
    // This program itself, which exists and was not started by the services.
    const std::uint32_t other = ::GetCurrentProcessId();
#else
    // A child of the test itself, ended and reaped: its identifier is free.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::uint32_t gone = static_cast<std::uint32_t>(child);
    const std::uint32_t other = static_cast<std::uint32_t>(::getppid());
#endif
    EXPECT_EQ(hp.OpenProcess(kProcessQueryInformation, false, gone), 0);

    // A process that exists but was not started here reads as running.
    const ProcessHandle running = hp.OpenProcess(kProcessQueryInformation, false, other);
    ASSERT_NE(running, 0);
    std::uint32_t code = 0;
    EXPECT_TRUE(hp.GetExitCodeProcess(running, code));
    EXPECT_EQ(code, kStillActive);
    EXPECT_TRUE(hp.CloseHandle(running));
}

TEST_F(HostProcessesTest, AChildThatEndsWithoutAHandleIsReapedByTheNextStart) {
    HostProcesses hp;
    const pid_t first = static_cast<pid_t>(hp.Shell("vb6 /m a", 6));
    release(standIn);
    testing::awaitEnd(first);
    // A zombie (on Windows: the handle that the start gave is kept) until the
    // services look again.
    EXPECT_FALSE(testing::isReaped(first));
    std::filesystem::remove(standIn.releaseFile());

    const pid_t second = static_cast<pid_t>(hp.Shell("vb6 /m b", 6));
    EXPECT_TRUE(testing::isReaped(first));
    release(standIn);
    testing::awaitEnd(second);
#ifndef _WIN32
    int status = 0;
    ::waitpid(second, &status, 0);
#endif
}

TEST_F(HostProcessesTest, AStartedProgramRunsOnWhenTheServicesGo) {
    pid_t pid = 0;
    {
        HostProcesses hp;
        pid = static_cast<pid_t>(hp.Shell("vb6 /m x", 6));
        ASSERT_NE(hp.OpenProcess(kProcessQueryInformation, false, pid), 0);
    }
    EXPECT_TRUE(testing::isAlive(pid));
#ifdef _WIN32
    const HANDLE running =
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(pid));
    ASSERT_NE(running, nullptr);
    release(standIn);
    EXPECT_EQ(::WaitForSingleObject(running, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = kStillActive;
    EXPECT_TRUE(::GetExitCodeProcess(running, &code));
    EXPECT_EQ(code, 0u);
    ::CloseHandle(running);
#else
    release(standIn);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
#endif
}

TEST(HostProcessesSleep, WaitsAtLeastTheTimeAsked) {
    HostProcesses hp;
    const auto start = std::chrono::steady_clock::now();
    hp.Sleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace morvane
