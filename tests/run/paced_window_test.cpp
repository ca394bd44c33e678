// The status line at the display's pace, with a clock the test moves: a
// paint asked for is made at once when a refresh interval has passed since
// the last one, later otherwise, and always before a box, before the build
// starts or waits for the compiler, and at the run's end; the window answers
// the system at a steady pace, never within a frame of a paint.
#include "run/paced_window.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "run/controller.h"
#include "run_fixture.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

constexpr std::chrono::nanoseconds kFrame = 16'666'667ns;  // 60 Hz

// A window, toolkit and compiler that write everything done to them, in
// order, into one log: "paint <caption>", "box <text>", "input", "events",
// "answer", "start", "sleep".
class Recorder : public MainForm, public Toolkit, public ProcessServices {
  public:
    std::vector<std::string> log;
    std::string caption = "...";
    std::vector<TimePoint> paintTimes;
    std::vector<TimePoint> answerTimes;
    const TimePoint* clock = nullptr;

    std::string cmdOkCaption() const override { return "&CANCELAR"; }
    void setCmdOkCaption(const std::string&) override {}
    std::string txtBuscar() const override { return {}; }
    std::string txtReemplazar() const override { return {}; }
    bool optTipo(int index) const override { return index == 1; }
    int listCount() const override { return 1; }
    std::string listText(int) const override { return "C:\\P\\A.vbp"; }
    bool listSelected(int) const override { return true; }
    void setListSelected(int, bool) override {}
    std::string dirPath() const override { return "C:\\P"; }
    void setDetalle(const std::string& c) override { caption = c; }
    void refreshDetalle() override {
        log.push_back("paint " + caption);
        paintTimes.push_back(*clock);
    }

    int msgBox(const std::string& text, int, const std::optional<std::string>&) override {
        log.push_back("box " + text);
        return mb::kYes;
    }
    std::string inputBox(const std::string&, const std::string&) override {
        log.push_back("input");
        return {};
    }
    void doEvents() override { log.push_back("events"); }
    [[noreturn]] void endProgram() override { throw ProgramEnded{}; }
    std::chrono::nanoseconds refreshInterval() const override { return kFrame; }
    void answerSystem() override {
        log.push_back("answer");
        answerTimes.push_back(*clock);
    }

    double Shell(const std::string&, int) override {
        log.push_back("start");
        return 1;
    }
    ProcessHandle OpenProcess(std::uint32_t, bool, std::uint32_t) override { return 0; }
    bool GetExitCodeProcess(ProcessHandle, std::uint32_t&) override { return true; }
    bool CloseHandle(ProcessHandle) override { return true; }
    void Sleep(std::uint32_t) override { log.push_back("sleep"); }

    // The log without the answers to the system.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const std::string& e : log) {
            if (e != "answer") out.push_back(e);
        }
        return out;
    }
};

class Paced : public ::testing::Test {
  protected:
    Recorder window;
    TimePoint now{};
    PacedWindow paced{window, window, [this] { return now; }};
    PacedProcesses processes{window, paced};

    void SetUp() override { window.clock = &now; }

    // One line of a rewrite, as ReemplazarEnArchivo shows it.
    void line(const std::string& caption) {
        paced.setDetalle(caption);
        paced.refreshDetalle();
    }
};

TEST_F(Paced, TheFirstPaintAskedForIsMadeAtOnce) {
    line("C:\\P\\A.vbp");
    EXPECT_EQ(window.shown(), std::vector<std::string>{"paint C:\\P\\A.vbp"});
}

TEST_F(Paced, ALongRewritePaintsAtMostOncePerFrameAndAsSoonAsAFrameHasPassed) {
    // 20,000 lines at 7 µs each: 140 ms, about eight frames.
    constexpr auto kLine = 7us;
    std::vector<std::string> captions;
    for (int i = 0; i < 20000; ++i) {
        captions.push_back("C:\\P\\A.vbp       Linea" + std::to_string(i));
        line(captions.back());
        now += kLine;
    }
    const std::vector<TimePoint>& t = window.paintTimes;
    ASSERT_GE(t.size(), 2u);
    for (std::size_t i = 1; i < t.size(); ++i) {
        EXPECT_GE(t[i] - t[i - 1], kFrame) << "paint " << i;
        EXPECT_LT(t[i] - t[i - 1], kFrame + kLine) << "paint " << i;
    }
    EXPECT_EQ(t.size(), static_cast<std::size_t>((20000 * kLine) / kFrame) + 1);
    // Each paint shows the caption of the line it was made for.
    std::size_t painted = 0;
    for (const std::string& e : window.shown()) {
        if (e.rfind("paint ", 0) == 0) ++painted;
    }
    EXPECT_EQ(painted, t.size());
}

// What comes after an owed paint, and the paint must come before it.
struct Moment {
    const char* name;
    void (*act)(PacedWindow&, PacedProcesses&);
    const char* logged;
};

void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.name;
}

class OwedPaint : public Paced, public ::testing::WithParamInterface<Moment> {};

