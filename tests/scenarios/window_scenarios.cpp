#include "scenarios/window_scenarios.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/failure.h"
#include "window/list_order_names.h"

namespace morvane::scenarios {

namespace {

using namespace std::chrono_literals;

// How long a box may take to come, and how long nothing is watched for.
constexpr auto kBoxComes = 20s;
constexpr auto kNothingComes = 600ms;

const Control kList1{"List1"};
const Control kDrive1{"Drive1"};
const Control kDir1{"Dir1"};
const Control kTxtBuscar{"TxtBuscar"};
const Control kTxtReemplazar{"TxtReemplazar"};
const Control kCmdOK{"CmdOK"};
const Control kCmdImprimir{"CmdImprimir"};
const Control kCmdInvertir{"CmdInvertir"};
const Control kLblDetalle{"lblDetalle"};
Control optTipo(int index) {
    return {"OptTipo", index};
}

Key named(Key::Name name) {
    return {name};
}
Key letter(char c) {
    return {Key::Letter, c};
}
Key alt(char c) {
    return {Key::Letter, c, true};
}
Key altDown() {
    return {Key::Down, 0, true};
}

constexpr int kOk = 1, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;

// Project files in Windows-1252 with CRLF lines; "Año" has a byte above 127.
const std::string kWithMain = "Type=Exe\r\nForm=Principal.frm\r\nName=\"A\xf1o\"\r\n";
const std::string kWithoutMain = "Type=Exe\r\nForm=Otro.frm\r\n";

// Three projects whose names the listing may give in any order; List1 shows
// a.vbp, b.vbp, C.vbp.
void threeProjects(WindowDriver& w) {
    w.writeProject("b.vbp", kWithoutMain);
    w.writeProject("C.vbp", kWithMain);
    w.writeProject("a.vbp", kWithMain);
}

// The file names of List1's entries, each checked to stand in the folder shown.
std::vector<std::string> names(WindowDriver& w) {
    const std::string prefix = w.projectsFolder() + "\\";
    std::vector<std::string> out;
    for (const std::string& e : w.entries()) {
        EXPECT_EQ(e.substr(0, prefix.size()), prefix);
        out.push_back(e.substr(std::min(prefix.size(), e.size())));
    }
    return out;
}

// Moves the focus with Tab, as the user does, until it is on `control`.
bool focusOn(WindowDriver& w, Control control) {
    for (int i = 0; i < 16; ++i) {
        if (w.focused() == control) return true;
        w.press(named(Key::Tab));
        w.settle();
    }
    ADD_FAILURE() << "Tab never reached " << control.name << " " << control.index;
    return false;
}

// All that the user could see change.
struct Seen {
    std::vector<std::string> entries;
    std::vector<bool> marks;
    std::string buscar, reemplazar, caption, detalle, folder, drive;
    int option = -1;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
    *os << s.entries.size() << " entries, caption " << s.caption << ", folder " << s.folder
        << ", drive " << s.drive << ", option " << s.option << ", buscar '" << s.buscar << "'";
}

Seen seen(WindowDriver& w) {
    Seen s{w.entries(),    w.marks(),           w.text(kTxtBuscar), w.text(kTxtReemplazar),
           w.text(kCmdOK), w.text(kLblDetalle), w.folder(),         w.drive()};
    for (int i = 0; i < 4; ++i) {
        if (w.isSelected(i)) s.option = i;
    }
    return s;
}

// No box within a while: nothing was pressed.
void expectNoBox(WindowDriver& w, const std::string& after) {
    const std::optional<ShownBox> box = w.waitForBox(kNothingComes);
    EXPECT_FALSE(box) << after << " showed the box " << box->title << ": " << box->text;
    if (box) w.answer(box->answers.front());
}

// The box that must come, checked and answered.
void expectBox(WindowDriver& w, const ShownBox& expected, int answer) {
    const std::optional<ShownBox> box = w.waitForBox(kBoxComes);
    ASSERT_TRUE(box) << "no box came; expected " << expected.text;
    EXPECT_EQ(box->input, expected.input);
    EXPECT_EQ(box->title, expected.title);
    EXPECT_EQ(box->text, expected.text);
    EXPECT_EQ(box->answers, expected.answers);
    w.answer(answer);
}

const ShownBox kFinalizado{false, "Morvane", "Proceso Finalizado", {kOk}};
const ShownBox kNegativa{false,
                         "ME HICISTE ENOJAR!!!",
                         "SI NO ELEGIS LO QUE QUERES BUSCAR... COMO LO QUERES REEMPLAZAR... ",
                         {kOk}};

ShownBox confirmacion(const std::string& buscar, const std::string& reemplazo) {
    return {false,
            "Atenci\xc3\xb3n!!!",
            "Atenci\xc3\xb3n se Buscar\xc3\xa1 la Cadena: " + buscar +
                "  en el Archivo Seleccinado, y ser\xc3\xa1 Reemplazada por: " + reemplazo +
                " Esta USTED DE ACUERDO, ES SU RESPONSABILIDAD!!!!",
            {kYes, kNo}};
}

// The arguments of each start of the compiler, in order, and how many ended.
std::vector<std::vector<std::string>> compilerStarts(WindowDriver& w) {
    std::vector<std::vector<std::string>> starts;
    std::istringstream lines(w.compilerLog());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("start ", 0) == 0) starts.emplace_back();
        if (line.rfind("arg ", 0) == 0 && !starts.empty()) starts.back().push_back(line.substr(4));
    }
    return starts;
}

