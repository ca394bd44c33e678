// What the tests of the builder share: the stand-in compiler put first on
// PATH and told through the environment how to end, its log read back, and a
// watching layer over the host's process services that ends each started
// compiler at a chosen exit-code read, so that the number of passes of a
// wait is exact whatever the machine's load.
//
// On Linux the stand-in is tests/stand_in_compiler's vb6; on Windows it is
// tests/win32's vb6.exe, which writes the same records (no session, which
// Windows does not have; the whole command line besides).
#pragma once

#ifdef _WIN32
#include <stdlib.h>
#include <windows.h>
#else
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "platform/host_processes.h"

namespace morvane::testing {

// The host path as UTF-8 text, for the environment and for command lines.
inline std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32
inline constexpr char kPathListSeparator = ';';

inline std::wstring wideText(const std::string& utf8) {
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
    return text;
}

inline std::string utf8Text(const std::wstring& wide) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                          nullptr, nullptr);
    return text;
}
#else
inline constexpr char kPathListSeparator = ':';
#endif

// Sets environment variables for the life of the object and puts the old
// values back afterwards. On Windows the process's own environment block is
// changed, which is what a started program inherits and where the program
// search reads PATH, and the C runtime's copy with it.
class ScopedEnv {
  public:
    ScopedEnv() = default;
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) put(it->first, it->second);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::string& name, const std::string& value) {
        remember(name);
        put(name, value);
    }
    void unset(const std::string& name) {
        remember(name);
        put(name, std::nullopt);
    }

    // The variable's value (UTF-8), or nothing when it is not set.
    static std::optional<std::string> value(const std::string& name) {
#ifdef _WIN32
        std::wstring text(32768, L'\0');
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(wideText(name).c_str(), text.data(),
                                                  static_cast<DWORD>(text.size()));
        if (n == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        text.resize(n < text.size() ? n : 0);
        return utf8Text(text);
#else
        const char* v = std::getenv(name.c_str());
        return v ? std::optional<std::string>(v) : std::nullopt;
#endif
    }

  private:
    static void put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
        const std::wstring wideName = wideText(name);
        if (value) {
            ::SetEnvironmentVariableW(wideName.c_str(), wideText(*value).c_str());
            ::_wputenv((wideName + L"=" + wideText(*value)).c_str());
        } else {
            ::SetEnvironmentVariableW(wideName.c_str(), nullptr);
            ::_wputenv((wideName + L"=").c_str());
        }
#else
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
#endif
    }
    void remember(const std::string& name) {
        saved_.emplace_back(name, value(name));
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One start of the stand-in, as its log tells it.
struct StandInStart {
    pid_t pid = 0;
    std::string cwd;
    pid_t sid = 0;                  // Linux: the session it runs in
    std::string commandLine;        // Windows: the command line exactly as it got it
    std::string program;            // Windows: its own file; Linux, started as wine: the
                                    // program Wine was asked to start
    std::string launcher;           // "wine" when it was started as wine
    std::string prefix;             // then, the WINEPREFIX it was given
    std::vector<std::string> args;  // without the program name
};

// The folder of the stand-in, in the host's own form.
inline std::string standInFolder() {
    return pathText(std::filesystem::path(MORVANE_STAND_IN_DIR).make_preferred());
}

// The stand-in's folder first on PATH, its log and its release file in
// `folder`, and every other setting of the stand-in cleared.
class StandIn {
  public:
    explicit StandIn(const std::filesystem::path& folder)
        : log_(folder / "stand-in.log"), release_(folder / "release") {
        env_.set("PATH",
                 standInFolder() + kPathListSeparator + ScopedEnv::value("PATH").value_or(""));
        env_.set("MORVANE_STANDIN_LOG", pathText(log_));
        env_.set("MORVANE_STANDIN_WAIT_FOR", pathText(release_));
        for (const char* name : {"MORVANE_STANDIN_WAIT_MS", "MORVANE_STANDIN_EXIT",
                                 "MORVANE_STANDIN_SIGNAL", "MORVANE_STANDIN_FOREVER"}) {
            env_.unset(name);
        }
    }

    // Further settings for the stand-ins started from now on.
    void set(const std::string& name, const std::string& value) { env_.set(name, value); }
    // A PATH on which no vb6 is found. On Windows the program search also
    // looks in the test program's folder, the current folder and the system
    // folders, none of which holds a vb6.exe.
    void hideCompiler(const std::filesystem::path& emptyFolder) {
        std::filesystem::create_directories(emptyFolder);
        env_.set("PATH", pathText(emptyFolder));
    }
    void showCompiler() { env_.set("PATH", standInFolder()); }

    const std::filesystem::path& releaseFile() const { return release_; }

    std::vector<StandInStart> starts() const {
        std::vector<StandInStart> result;
        std::ifstream in(log_);
        std::string line;
        while (std::getline(in, line)) {
            const auto space = line.find(' ');
            const std::string key = line.substr(0, space);
            const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
            if (key == "start") {
                result.push_back({});
                result.back().pid = static_cast<pid_t>(std::stol(value));
            } else if (result.empty() || key == "exit" || key == "end") {
                continue;
            } else if (key == "cwd") {
                result.back().cwd = value;
            } else if (key == "sid") {
                result.back().sid = static_cast<pid_t>(std::stol(value));
            } else if (key == "cmdline") {
                result.back().commandLine = value;
            } else if (key == "program") {
                result.back().program = value;
            } else if (key == "launcher") {
                result.back().launcher = value;
            } else if (key == "prefix") {
                result.back().prefix = value;
            } else if (key == "arg") {
                result.back().args.push_back(value);
            }
        }
        return result;
    }

  private:
    ScopedEnv env_;
    std::filesystem::path log_;
    std::filesystem::path release_;
};

#ifdef _WIN32

// Whether the process exists and has not ended.
inline bool isAlive(pid_t pid) {
    const HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr) return false;
    const bool running = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    ::CloseHandle(h);
    return running;
}

