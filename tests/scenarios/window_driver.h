// A running Form1 as a user meets it, whatever its toolkit: the folder of
// project files it works on, the keys and clicks the user gives it, what it
// shows, its boxes, and the compiler it starts. The scenarios
// (window_scenarios.h) are written once over this; each toolkit's tests
// drive their real window through it: the Qt window in the test's own
// process, morvane.exe under Wine from another program of the same prefix.
//
// Texts are UTF-8; controls are named as the window's description names them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::scenarios {

// A control of Form1: its name and, in a control array, its index.
struct Control {
    std::string_view name;
    int index = -1;
    bool operator==(const Control&) const = default;
};

// A key as the user presses it: one of the named keys, or a letter; with or
// without Alt held down.
struct Key {
    enum Name { Enter, Escape, Space, Tab, Up, Down, Letter };
    Name name;
    char letter = 0;  // for Letter: 'a' to 'z'
    bool alt = false;
};

// A message or input box as shown.
struct ShownBox {
    bool input = false;        // the input box, with its text field
    std::string title;         // the title bar
    std::string text;          // the message, or the input box's prompt
    std::vector<int> answers;  // the answer codes of its buttons, in order (1 OK, 2 Cancel, 3..7)
};

class WindowDriver {
  public:
    virtual ~WindowDriver() = default;

    // --- the folder of project files, on the program's own disk ---
    virtual void writeProject(const std::string& name, const std::string& bytes) = 0;
    // The file's bytes; nothing when it does not exist.
    virtual std::optional<std::string> readProject(const std::string& name) = 0;
    virtual void removeProject(const std::string& name) = 0;

    // --- the program ---
    // Starts it with the stand-in compiler as vb6; with `compilerWaits`, each
    // compiler it starts waits until releaseCompilers().
    virtual void start(bool compilerWaits = false) = 0;
    // Opens the folder of project files in Dir1 as a user does (highlight,
    // Enter) and waits until List1 holds `expected` entries.
    virtual void openProjects(std::size_t expected) = 0;
    // The folder of project files as Dir1 writes its path.
    virtual std::string projectsFolder() = 0;
    // Whether the program has ended, waiting up to `wait` for it.
    virtual bool hasEnded(std::chrono::milliseconds wait) = 0;
    // The close button of the title bar.
    virtual void closeWindow() = 0;

    // --- the user's hands ---
    virtual void press(Key key) = 0;  // on the focused control, or its dropped list
    virtual void typeText(const std::string& text) = 0;  // into the focused control
    virtual void paste(
        const std::string& text) = 0;         // from the clipboard, into the focused control
    virtual void click(Control control) = 0;  // a button or an option button
    virtual void setMark(std::size_t entry, bool marked) = 0;  // List1's check box
    // Lets the program handle what it was given, as far as it goes without
    // the user (a box it opened stays open).
    virtual void settle() = 0;

    // --- what the user sees ---
    virtual std::optional<Control> focused() = 0;
    virtual std::string text(Control control) = 0;  // caption or text
    virtual bool isSelected(int option) = 0;        // OptTipo(option)
    virtual std::vector<std::string> entries() = 0;
    virtual std::vector<bool> marks() = 0;
    virtual std::string drive() = 0;                   // Drive1's value: "c:"
    virtual std::vector<std::string> driveList() = 0;  // its drives, in its order
    virtual std::string folder() = 0;                  // Dir1's path

    // --- boxes ---
    // The program's box once it is on screen; nothing when none comes within `limit`.
    virtual std::optional<ShownBox> waitForBox(std::chrono::milliseconds limit) = 0;
    // Presses the button of that answer code in the box shown, and waits until it is gone.
    virtual void answer(int code) = 0;
    // Types the text into the input box and presses its OK button, and waits until it is gone.
    virtual void answerInput(const std::string& text) = 0;
    // A key in the box shown (its own keys: Enter presses its default button),
    // and waits until it is gone.
    virtual void pressInBox(Key key) = 0;

    // --- the stand-in compiler ---
    // Its log: for each start "start <id>", an "arg <argument>" line for each
    // argument after the program's name, "end"; "exit <id>" as it ends.
    virtual std::string compilerLog() = 0;
    virtual void releaseCompilers() = 0;
};

// Polls `done` every 20 ms until it holds or `limit` has passed; whether it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace morvane::scenarios