std::size_t compilerEnds(WindowDriver& w) {
    std::size_t ends = 0;
    std::istringstream lines(w.compilerLog());
    for (std::string line; std::getline(lines, line);) ends += line.rfind("exit ", 0) == 0;
    return ends;
}

void finishes(WindowDriver& w) {
    expectBox(w, kFinalizado, kOk);
    w.settle();
    EXPECT_EQ(w.text(kCmdOK), "&OK");
}

// --- start ---

void startsIdle(WindowDriver& w) {
    threeProjects(w);
    w.start();
    EXPECT_EQ(w.text(kCmdOK), "&OK");
    EXPECT_EQ(w.text(kLblDetalle), "...");
    EXPECT_EQ(w.text(kTxtBuscar), "");
    EXPECT_EQ(w.text(kTxtReemplazar), "");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.isSelected(i), i == 1) << i;
    EXPECT_TRUE(w.entries().empty());
    EXPECT_EQ(w.focused(), std::optional<Control>(kList1));
}

// --- the keys ---

// Enter and Escape press no button, in any control; Enter in Dir1 opens the
// folder already shown, which is no change.
void enterAndEscapePressNothing(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.setMark(1, true);
    // With search and replace chosen and no text, any press of OK shows the refusal.
    const Seen before = seen(w);
    for (Control c : {kList1, kDrive1, kDir1, kTxtBuscar, kTxtReemplazar, optTipo(1), kCmdOK,
                      kCmdImprimir, kCmdInvertir}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        ASSERT_TRUE(focusOn(w, c));
        w.press(named(Key::Enter));
        w.press(named(Key::Escape));
        w.settle();
        expectNoBox(w, "Enter or Escape");
        EXPECT_EQ(seen(w), before);
    }
    EXPECT_FALSE(w.hasEnded(0ms));
}

// After a box closed with Enter the focus is back on OK: Enter there still
// presses nothing.
void aBoxClosedWithEnterLeavesNoRunForTheNextEnter(WindowDriver& w) {
    w.start();
    ASSERT_TRUE(focusOn(w, kCmdOK));
    w.press(named(Key::Space));
    const std::optional<ShownBox> refusal = w.waitForBox(kBoxComes);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->title, kNegativa.title);
    w.pressInBox(named(Key::Enter));
    w.settle();
    EXPECT_EQ(w.text(kCmdOK), "&OK");
    w.press(named(Key::Enter));
    w.settle();
    expectNoBox(w, "Enter after the box");
}

