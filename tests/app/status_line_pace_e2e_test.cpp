// The status line of the real window during search and replace: painted at
// the display's pace, never more than once per refresh interval however
// many lines go by, and every box finds the last caption painted before it
// shows.
#include <gmock/gmock.h>

#include <QDialog>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace morvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// What the screen was shown, in order: each paint of the status line with its
// caption and time, and each box as it appears with the caption the status
// line held then.
class Screen : public QObject {
  public:
    struct Paint {
        std::string caption;
        Clock::time_point at;
    };
    struct BoxShown {
        std::string held;     // the status line's caption as the box appeared
        std::string painted;  // the caption it showed: the last one painted
        std::size_t paintsBefore;
    };
    std::vector<Paint> paints;
    std::vector<BoxShown> boxes;

    explicit Screen(QLabel* status) : status_(status) { qApp->installEventFilter(this); }
    ~Screen() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == status_ && event->type() == QEvent::Paint) {
            paints.push_back({status_->text().toStdString(), Clock::now()});
        } else if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched) != nullptr) {
            boxes.push_back({status_->text().toStdString(),
                             paints.empty() ? std::string() : paints.back().caption,
                             paints.size()});
        }
        return false;
    }

  private:
    QLabel* status_;
};

class StatusLinePace : public AppFixture {
  protected:
    // `count` projects of `lines` lines each, all marked, ready to replace
    // "comun" by "Base".
    void projects(int count, int lines) {
        for (int p = 0; p < count; ++p) {
            std::string text;
            for (int i = 0; i < lines; ++i)
                text += "Reference=*\\G{comun-" + std::to_string(i) + "}#2.0#0#C:\\comun.dll\r\n";
            file("Proyectos/P" + std::to_string(p) + ".vbp", text);
        }
        openFolder("C:\\Proyectos");
        markAll();
        chooseOption(1);
        typeBuscar("comun");
        typeReemplazar("Base");
    }
};

TEST_F(StatusLinePace, ALongRewritePaintsAtMostOncePerRefreshInterval) {
    projects(4, 5000);
    boxes.answers = {mb::kYes};
    Screen screen(form->lblDetalle);

    pressOk();

    ASSERT_EQ(boxes.texts().back(), "Proceso Finalizado");
    const std::chrono::nanoseconds frame = toolkit.refreshInterval();
    ASSERT_GT(frame, std::chrono::nanoseconds::zero());
    // 20,004 paints asked for; some dozens made, a frame apart. The times here
    // are those of the paint events, which come after the pacer's decision by
    // as long as painting takes, or longer when the machine is busy and the
    // scheduler stops the program in between; a single gap between two paint
    // events can then be short although the pacer kept its interval. So the
    // pace is checked over windows of ten frames: however late one paint's
    // event comes (up to ten frames), the paints the pacer allowed after it
    // within ten frames are at most twenty, where painting every caption asked
    // for would give hundreds. The window's own paints while the confirmation
    // was on screen come before, and those while the end-of-run box is on
    // screen after.
    ASSERT_EQ(screen.boxes.size(), 2u);
    std::vector<Screen::Paint> p(screen.paints.begin(),
                                 screen.paints.begin() + screen.boxes[1].paintsBefore);
    while (!p.empty() && p.front().caption.rfind("C:\\Proyectos\\P0.vbp", 0) != 0)
        p.erase(p.begin());
    ASSERT_GE(p.size(), 2u);
    EXPECT_LT(p.size(), 20004u / 10);
    const std::chrono::nanoseconds window = 10 * frame;
    for (std::size_t i = 0, j = 0; i < p.size(); ++i) {
        while (j < p.size() && p[j].at - p[i].at < window) ++j;
        EXPECT_LE(j - i, 21u) << "paints " << i << " to " << j - 1 << " within ten frames: "
                              << p[i].caption << " / " << p[j - 1].caption;
    }
    EXPECT_LE(static_cast<long long>(p.size()) - 1,
              2 * ((p.back().at - p.front().at) / frame + 1));
}

TEST_F(StatusLinePace, EveryBoxFindsTheLastCaptionAskedForPainted) {
    // P0's last line makes the replacement run away (the overflow failure,
    // answered Ignore) right after 3,000 lines; P1 ends the run after as many.
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += "Reference=*\\G{0002043" + std::to_string(i) + "}#2.0\r\n";
    file("Proyectos/P0.vbp", lines + "X=a\r\n");
    file("Proyectos/P1.vbp", lines);
    openFolder("C:\\Proyectos");
    markAll();
    chooseOption(1);
    typeBuscar("a");
    typeReemplazar("ba");
    boxes.answers = {mb::kYes, mb::kIgnore};
    Screen screen(form->lblDetalle);

    pressOk();

    ASSERT_EQ(boxes.texts().size(), 3u);
    ASSERT_EQ(screen.boxes.size(), 3u);
    const std::string last = "Reference=*\\G{00020432999}#2.0";
    // The failure box: the line before the one that failed, asked to be
    // painted a moment before.
    EXPECT_EQ(screen.boxes[1].held, "C:\\Proyectos\\P0.vbp       " + last);
    EXPECT_EQ(screen.boxes[1].painted, screen.boxes[1].held);
    // The end: P1's last line was asked to be painted, then "..." set
    // without a paint asked for, which the box's own events paint.
    EXPECT_EQ(screen.boxes[2].held, "...");
    EXPECT_THAT(screen.boxes[2].painted,
                ::testing::AnyOf("...", "C:\\Proyectos\\P1.vbp       " + last));
    EXPECT_LT(screen.paints.size(), 6000u / 10);
}

}  // namespace
}  // namespace morvane::testing
