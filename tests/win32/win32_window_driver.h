// The window scenarios' driver for Form1 on Win32: the real morvane.exe,
// started from this program in the same Wine prefix on a folder of its own
// ("proyectos" beside "bin", where the stand-in compiler keeps its log), and
// driven through its controls: keys posted to the focused control as the
// keyboard sends them (the program's own loop translates them), clicks,
// check boxes and boxes answered with the controls' own messages.
#pragma once

#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "remote_window.h"
#include "scenarios/window_driver.h"

namespace morvane::test {

class Win32WindowDriver : public scenarios::WindowDriver {
  public:
    Win32WindowDriver();
    ~Win32WindowDriver() override;

    void writeProject(const std::string& name, const std::string& bytes) override;
    std::optional<std::string> readProject(const std::string& name) override;
    void removeProject(const std::string& name) override;

    void start(bool compilerWaits) override;
    void openProjects(std::size_t expected) override;
    std::string projectsFolder() override { return projectsFolder_; }
    bool hasEnded(std::chrono::milliseconds wait) override;
    void closeWindow() override;

    void press(scenarios::Key key) override;
    void typeText(const std::string& text) override;
    void paste(const std::string& text) override;
    void click(scenarios::Control control) override;
    void setMark(std::size_t entry, bool marked) override;
    void settle() override;

    std::optional<scenarios::Control> focused() override;
    std::string text(scenarios::Control control) override;
    bool isSelected(int option) override;
    std::vector<std::string> entries() override;
    std::vector<bool> marks() override;
    std::string drive() override;
    std::vector<std::string> driveList() override;
    std::string folder() override;

    std::optional<scenarios::ShownBox> waitForBox(std::chrono::milliseconds limit) override;
    void answer(int code) override;
    void answerInput(const std::string& text) override;
    void pressInBox(scenarios::Key key) override;

    std::string compilerLog() override;
    void releaseCompilers() override;

  private:
    HWND control(scenarios::Control control) const;
    // The control that has the keyboard focus in the program (in a box too).
    HWND focus() const;
    RemoteListView list1() const;
    // Posts the key's messages to `target`, as the keyboard would.
    static void postKey(HWND target, scenarios::Key key);
    // Waits until a box of the program is gone.
    static void waitUntilGone(HWND box);

    std::filesystem::path work_, projects_;
    std::unique_ptr<RunningProgram> program_;
    HWND form_ = nullptr;
    std::string projectsFolder_;
    LPARAM settled_ = 0;  // the mark of the last settle()
};

}  // namespace morvane::test