// Space presses the focused button, and only a button with a handler acts.
void spacePressesTheFocusedButton(WindowDriver& w) {
    w.start();
    const Seen before = seen(w);
    for (Control c : {kCmdImprimir, kCmdInvertir}) {
        ASSERT_TRUE(focusOn(w, c));
        w.press(named(Key::Space));
        w.settle();
        expectNoBox(w, std::string(c.name) + " pressed with Space");
    }
    EXPECT_EQ(seen(w), before);
    ASSERT_TRUE(focusOn(w, kCmdOK));
    w.press(named(Key::Space));
    expectBox(w, kNegativa, kOk);
    EXPECT_EQ(w.text(kCmdOK), "&OK");
}

// Access keys need Alt: a plain letter on an option button or a button does
// nothing, in a text box it is typed; Alt+N and Alt+I press buttons without a
// handler, Alt+O presses OK.
void accessKeysNeedAlt(WindowDriver& w) {
    w.start();
    for (Control c : {optTipo(1), kCmdImprimir}) {
        ASSERT_TRUE(focusOn(w, c));
        for (char key : {'o', 'n', 'i', 'c'}) w.press(letter(key));
        w.settle();
        expectNoBox(w, std::string("letters on ") + std::string(c.name));
    }
    EXPECT_TRUE(w.isSelected(1));
    ASSERT_TRUE(focusOn(w, kTxtBuscar));
    w.press(letter('o'));
    w.settle();
    EXPECT_EQ(w.text(kTxtBuscar), "o");
    expectNoBox(w, "o in a text box");

    ASSERT_TRUE(focusOn(w, optTipo(1)));
    w.press(alt('n'));
    w.press(alt('i'));
    w.settle();
    expectNoBox(w, "Alt+N and Alt+I");
    // "o" was typed, so search and replace asks for the confirmation.
    w.press(alt('o'));
    expectBox(w, confirmacion("o", ""), kNo);
    w.settle();
    EXPECT_EQ(w.text(kCmdOK), "&OK");
}

// --- the drive ---

// The drive list's neighbour of the drive shown, and the key that reaches it.
std::optional<std::pair<std::string, Key::Name>> neighbourDrive(WindowDriver& w) {
    const std::vector<std::string> drives = w.driveList();
    const auto at = std::find(drives.begin(), drives.end(), w.drive());
    if (at == drives.end() || drives.size() < 2) return std::nullopt;
    if (at != drives.begin()) return std::make_pair(*(at - 1), Key::Up);
    return std::make_pair(*(at + 1), Key::Down);
}

// Moving over the dropped drive list chooses nothing; Escape closes it as it
// was; Enter chooses; an arrow key on the closed list chooses at once.
void theDriveChangesOnlyWhenChosen(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.setMark(0, true);
    w.setMark(2, true);
    const Seen before = seen(w);
    const auto other = neighbourDrive(w);
    ASSERT_TRUE(other) << "a second drive is needed";
    const auto [otherDrive, towards] = *other;
    ASSERT_TRUE(focusOn(w, kDrive1));

    w.press(altDown());
    w.press(named(towards));
    w.settle();
    EXPECT_EQ(seen(w).entries, before.entries) << "moving over the dropped list";
    EXPECT_EQ(w.marks(), before.marks);
    w.press(named(Key::Escape));
    w.settle();
    expectNoBox(w, "Escape in the dropped list");
    EXPECT_EQ(seen(w), before);

    w.press(altDown());
    w.press(named(towards));
    w.press(named(Key::Enter));
    w.settle();
    expectNoBox(w, "choosing a drive");
    EXPECT_EQ(w.drive(), otherDrive);
    const std::string there = w.folder();
    const std::string root{static_cast<char>(std::toupper(otherDrive[0])), ':'};
    EXPECT_EQ(there.substr(0, 2), root);
    for (const std::string& e : w.entries()) EXPECT_EQ(e.substr(0, there.size()), there);

    // Back with an arrow key on the closed list.
    w.press(named(towards == Key::Up ? Key::Down : Key::Up));
    w.settle();
    expectNoBox(w, "an arrow key on the closed list");
    EXPECT_EQ(w.drive(), before.drive);
    EXPECT_NE(w.folder(), there);
}