// Whether an ended process is gone: no handle to it is left open anywhere,
// this program's included, so that its identifier no longer names it; what
// a reaped child is on Linux. Wine frees a process a moment after its last
// handle is closed (about half a second, measured on an idle machine), so a
// process that is still there is looked for again for up to five seconds.
inline bool isReaped(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
        if (h == nullptr) return true;
        ::CloseHandle(h);
        if (std::chrono::steady_clock::now() >= deadline) return false;
        ::Sleep(20);
    }
}

// Blocks until the process has ended. A process that can no longer be
// opened has ended and lost its last handle already.
inline void awaitEnd(pid_t pid) {
    const HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr) return;
    const DWORD waited = ::WaitForSingleObject(h, INFINITE);
    ::CloseHandle(h);
    if (waited != WAIT_OBJECT_0) throw std::runtime_error("WaitForSingleObject failed");
}

// Ends the process from outside at once.
inline bool endProcess(pid_t pid) {
    const HANDLE h = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr) return false;
    const bool ended = ::TerminateProcess(h, 1) != 0;
    ::CloseHandle(h);
    return ended;
}

#else

// Whether the process exists and has not ended: running, sleeping or stopped,
// neither a zombie nor gone.
inline bool isAlive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all;
    if (!std::getline(stat, all)) return false;
    const auto close = all.rfind(')');
    if (close == std::string::npos || close + 2 >= all.size()) return false;
    const char state = all[close + 2];
    return state != 'Z' && state != 'X';
}

// Whether a child of this process has been reaped: it is no longer a child
// at all, neither running nor a zombie. Asking does not reap it.
inline bool isReaped(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0 &&
           errno == ECHILD;
}

// Blocks until the child has ended, without reaping it.
inline void awaitEnd(pid_t pid) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
        if (errno != EINTR) throw std::runtime_error("waitid failed");
    }
}

// Ends the process from outside at once.
inline bool endProcess(pid_t pid) {
    return ::kill(pid, SIGKILL) == 0;
}

#endif

// The host's process services with a watcher in front. Every call is written
// to `trace`. Each start takes the next number of `endAtRead`: the stand-in
// started there is released (its release file appears) and has ended just
// before that exit-code read of its handle: 1 means it has ended before the
// first read. Without a number the stand-in is left to end by itself.
// Starts listed in `refuseOpen` (counted from 1) get no handle.
class WatchedProcesses : public ProcessServices {
  public:
    explicit WatchedProcesses(const StandIn& standIn) : release_(standIn.releaseFile()) {}

    std::deque<int> endAtRead;
    std::set<int> refuseOpen;
    std::vector<std::string> trace;
    std::vector<pid_t> started;
    std::vector<std::uint32_t> sleeps;  // milliseconds asked for

    double Shell(const std::string& commandLine, int windowStyle) override {
        const double id = host_.Shell(commandLine, windowStyle);
        const pid_t pid = static_cast<pid_t>(id);
        started.push_back(pid);
        int endAt = 0;
        if (!endAtRead.empty()) {
            endAt = endAtRead.front();
            endAtRead.pop_front();
        }
        trace.push_back("start style " + std::to_string(windowStyle));
        const bool refused = refuseOpen.count(static_cast<int>(started.size())) > 0;
        if (endAt == 1 || refused) {
            release(pid);
        } else {
            endAt_[pid] = endAt;
        }
        return id;
    }
    ProcessHandle OpenProcess(std::uint32_t access, bool inherit, std::uint32_t id) override {
        if (refuseOpen.count(static_cast<int>(started.size())) > 0) {
            trace.push_back("open refused");
            return 0;
        }
        const ProcessHandle h = host_.OpenProcess(access, inherit, id);
        std::ostringstream s;
        s << "open access 0x" << std::hex << access << (inherit ? " inherit" : "");
        trace.push_back(s.str());
        // Windows gives the value of a closed handle out again: the reads
        // are counted afresh for each handle opened.
        pidOf_[h] = static_cast<pid_t>(id);
        reads_[h] = 0;
        return h;
    }
    bool GetExitCodeProcess(ProcessHandle h, std::uint32_t& exitCode) override {
        if (auto it = pidOf_.find(h); it != pidOf_.end()) {
            const int read = ++reads_[h];
            if (endAt_[it->second] == read) release(it->second);
        }
        const bool ok = host_.GetExitCodeProcess(h, exitCode);
        trace.push_back("read " + std::to_string(exitCode));
        return ok;
    }
    bool CloseHandle(ProcessHandle h) override {
        trace.push_back("close");
        return host_.CloseHandle(h);
    }
    void Sleep(std::uint32_t ms) override {
        // The pause asked for is recorded; a short real one keeps the tests fast.
        sleeps.push_back(ms);
        trace.push_back("sleep " + std::to_string(ms));
        host_.Sleep(1);
    }

  private:
    void release(pid_t pid) {
        std::ofstream(release_).put('\n');
        awaitEnd(pid);
        std::filesystem::remove(release_);
    }

    HostProcesses host_;
    std::filesystem::path release_;
    std::map<pid_t, int> endAt_;
    std::map<ProcessHandle, pid_t> pidOf_;
    std::map<ProcessHandle, int> reads_;
};

}  // namespace morvane::testing
