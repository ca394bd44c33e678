// What the window does by itself: centring at load, keys and buttons that must
// do nothing, the option group, the text boxes' code-page filter, and closing
// the window, idle or while a run waits for the compiler.
#include <QClipboard>
#include <QScreen>
#include <QTimer>

#include "app/centering.h"
#include "app_fixture.h"

namespace morvane::testing {
namespace {

// Each test drives the real window set up by AppFixture; snapshot() records what the user could
// see, so a test can compare it before and after an action and show that the action changed
// nothing.
class FormBehaviourTest : public AppFixture {
  protected:
    // Everything the user could see change.
    struct Snapshot {
        std::vector<std::string> entries;
        std::vector<bool> marks;
        std::string buscar, reemplazar, detalle, caption, title, dir, drive;
        int option;
        // The defaulted comparison checks every field, so a difference in any one of them fails an
        // EXPECT_EQ of two snapshots.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const {
        // The value stays -1 when none of the four options is set, and if several were set the
        // last one wins, which is why OptionsAreExclusive checks each option on its own.
        int option = -1;
        for (int i = 0; i < 4; ++i)
            if (form->optTipo(i)) option = i;
        // The braced values follow Snapshot's field order; the drive is read from Drive1 itself,
        // so a drive list out of step with the folder list shows up as a difference.
        return {entries(),
                marks(),
                form->txtBuscar(),
                form->txtReemplazar(),
                detalle(),
                caption(),
                form->windowTitle().toStdString(),
                form->dirPath(),
                form->Drive1->drive(),
                option};
    }
    // Two projects, one of them marked, and text in both boxes, so that a stray action has
    // something visible to change.
    void prepareFolder() {
        file("Proyectos/Ventas.vbp", "Type=Exe\r\n");
        file("Proyectos/Compras.vbp", "Type=Exe\r\n");
        openFolder("C:\\Proyectos");
        mark("Ventas.vbp");
        typeBuscar("Ventas");
        typeReemplazar("Compras");
    }
};

// Each axis is halved separately, left = (screenW - windowW) / 2, e.g. (15360 - 8461) / 2 =
// 3449.5, and the result stays a float so the half twip survives.
TEST(Centering, HalvesEachSizeOnItsOwnInSinglePrecision) {
    struct Case {
        float screenW, screenH, windowW, windowH, left, top;
    };
    const Case cases[] = {
        {28800, 16200, 8460, 6990, 10170, 4605},       // 1920x1080, the usual window
        {15360, 11520, 8461, 6991, 3449.5f, 2264.5f},  // odd sizes keep their half twip
        {12000, 9000, 20000, 10000, -4000, -500},      // larger than the screen: negative
        {0, 0, 8460, 6990, -4230, -3495},
    };
    for (const Case& c : cases) {
        const WindowPosition p = centredPosition(c.screenW, c.screenH, c.windowW, c.windowH);
        EXPECT_FLOAT_EQ(p.left, c.left);
        EXPECT_FLOAT_EQ(p.top, c.top);
    }
    // The twips are divided by 15 and rounded to the nearest pixel: 10170 / 15 = 678 exactly,
    // -4000 / 15 = -266.67 gives -267 rather than a truncated -266, and 3449.5 / 15 = 229.97 gives
    // 230.
    EXPECT_EQ(twipsToPixels(10170), 678);
    EXPECT_EQ(twipsToPixels(-4000), -267);
    EXPECT_EQ(twipsToPixels(3449.5f), 230);
}

TEST_F(FormBehaviourTest, FormLoadCentresTheWindowOnTheScreen) {
    const QRect screen = form->screen()->geometry();
    const QRect outer = form->frameGeometry();
    // Pixels times 15 give the twips the centring works in, and the expected corner is converted
    // back with twipsToPixels, so the check follows the same rounding as the load.
    const WindowPosition p = centredPosition(screen.width() * 15.0f, screen.height() * 15.0f,
                                             outer.width() * 15.0f, outer.height() * 15.0f);
    EXPECT_EQ(outer.topLeft(),
              screen.topLeft() + QPoint(twipsToPixels(p.left), twipsToPixels(p.top)));
    // Centred: the same room on both sides, give or take the rounding.
    EXPECT_LE(std::abs((outer.left() - screen.left()) - (screen.right() - outer.right())), 2);
    // right() and bottom() are the last pixels inside each rectangle, so both gaps are measured
    // alike; the two-pixel tolerance covers the rounding of odd differences.
    EXPECT_LE(std::abs((outer.top() - screen.top()) - (screen.bottom() - outer.bottom())), 2);
}

TEST_F(FormBehaviourTest, AWindowLargerThanTheScreenGetsNegativeEdges) {
    const QRect screen = form->screen()->geometry();
    QWidget big;
    big.setFixedSize(screen.width() + 400, screen.height() + 300);
    const WindowPosition p = centredPosition(screen.width() * 15.0f, screen.height() * 15.0f,
                                             big.width() * 15.0f, big.height() * 15.0f);
    // The window is 400 pixels wider, 6000 twips, so the left edge is -3000 twips, which is -200
    // pixels; the top is -150 in the same way.
    EXPECT_EQ(twipsToPixels(p.left), -200);
    EXPECT_EQ(twipsToPixels(p.top), -150);
}

TEST_F(FormBehaviourTest, InvertirAndImprimirDoNothingByMouseOrAccessKey) {
    prepareFolder();
    const Snapshot before = snapshot();
    form->CmdInvertir->click();
    form->CmdImprimir->click();
    form->activateWindow();
    // The Alt keys are only delivered to an active window, so the test waits for activation before
    // sending them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(form.get(), Qt::Key_I, Qt::AltModifier);
    QTest::qWait(250);  // an access key presses its button after a short animation
    EXPECT_EQ(snapshot(), before);
    // No message box either, so neither button ran anything that reports to the user.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(FormBehaviourTest, AltOPressesOk) {
    // With search and replace chosen and no search text, a press shows the refusal.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_O, Qt::AltModifier);
    // The box appears only after the button's animated press, hence the wait of up to two seconds.
    ASSERT_TRUE(waitUntil([&] { return !boxes.shown.empty(); }, 2000));
    EXPECT_EQ(boxes.shown[0].request.title, std::optional<std::string>("ME HICISTE ENOJAR!!!"));
    EXPECT_EQ(caption(), "&OK");
}

TEST_F(FormBehaviourTest, EnterAndEscapePressNoButtonAnywhere) {
    prepareFolder();
    int presses = 0;
    // The counter catches a press by Enter or Escape even when the press leaves no visible trace.
    for (QPushButton* b : {form->CmdOK, form->CmdImprimir, form->CmdInvertir})
        QObject::connect(b, &QPushButton::clicked, [&] { ++presses; });
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const Snapshot before = snapshot();
    QWidget* controls[] = {form->List1,      form->Drive1, form->TxtBuscar,   form->TxtReemplazar,
                           form->OptTipo[1], form->CmdOK,  form->CmdImprimir, form->CmdInvertir};
    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(QApplication::focusWidget(), key);
        // The short wait lets a delayed press land before the next control is tried.
        QTest::qWait(10);
    }
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(snapshot(), before);
    // Escape must not close the window either.
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormBehaviourTest, OptionsAreExclusive) {
    // The order 0, 2, 3, 1 makes each choice replace a different option from the one before.
    for (int chosen : {0, 2, 3, 1}) {
        chooseOption(chosen);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(form->optTipo(i), i == chosen) << chosen << " " << i;
    }
    // The arrow keys move within the group and select as they go.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->OptTipo[1]->setFocus();
    QTest::keyClick(form->OptTipo[1], Qt::Key_Down);
    int selected = 0;
    for (int i = 0; i < 4; ++i) selected += form->optTipo(i) ? 1 : 0;
    EXPECT_EQ(selected, 1);
    // The Down key from option 1 moves the selection away from it while still leaving exactly one
    // option set.
    EXPECT_FALSE(form->optTipo(1));
}

TEST_F(FormBehaviourTest, TextBoxesTakeOnlyWhatWindows1252Holds) {
    for (QLineEdit* box : {form->TxtBuscar, form->TxtReemplazar}) {
        SCOPED_TRACE(box->objectName().toStdString());
        typeInto(box, "Año € Œuvre ½");
        EXPECT_EQ(box->text().toStdString(), "Año € Œuvre ½");
        // Characters the code page lacks change nothing, typed or pasted.
        typeKeys(box, QString::fromUtf8("日本"));
        typeKeys(box, QString::fromUtf8("\u0141"));  // Ł
        EXPECT_EQ(box->text().toStdString(), "Año € Œuvre ½");
        // A paste with one character the code page lacks is refused as a whole: neither x nor y is
        // taken.
        QApplication::clipboard()->setText(QString::fromUtf8("x日y"));
        box->paste();
        EXPECT_EQ(box->text().toStdString(), "Año € Œuvre ½");
        QApplication::clipboard()->setText(QString::fromUtf8(" ñÑ"));
        // end(false) puts the cursor at the end without selecting, so the paste appends instead of
        // replacing.
        box->end(false);
        box->paste();
        EXPECT_EQ(box->text().toStdString(), "Año € Œuvre ½ ñÑ");
    }
    EXPECT_EQ(form->txtBuscar(), "Año € Œuvre ½ ñÑ");
}

TEST_F(FormBehaviourTest, TheTitleStaysForm1) {
    prepareFolder();
    chooseOption(3);
    pressOk();
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Proceso Finalizado"});
    // A whole run with option 3 leaves the title unchanged.
    EXPECT_EQ(form->windowTitle(), "Form1");
    EXPECT_EQ(caption(), "&OK");
}

TEST_F(FormBehaviourTest, ClosingWhenIdleEndsNormally) {
    prepareFolder();
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(boxes.shown.empty());
    // The detail label still shows its initial three dots, so closing ran nothing.
    EXPECT_EQ(detalle(), "...");
}

#ifdef MORVANE_STANDIN_BIN
TEST_F(FormBehaviourTest, ClosingWhileARunWaitsForTheCompilerEndsTheProgramAsTheCancelDoes) {
    // The folder is shared with the child process of EXPECT_EXIT, so the parent can read the log
    // that the child's compiler wrote.
    SharedFolder shared("close_during_wait");
    EXPECT_EXIT(
        {
            standInCompilerFirstOnPath();
            setenv("MORVANE_STANDIN_LOG", (shared / "compiler.log").c_str(), 1);
            setenv("MORVANE_STANDIN_WAIT_MS", "1500", 1);
            file("Proyectos/Uno.vbp", "Type=Exe\r\n");
            file("Proyectos/Dos.vbp", "Type=Exe\r\n");
            openFolder("C:\\Proyectos");
            markAll();
            chooseOption(2);
            // Once the run waits for the first compiler, the user closes the window.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                // The timer fires every 20 ms and closes only once the button reads &CANCELAR and
                // the log exists, that is, while the first compiler is running.
                if (caption() == "&CANCELAR" && std::filesystem::exists(shared / "compiler.log"))
                    form->close();
            });
            closer.start(20);
            pressOk();
            std::fprintf(stderr, "the run went on after the close\n");
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "lblDetalle: El proceso fue Cancelado");
    // One compiler was started, and only one: the second project was never built.
    const std::string log = readBytes(shared / "compiler.log");
    std::size_t starts = 0;
    // Each search starts one byte past the last match, so every occurrence of "start " is counted
    // once.
    for (std::size_t at = log.find("start "); at != std::string::npos;
         at = log.find("start ", at + 1))
        ++starts;
    EXPECT_EQ(starts, 1u) << log;
    // The sorted list puts Dos before Uno, so the one compiler started was for Dos.
    EXPECT_NE(log.find("Dos.vbp"), std::string::npos) << log;  // list order: Dos before Uno
}
#endif

}  // namespace
}  // namespace morvane::testing