// Opening the folder already shown is no change of folder: the marks stay.
void openingTheFolderShownKeepsTheMarks(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.setMark(1, true);
    const Seen before = seen(w);
    ASSERT_TRUE(focusOn(w, kDir1));
    w.press(named(Key::Enter));
    w.settle();
    EXPECT_EQ(seen(w), before);
}

// --- text entry ---

void textBoxesTakeOnlyWhatWindows1252Holds(WindowDriver& w) {
    w.start();
    for (Control box : {kTxtBuscar, kTxtReemplazar}) {
        SCOPED_TRACE(std::string(box.name));
        ASSERT_TRUE(focusOn(w, box));
        const std::string held = "A\xc3\xb1o \xe2\x82\xac \xc5\x92uvre \xc2\xbd";  // Año € Œuvre ½
        w.typeText(held);
        w.settle();
        EXPECT_EQ(w.text(box), held);
        // Characters the code page lacks change nothing, typed or pasted.
        w.typeText("\xe6\x97\xa5\xe6\x9c\xac");  // 日本
        w.typeText("\xc5\x81");                  // Ł
        w.paste("x\xe6\x97\xa5y");
        w.settle();
        EXPECT_EQ(w.text(box), held);
        w.paste(" \xc3\xb1\xc3\x91");  // ñÑ
        w.settle();
        EXPECT_EQ(w.text(box), held + " \xc3\xb1\xc3\x91");
    }
    expectNoBox(w, "typing");
}

// --- the list ---

void theListIsInListOrder(WindowDriver& w) {
    std::vector<std::string> expected = ::morvane::testing::namesInListOrder();
    // The listing gives them in another order.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) w.writeProject(*it, "");
    w.start();
    w.openProjects(expected.size());
    EXPECT_EQ(names(w), expected);
    for (bool m : w.marks()) EXPECT_FALSE(m);
}

// Tab into the filled list puts the focus on an entry, the first one or the
// one that had it last, so that Space marks it at once.
void spaceMarksTheEntryTheListFocuses(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    ASSERT_TRUE(focusOn(w, kDrive1));
    ASSERT_TRUE(focusOn(w, kList1));
    w.press(named(Key::Space));
    w.settle();
    EXPECT_EQ(w.marks(), (std::vector<bool>{true, false, false}));

    w.press(named(Key::Down));
    w.press(named(Key::Down));
    ASSERT_TRUE(focusOn(w, kDrive1));
    ASSERT_TRUE(focusOn(w, kList1));
    w.press(named(Key::Space));
    w.settle();
    EXPECT_EQ(w.marks(), (std::vector<bool>{true, false, true}));
}

// --- the four operations ---