TEST_P(OwedPaint, IsMadeBeforeIt) {
    line("primera");
    now += 1ms;
    line("segunda");  // within the frame of the first: owed
    ASSERT_EQ(window.shown(), std::vector<std::string>{"paint primera"});
    GetParam().act(paced, processes);
    EXPECT_EQ(window.shown(),
              (std::vector<std::string>{"paint primera", "paint segunda", GetParam().logged}))
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, OwedPaint,
    ::testing::Values(
        Moment{"a message box",
               [](PacedWindow& w, PacedProcesses&) { w.msgBox("Proceso Finalizado", 32, ""); },
               "box Proceso Finalizado"},
        Moment{"an input box", [](PacedWindow& w, PacedProcesses&) { w.inputBox("Nombre", ""); },
               "input"},
        Moment{"the build's processing of events",
               [](PacedWindow& w, PacedProcesses&) { w.doEvents(); }, "events"},
        Moment{"the compiler's start",
               [](PacedWindow&, PacedProcesses& p) { p.Shell("vb6 /m C:\\P\\A.vbp", 6); }, "start"},
        Moment{"the build's pause", [](PacedWindow&, PacedProcesses& p) { p.Sleep(100); }, "sleep"},
        Moment{"the run's end",
               [](PacedWindow& w, PacedProcesses&) {
                   w.showLastCaption();
                   w.msgBox("después", 32, "");
               },
               "box después"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return n;
    });

TEST_F(Paced, AnOwedPaintIsMadeAtTheRunsNextCallIntoTheWindowOnceItsFrameHasPassed) {
    line("primera");
    now += 1ms;
    line("segunda");
    now += kFrame;
    paced.listSelected(0);  // the walk reading the next mark
    EXPECT_EQ(window.shown(), (std::vector<std::string>{"paint primera", "paint segunda"}));
    EXPECT_EQ(window.caption, "segunda");
}

TEST_F(Paced, ACaptionSetWithoutAPaintAskedForIsLeftToTheWindowsEvents) {
    // The rewrite's "..." and the build's spinner are painted when the window
    // next processes its events, as before.
    line("C:\\P\\A.vbp       fin");
    now += kFrame * 2;
    paced.setDetalle("...");
    paced.msgBox("Proceso Finalizado", 32, "");
    paced.showLastCaption();
    EXPECT_EQ(window.shown(),
              (std::vector<std::string>{"paint C:\\P\\A.vbp       fin", "box Proceso Finalizado"}));
    EXPECT_EQ(window.caption, "...");
}

TEST_F(Paced, NothingOwedNothingPaintedAtTheEnd) {
    line("uno");
    now += kFrame;
    line("dos");
    paced.showLastCaption();
    paced.msgBox("Proceso Finalizado", 32, "");
    EXPECT_EQ(window.shown(),
              (std::vector<std::string>{"paint uno", "paint dos", "box Proceso Finalizado"}));
}

TEST_F(Paced, TheWindowAnswersTheSystemEveryTenthOfASecondDuringASearch) {
    // A search of 3,000 files of 1 ms each: the walk reads each mark and
    // writes it back, and paints nothing.
    for (int i = 0; i < 3000; ++i) {
        paced.listSelected(i);
        now += 1ms;
        paced.setListSelected(i, true);
    }
    const std::vector<TimePoint>& t = window.answerTimes;
    ASSERT_EQ(t.size(), 30u);
    EXPECT_EQ(t.front() - TimePoint{}, PacedWindow::kAnswerEvery);
    for (std::size_t i = 1; i < t.size(); ++i) {
        EXPECT_EQ(t[i] - t[i - 1], PacedWindow::kAnswerEvery) << "answer " << i;
    }
}

TEST_F(Paced, NoAnswerWithinAFrameOfAPaintWhileACaptionWaits) {
    // A toolkit may paint the changed caption while it answers: that paint
    // keeps the frame too.
    now += PacedWindow::kAnswerEvery - 1ms;
    line("primera");  // painted
    now += 2ms;       // an answer is due
    line("segunda");  // owed
    EXPECT_TRUE(window.answerTimes.empty());
    now += kFrame;
    paced.listSelected(0);
    EXPECT_EQ(window.log, (std::vector<std::string>{"paint primera", "paint segunda", "answer"}));
    ASSERT_EQ(window.answerTimes.size(), 1u);
    EXPECT_GE(window.answerTimes[0] - window.paintTimes[0], kFrame);
}

TEST_F(Paced, ProcessedEventsCountAsAnAnswer) {
    now += PacedWindow::kAnswerEvery - 1ms;
    paced.doEvents();
    now += 50ms;
    paced.listSelected(0);
    EXPECT_EQ(window.log, std::vector<std::string>{"events"});
}

// Through a whole press of CmdOK over real files, with a display whose frame
// never passes: the first paint asked for is made, the rest are owed until
// the end-of-run box, which finds the last caption painted.
TEST(PacedRun, TheEndOfRunBoxFindsTheLastCaptionPainted) {
    testing::RunFixture f;
    f.addProject("Compras.vbp", "Name=Compras\r\nTitle=comun\r\n", true);
    f.addProject("Ventas.vbp", "Name=Ventas\r\nTitle=comun\r\n", true);
    f.toolkit.interval = std::chrono::hours(1);
    f.form.opcion = 1;
    f.form.buscar = "comun";
    f.form.reemplazar = "Base";
    f.toolkit.answers = {mb::kYes};
    std::vector<std::string> paintedAtBox;
    f.toolkit.beforeAnswer = [&](const testing::Box&) { paintedAtBox = f.form.repainted; };

    CmdOK_Click(f.sv);

    ASSERT_EQ(f.toolkit.boxes.size(), 2u);
    // At the confirmation nothing was painted yet; at the end the run's last
    // caption ("...", set after the last line's paint was asked for).
    EXPECT_EQ(paintedAtBox, (std::vector<std::string>{"C:\\Proyectos\\Compras.vbp", "..."}));
    EXPECT_EQ(f.form.detalle, "...");
}

}  // namespace
}  // namespace morvane
