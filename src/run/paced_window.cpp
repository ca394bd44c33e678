/*
 * Paces the status line's paints during a run and keeps the window answering the system. Every
 * MainForm call goes through keepUp, which makes an owed paint once a frame has passed since the
 * last paint, and calls answerSystem once kAnswerEvery has passed since the last answer. Boxes,
 * doEvents and the process calls first make any owed paint through showLastCaption. After a box or
 * doEvents, eventsProcessed records that the window answered and, if a caption had changed,
 * painted. The timestamps and flags are shared by every path and are mutable, so reads keep the
 * window current too.
 */
#include "run/paced_window.h"

#include <algorithm>

namespace morvane {

// A negative refresh interval from the toolkit is clamped to zero, so every paint asked for is
// then made at once.
PacedWindow::PacedWindow(MainForm& form, Toolkit& toolkit, Clock clock)
    : form_(form),
      toolkit_(toolkit),
      clock_(std::move(clock)),
      frame_(std::max(toolkit.refreshInterval(), std::chrono::nanoseconds::zero())) {
    // The press that starts a run came from the window's own event
    // processing: the window has just answered, and the first paint asked
    // for is made at once.
    lastAnswer_ = clock_();
    // Dating the last paint one frame back makes the first refreshDetalle satisfy now - lastPaint_
    // >= frame_ and paint immediately.
    lastPaint_ = lastAnswer_ - frame_;
}

void PacedWindow::paint(TimePoint now) const {
    // A paint shows the current caption, so it settles both the owed paint and any changed
    // caption.
    asked_ = false;
    captionChanged_ = false;
    lastPaint_ = now;
    form_.refreshDetalle();
}

void PacedWindow::keepUp() const {
    const TimePoint now = clock_();
    // With a 16 ms frame, a paint asked for at 5 ms after a paint at 0 is made by the first call
    // at or after 16 ms.
    if (asked_ && now - lastPaint_ >= frame_) paint(now);
    if (now - lastAnswer_ < kAnswerEvery) return;
    // A toolkit may paint a changed caption while it answers: that waits for
    // its frame too, so that no two paints come within one frame.
    if (captionChanged_ && now - lastPaint_ < frame_) return;
    answer();
}

void PacedWindow::answer() const {
    // Read before answering, because answerSystem may paint a changed caption; that moment then
    // counts as the last paint.
    const bool mayPaint = captionChanged_;
    toolkit_.answerSystem();
    lastAnswer_ = clock_();
    if (mayPaint) lastPaint_ = lastAnswer_;
}

void PacedWindow::eventsProcessed() const {
    lastAnswer_ = clock_();
    if (captionChanged_) {
        captionChanged_ = false;
        lastPaint_ = lastAnswer_;
    }
}

void PacedWindow::showLastCaption() {
    if (asked_) paint(clock_());
}

std::string PacedWindow::cmdOkCaption() const {
    keepUp();
    return form_.cmdOkCaption();
}

void PacedWindow::setCmdOkCaption(const std::string& caption) {
    form_.setCmdOkCaption(caption);
    keepUp();
}

std::string PacedWindow::txtBuscar() const {
    keepUp();
    return form_.txtBuscar();
}

std::string PacedWindow::txtReemplazar() const {
    keepUp();
    return form_.txtReemplazar();
}

bool PacedWindow::optTipo(int index) const {
    keepUp();
    return form_.optTipo(index);
}

int PacedWindow::listCount() const {
    keepUp();
    return form_.listCount();
}

std::string PacedWindow::listText(int index) const {
    keepUp();
    return form_.listText(index);
}

bool PacedWindow::listSelected(int index) const {
    keepUp();
    return form_.listSelected(index);
}

void PacedWindow::setListSelected(int index, bool selected) {
    form_.setListSelected(index, selected);
    keepUp();
}

std::string PacedWindow::dirPath() const {
    keepUp();
    return form_.dirPath();
}

void PacedWindow::setDetalle(const std::string& caption) {
    form_.setDetalle(caption);
    captionChanged_ = true;
    keepUp();
}

void PacedWindow::refreshDetalle() {
    const TimePoint now = clock_();
    // Paints now if a frame has passed, otherwise leaves the paint owed for a later keepUp or
    // showLastCaption.
    if (now - lastPaint_ >= frame_) {
        paint(now);
    } else {
        asked_ = true;
    }
    keepUp();
}

int PacedWindow::msgBox(const std::string& text, int style,
                        const std::optional<std::string>& title) {
    // The owed paint is made first, so the last caption is on screen while the box waits.
    showLastCaption();
    const int answer = toolkit_.msgBox(text, style, title);
    eventsProcessed();
    return answer;
}

std::string PacedWindow::inputBox(const std::string& prompt, const std::string& title) {
    showLastCaption();
    std::string answer = toolkit_.inputBox(prompt, title);
    eventsProcessed();
    return answer;
}

void PacedWindow::doEvents() {
    showLastCaption();
    toolkit_.doEvents();
    eventsProcessed();
}

void PacedWindow::endProgram() {
    toolkit_.endProgram();
}

void PacedWindow::answerSystem() {
    answer();
}

double PacedProcesses::Shell(const std::string& commandLine, int windowStyle) {
    // The owed paint comes before the compiler is started or waited for.
    window_.showLastCaption();
    return processes_.Shell(commandLine, windowStyle);
}

void PacedProcesses::Sleep(std::uint32_t milliseconds) {
    window_.showLastCaption();
    processes_.Sleep(milliseconds);
}

}  // namespace morvane