void searchMarksTheProjectsThatHoldTheText(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.setMark(1, true);  // a mark the search takes away
    w.click(optTipo(3));
    ASSERT_TRUE(focusOn(w, kTxtBuscar));
    w.typeText("principal");
    w.press(alt('o'));
    finishes(w);
    EXPECT_EQ(w.marks(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(w.readProject("a.vbp"), kWithMain);
}

void searchAndReplaceRewritesTheMarkedProjects(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.setMark(0, true);
    ASSERT_TRUE(focusOn(w, kTxtBuscar));
    w.typeText("  Principal ");
    ASSERT_TRUE(focusOn(w, kTxtReemplazar));
    w.typeText("Nuevo");
    w.click(kCmdOK);
    expectBox(w, confirmacion("Principal", "Nuevo"), kYes);
    finishes(w);
    EXPECT_EQ(w.readProject("a.vbp"), "Type=Exe\r\nForm=Nuevo.frm\r\nName=\"A\xf1o\"\r\n");
    EXPECT_EQ(w.readProject("a.OLD"), kWithMain);
    EXPECT_EQ(w.readProject("C.vbp"), kWithMain);
    EXPECT_FALSE(w.readProject("C.OLD"));
    EXPECT_FALSE(w.readProject("a.NVO"));
    EXPECT_EQ(w.marks(), (std::vector<bool>{true, false, false}));
}

// The refusal, and No to the confirmation: nothing is touched.
void searchAndReplaceRefusedOrDeclinedTouchesNothing(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.setMark(0, true);
    ASSERT_TRUE(focusOn(w, kTxtBuscar));
    w.typeText("   ");
    w.click(kCmdOK);
    expectBox(w, kNegativa, kOk);
    ASSERT_TRUE(focusOn(w, kTxtBuscar));
    w.typeText("Principal");
    w.click(kCmdOK);
    expectBox(w, confirmacion("Principal", ""), kNo);
    w.settle();
    expectNoBox(w, "No to the confirmation");
    EXPECT_EQ(w.text(kCmdOK), "&OK");
    EXPECT_EQ(w.readProject("a.vbp"), kWithMain);
    EXPECT_FALSE(w.readProject("a.OLD"));
}

void groupFileNamedInTheInputBox(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.setMark(0, true);
    w.setMark(1, true);
    w.click(optTipo(0));
    const ShownBox input{true,
                         "Crear Visual Basic Group",
                         "El Nombre del Archivo, sin la Ruta, o Blanco para Cancelar",
                         {kOk, 2}};

    // Blank: the run ends at once, nothing is written.
    w.click(kCmdOK);
    std::optional<ShownBox> box = w.waitForBox(kBoxComes);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->input);
    w.answerInput("  ");
    w.settle();
    expectNoBox(w, "a blank name");
    EXPECT_FALSE(w.readProject("grupo.vbG"));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a new group file" : "the group file again");
        w.click(kCmdOK);
        box = w.waitForBox(kBoxComes);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->input, input.input);
        EXPECT_EQ(box->title, input.title);
        EXPECT_EQ(box->text, input.text);
        w.answerInput("grupo");
        if (round == 1) {
            expectBox(w,
                      {false,
                       "Morvane",
                       "El Archivo Informado ya Existe \xc2\xbf"
                       "Desea Reemplazarlo?",
                       {kYes, kNo}},
                      kYes);
        }
        finishes(w);
    }
    // The projects stand in the group file's own folder.
    EXPECT_EQ(w.readProject("grupo.vbG"),
              "VBGROUP 5.0\r\nStartupProject=a.vbp\r\nProject=b.vbp\r\n");
}

void buildStartsTheCompilerForEachMarkedProject(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.setMark(0, true);
    w.setMark(2, true);
    w.click(optTipo(2));
    w.click(kCmdOK);
    finishes(w);
    const std::string folder = w.projectsFolder() + "\\";
    EXPECT_EQ(compilerStarts(w), (std::vector<std::vector<std::string>>{{"/m", folder + "a.vbp"},
                                                                        {"/m", folder + "C.vbp"}}));
    EXPECT_EQ(compilerEnds(w), 2u);
}

// A build waits for each compiler; a plain c does nothing then, Alt+C (the
// caption reads "&CANCELAR") or closing the window ends the program, and the
// compiler goes on by itself.
void theCancelEndsTheProgram(WindowDriver& w, bool byClosing) {
    threeProjects(w);
    w.start(true);
    w.openProjects(3);
    for (std::size_t i = 0; i < 3; ++i) w.setMark(i, true);
    w.click(optTipo(2));
    ASSERT_TRUE(focusOn(w, kCmdOK));
    w.press(named(Key::Space));
    waitUntil([&] { return !compilerStarts(w).empty(); }, kBoxComes);
    ASSERT_EQ(compilerStarts(w).size(), 1u) << "the compiler was not started";
    w.settle();
    EXPECT_EQ(w.text(kCmdOK), "&CANCELAR");

    w.press(letter('c'));
    w.press(named(Key::Enter));
    w.press(named(Key::Escape));
    w.settle();
    EXPECT_FALSE(w.hasEnded(1s)) << "a key without Alt cancelled the build";
    EXPECT_EQ(w.text(kCmdOK), "&CANCELAR");

    if (byClosing) {
        w.closeWindow();
    } else {
        w.press(alt('c'));
    }
    ASSERT_TRUE(w.hasEnded(kBoxComes)) << "the program did not end";
    EXPECT_EQ(compilerEnds(w), 0u) << "the compiler did not run on";
    w.releaseCompilers();
    waitUntil([&] { return compilerEnds(w) > 0; }, kBoxComes);
    EXPECT_EQ(compilerEnds(w), 1u);
    EXPECT_EQ(compilerStarts(w).size(), 1u) << "a later project was built after the cancel";
}

