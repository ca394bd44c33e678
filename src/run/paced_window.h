// The window as a batch run sees it. A run never lets the window process
// events while it searches or rewrites, so it paints the status line itself;
// a rewrite asks for that once per line, thousands of times a second, while
// a display shows a new frame 60 to 144 times a second. This puts those
// paints at the display's pace and keeps the window answering the system:
//
// - every caption is set on the window at once;
// - a paint asked for is made at once when at least the display's refresh
//   interval has passed since the last paint, otherwise as soon as it has (at
//   the run's next call into the window), and always before a box appears,
//   before the build starts the compiler or waits for it, and when the run
//   ends: so the last caption set is on screen whenever anyone can look;
// - a caption set without a paint asked for is left to the window's next
//   processing of events, as before;
// - every kAnswerEvery the window answers the system (Toolkit::answerSystem),
//   so that it is never taken for hung, while no input is taken.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/processes.h"
#include "platform/toolkit.h"

namespace morvane {

class PacedWindow final : public MainForm, public Toolkit {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // How often the window answers the system during a run: a window that
    // has not looked at its queue for 5 seconds is shown as not responding.
    static constexpr std::chrono::milliseconds kAnswerEvery{100};

    // The refresh interval is the toolkit's, asked once.
    PacedWindow(MainForm& form, Toolkit& toolkit, Clock clock = &std::chrono::steady_clock::now);

    // Makes the paint asked for last, if it is still owed.
    void showLastCaption();

    // MainForm: each call goes to the window; refreshDetalle is paced.
    std::string cmdOkCaption() const override;
    void setCmdOkCaption(const std::string& caption) override;
    std::string txtBuscar() const override;
    std::string txtReemplazar() const override;
    bool optTipo(int index) const override;
    int listCount() const override;
    std::string listText(int index) const override;
    bool listSelected(int index) const override;
    void setListSelected(int index, bool selected) override;
    std::string dirPath() const override;
    void setDetalle(const std::string& caption) override;
    void refreshDetalle() override;

    // Toolkit: boxes and event processing come after the owed paint.
    int msgBox(const std::string& text, int style,
               const std::optional<std::string>& title = std::nullopt) override;
    std::string inputBox(const std::string& prompt, const std::string& title) override;
    void doEvents() override;
    [[noreturn]] void endProgram() override;
    std::chrono::nanoseconds refreshInterval() const override { return frame_; }
    void answerSystem() override;

  private:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Called on every call into the window: makes an owed paint once it is
    // due, and answers the system when it is time.
    void keepUp() const;
    void paint(TimePoint now) const;
    void answer() const;
    // The window processed its events (a box, doEvents): it answered the
    // system, and painted the caption if it had changed.
    void eventsProcessed() const;

    MainForm& form_;
    Toolkit& toolkit_;
    Clock clock_;
    std::chrono::nanoseconds frame_;
    // Mutable: reading a control is a call into the window like any other,
    // and keeps the window up to date as well.
    mutable TimePoint lastPaint_;
    mutable TimePoint lastAnswer_;
    mutable bool asked_ = false;           // a paint asked for and not made yet
    mutable bool captionChanged_ = false;  // a caption set since the last paint
};

// The run's programs: a compiler is started only once the status line shows
// what the run asked it to.
class PacedProcesses final : public ProcessServices {
  public:
    PacedProcesses(ProcessServices& processes, PacedWindow& window)
        : processes_(processes), window_(window) {}

    double Shell(const std::string& commandLine, int windowStyle) override;
    ProcessHandle OpenProcess(std::uint32_t desiredAccess, bool inheritHandle,
                              std::uint32_t processId) override {
        return processes_.OpenProcess(desiredAccess, inheritHandle, processId);
    }
    bool GetExitCodeProcess(ProcessHandle handle, std::uint32_t& exitCode) override {
        return processes_.GetExitCodeProcess(handle, exitCode);
    }
    bool CloseHandle(ProcessHandle handle) override { return processes_.CloseHandle(handle); }
    void Sleep(std::uint32_t milliseconds) override;

  private:
    ProcessServices& processes_;
    PacedWindow& window_;
};

}  // namespace morvane
