// The window scenarios' driver for Form1 on Qt: the real window, offscreen,
// in this process, over drives C: and D: made of temporary folders (the
// projects in C:\proyectos), with the real file, component and process
// services and the stand-in compiler as vb6.
//
// The scenario runs on a thread of its own, as a user beside the program:
// what it does reaches the window as events of the window's own thread (the
// test's), keys and clicks without waiting for what they start, readings
// waiting for their answer. So a box the program opens stays open while the
// scenario reads and answers it. The program's end is the window's test
// ending: every run unwinds and the window goes.
#pragma once

#include <QObject>

class QDialog;
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/drive_table.h"
#include "scenarios/window_driver.h"
#include "support/temp_drive.h"

namespace morvane {
class Form1;
class HostComponents;
class HostFileServices;
class HostProcesses;
class QtToolkit;
struct Services;
}  // namespace morvane

namespace morvane::testing {

class QtWindowDriver : public scenarios::WindowDriver {
  public:
    QtWindowDriver();
    ~QtWindowDriver() override;

    // Runs the scenario on a thread of its own while this thread runs the
    // window's events; returns when the scenario is over and the window idle.
    void run(void (*scenario)(scenarios::WindowDriver&));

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
    // Runs `work` on the window's thread and waits for it.
    void onWindow(const std::function<void()>& work);
    // Runs `work` on the window's thread later, without waiting.
    void post(std::function<void()> work);
    // Makes the window active again where a desktop would have kept it so.
    void keepActive();
    // Acts on the box shown (answers it), then waits until it is gone.
    void answerBox(const std::function<void(QDialog&)>& action);

    TempFolder c_, d_, compiler_;
    DriveTable drives_;
    std::unique_ptr<HostFileServices> files_;
    std::unique_ptr<HostComponents> components_;
    std::unique_ptr<HostProcesses> processes_;
    std::unique_ptr<QtToolkit> toolkit_;
    std::unique_ptr<Form1> form_;
    std::unique_ptr<Services> services_;
    std::string projectsFolder_;
    std::atomic<bool> ended_{false};
    std::optional<std::string> oldPath_;
};

}  // namespace morvane::testing