void cancelByAltC(WindowDriver& w) {
    theCancelEndsTheProgram(w, false);
}

void cancelByClosingTheWindow(WindowDriver& w) {
    theCancelEndsTheProgram(w, true);
}

// --- the failure box ---

// A listed project that has gone: Abort, Retry and Ignore; Retry tries again,
// Ignore goes on and the run ends as usual.
void aFailureOffersAbortRetryAndIgnore(WindowDriver& w) {
    threeProjects(w);
    w.start();
    w.openProjects(3);
    w.removeProject("b.vbp");
    w.click(optTipo(3));
    ASSERT_TRUE(focusOn(w, kTxtBuscar));
    w.typeText("Principal");
    w.click(kCmdOK);
    const ShownBox failure{
        false, "Morvane", standardDescription(err::kFileNotFound), {kAbort, kRetry, kIgnore}};
    expectBox(w, failure, kRetry);
    expectBox(w, failure, kIgnore);
    finishes(w);
    EXPECT_EQ(w.marks(), (std::vector<bool>{true, false, true}));
}

}  // namespace

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

const std::vector<WindowScenario>& windowScenarios() {
    static const std::vector<WindowScenario> table = {
        {"StartsIdle", startsIdle},
        {"EnterAndEscapePressNothing", enterAndEscapePressNothing},
        {"ABoxClosedWithEnterLeavesNoRunForTheNextEnter",
         aBoxClosedWithEnterLeavesNoRunForTheNextEnter},
        {"SpacePressesTheFocusedButton", spacePressesTheFocusedButton},
        {"AccessKeysNeedAlt", accessKeysNeedAlt},
        {"TheDriveChangesOnlyWhenChosen", theDriveChangesOnlyWhenChosen},
        {"OpeningTheFolderShownKeepsTheMarks", openingTheFolderShownKeepsTheMarks},
        {"TextBoxesTakeOnlyWhatWindows1252Holds", textBoxesTakeOnlyWhatWindows1252Holds},
        {"TheListIsInListOrder", theListIsInListOrder},
        {"SpaceMarksTheEntryTheListFocuses", spaceMarksTheEntryTheListFocuses},
        {"SearchMarksTheProjectsThatHoldTheText", searchMarksTheProjectsThatHoldTheText},
        {"SearchAndReplaceRewritesTheMarkedProjects", searchAndReplaceRewritesTheMarkedProjects},
        {"SearchAndReplaceRefusedOrDeclinedTouchesNothing",
         searchAndReplaceRefusedOrDeclinedTouchesNothing},
        {"GroupFileNamedInTheInputBox", groupFileNamedInTheInputBox},
        {"BuildStartsTheCompilerForEachMarkedProject", buildStartsTheCompilerForEachMarkedProject},
        {"CancelByAltC", cancelByAltC},
        {"CancelByClosingTheWindow", cancelByClosingTheWindow},
        {"AFailureOffersAbortRetryAndIgnore", aFailureOffersAbortRetryAndIgnore},
    };
    return table;
}

void PrintTo(const WindowScenario& scenario, std::ostream* os) {
    *os << scenario.name;
}

std::string scenarioName(const ::testing::TestParamInfo<WindowScenario>& info) {
    return info.param.name;
}

}  // namespace morvane::scenarios
