// Names that differ only in letter case: on a host that keeps letter case one
// folder can hold Ventas.VBP beside Ventas.vbp. Neither is rewritten, the box
// names both, and every file stays as it was; the other projects of the run
// are rewritten as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "reescritura_fixture.h"
#include "run/controller.h"

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

// Every file of a host folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::directory_iterator(folder))
        all[entry.path().filename().string()] = readBytes(entry.path());
    return all;
}

struct TwinCase {
    const char* name;
    bool upperFirst;  // Ventas.VBP before Ventas.vbp in the list
    int answer;       // given to every failure box
};

class CaseTwins : public Reescritura, public ::testing::WithParamInterface<TwinCase> {
  protected:
    CaseTwins() {
        writeBytes(host("P/Ventas.VBP"), "Name=\"Ventas\"\r\nVersion=1\r\n");
        writeBytes(host("P/Ventas.vbp"), "Name=\"Ventas\"\r\nVersion=2\r\n");
        writeBytes(host("P/Ventas.OLD"), "Name=\"Ventas\"\r\nVersion=0\r\n");
        writeBytes(host("P/Compras.vbp"), "Name=\"Ventas\"\r\n");
        form.dir = "C:\\P";
        form.opcion = 1;
        form.buscar = "Ventas";
        form.reemplazar = "Facturas";
        const std::string upper = "C:\\P\\Ventas.VBP";
        const std::string lower = "C:\\P\\Ventas.vbp";
        form.add("C:\\P\\Compras.vbp", true);
        form.add(GetParam().upperFirst ? upper : lower, true);
        form.add(GetParam().upperFirst ? lower : upper, true);
    }

    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "a Windows folder cannot hold two names that differ only in letter case: "
                        "Ventas.vbp is written over Ventas.VBP";
#endif
    }

    static std::string clash() {
        return standardDescription(err::kFileExists) +
               ": C:\\P\\Ventas.VBP y C:\\P\\Ventas.vbp solo se distinguen por mayúsculas y "
               "minúsculas; no se reescribe ninguno";
    }
};

TEST_P(CaseTwins, NeitherTwinIsRewrittenAndNothingIsLost) {
    auto before = contents(host("P"));
    // Retry finds the same clash again; that box is answered Ignore.
    const int a = GetParam().answer;
    if (a == mb::kRetry)
        toolkit.answers = {mb::kYes, a, mb::kIgnore, a, mb::kIgnore};
    else
        toolkit.answers = {mb::kYes, a, a};
    CmdOK_Click(sv);

    std::vector<std::string> shown;
    for (const Box& box : toolkit.boxes) shown.push_back(box.text);
    const std::vector<std::string> clashes(GetParam().answer == mb::kRetry ? 2 : 1, clash());
    std::vector<std::string> expected{toolkit.boxes.front().text};
    for (int twin = 0; twin < 2; ++twin)
        expected.insert(expected.end(), clashes.begin(), clashes.end());
    expected.push_back("Proceso Finalizado");
    EXPECT_EQ(shown, expected);

    // Compras is rewritten; the twins and their backup are untouched.
    before["Compras.OLD"] = before["Compras.vbp"];
    before["Compras.vbp"] = "Name=\"Facturas\"\r\n";
    EXPECT_EQ(contents(host("P")), before);
}

INSTANTIATE_TEST_SUITE_P(Answers, CaseTwins,
                         ::testing::Values(TwinCase{"UpperFirstIgnore", true, mb::kIgnore},
                                           TwinCase{"UpperFirstAbort", true, mb::kAbort},
                                           TwinCase{"UpperFirstRetry", true, mb::kRetry},
                                           TwinCase{"LowerFirstIgnore", false, mb::kIgnore},
                                           TwinCase{"LowerFirstAbort", false, mb::kAbort},
                                           TwinCase{"LowerFirstRetry", false, mb::kRetry}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name that only exists in another letter case is still found, as on a
// host that ignores letter case.
TEST_F(Reescritura, AProjectSpelledInAnotherCaseIsStillRewritten) {
    writeBytes(host("P/VENTAS.VBP"), "Name=\"Ventas\"\r\n");
    toolkit.answers = {};
    reemplazar("C:\\P\\ventas.vbp", "Ventas", "Facturas");
    EXPECT_TRUE(toolkit.boxes.empty());
    EXPECT_EQ(nombres("P"), (std::vector<std::string>{"ventas.OLD", "ventas.vbp"}));
    EXPECT_EQ(readBytes(host("P/ventas.vbp")), "Name=\"Facturas\"\r\n");
    EXPECT_EQ(readBytes(host("P/ventas.OLD")), "Name=\"Ventas\"\r\n");
}

// Two earlier backups that differ only in letter case: neither is deleted, the
// rotation fails without replacing anything, and the project keeps its name.
TEST_F(Reescritura, TwoBackupsInDifferentCaseAreNeitherDeleted) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows folder cannot hold two names that differ only in letter case: "
                    "ventas.old is written over Ventas.OLD";
#endif
    writeBytes(host("P/Ventas.vbp"), "Name=\"Ventas\"\r\n");
    writeBytes(host("P/Ventas.OLD"), "uno");
    writeBytes(host("P/ventas.old"), "dos");
    toolkit.answers = {mb::kIgnore, mb::kIgnore, mb::kIgnore};
    reemplazar("C:\\P\\Ventas.vbp", "Ventas", "Facturas");

    ASSERT_EQ(toolkit.boxes.size(), 3u);
    EXPECT_EQ(toolkit.boxes[0].text,
              standardDescription(err::kFileExists) +
                  ": C:\\P\\Ventas.OLD y C:\\P\\ventas.old solo se distinguen por mayúsculas y "
                  "minúsculas; no se reescribe ninguno");
    EXPECT_EQ(toolkit.boxes[1].text, standardDescription(err::kFileExists));
    EXPECT_EQ(readBytes(host("P/Ventas.vbp")), "Name=\"Ventas\"\r\n");
    EXPECT_EQ(readBytes(host("P/Ventas.OLD")), "uno");
    EXPECT_EQ(readBytes(host("P/ventas.old")), "dos");
    EXPECT_EQ(readBytes(host("P/Ventas.NVO")), "Name=\"Facturas\"\r\n");
}

// Side files (.NVO, .OLD) spelled otherwise than the project. One alone is
// taken as the project's own, as a host that ignores letter case takes it. A
// .NVO beside a .OLD, both spelled otherwise than the project, are what a
// rewrite killed between its two renames leaves of a project of their
// spelling (its original and its complete rewrite, its own name empty): they
// are never emptied, deleted or renamed for this project.
struct SideFileCase {
    const char* name;
    std::map<std::string, std::string> before;  // the folder's files
    const char* project;                        // the marked project
    std::map<std::string, std::string> after;   // every file after the run
    std::vector<std::string> failures;          // the failure boxes, in order
};

void PrintTo(const SideFileCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kOriginal = "Name=\"Ventas\"\r\n";
const std::string kRewrite = "Name=\"Facturas\"\r\n";
const std::string kOtherOriginal = "Name=\"Ventas\"\r\nVersion=2\r\n";
const std::string kOtherRewrite = "Name=\"Facturas\"\r\nVersion=2\r\n";

std::string leftOver(const std::string& side, const std::string& other,
                     const std::string& project) {
    return standardDescription(err::kFileExists) + ": C:\\P\\" + side + " y C:\\P\\" + other +
           " guardan una reescritura que no terminó de un proyecto escrito distinto que C:\\P\\" +
           project + "; no se toca ninguno";
}

class SideFilesOfAnotherSpelling : public Reescritura,
                                   public ::testing::WithParamInterface<SideFileCase> {};

TEST_P(SideFilesOfAnotherSpelling, AreTakenOnlyWhenNothingElseCanOwnThem) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows folder holds one spelling of a name";
#endif
    const SideFileCase& c = GetParam();
    for (const auto& [name, bytes] : c.before) writeBytes(host("P/" + name), bytes);
    form.dir = "C:\\P";
    form.opcion = 1;
    form.buscar = "Ventas";
    form.reemplazar = "Facturas";
    form.add(std::string("C:\\P\\") + c.project, true);
    toolkit.answers = {mb::kYes};
    toolkit.answers.insert(toolkit.answers.end(), c.failures.size(), mb::kIgnore);
    CmdOK_Click(sv);

    std::vector<std::string> shown;
    for (const Box& box : toolkit.boxes) shown.push_back(box.text);
    std::vector<std::string> expected{shown.front()};
    expected.insert(expected.end(), c.failures.begin(), c.failures.end());
    expected.push_back("Proceso Finalizado");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(contents(host("P")), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SideFilesOfAnotherSpelling,
    ::testing::Values(SideFileCase{"KilledBetweenTheRenamesOfAnotherSpelling",
                                   {{"VENTAS.VBP", kOriginal},
                                    {"Ventas.OLD", kOtherOriginal},
                                    {"Ventas.NVO", kOtherRewrite}},
                                   "VENTAS.VBP",
                                   {{"VENTAS.VBP", kOriginal},
                                    {"Ventas.OLD", kOtherOriginal},
                                    {"Ventas.NVO", kOtherRewrite}},
                                   {leftOver("Ventas.NVO", "Ventas.OLD", "VENTAS.VBP")}},
                      SideFileCase{"KilledBetweenTheRenamesInTwoOtherSpellings",
                                   {{"VENTAS.VBP", kOriginal},
                                    {"Ventas.OLD", kOtherOriginal},
                                    {"ventas.nvo", kOtherRewrite}},
                                   "VENTAS.VBP",
                                   {{"VENTAS.VBP", kOriginal},
                                    {"Ventas.OLD", kOtherOriginal},
                                    {"ventas.nvo", kOtherRewrite}},
                                   {leftOver("ventas.nvo", "Ventas.OLD", "VENTAS.VBP")}},
                      SideFileCase{"ABackupOfAnotherSpellingAlone",
                                   {{"ventas.vbp", kOriginal}, {"Ventas.OLD", "respaldo anterior"}},
                                   "ventas.vbp",
                                   {{"ventas.vbp", kRewrite}, {"ventas.OLD", kOriginal}},
                                   {}},
                      SideFileCase{"ATemporaryOfAnotherSpellingAlone",
                                   {{"ventas.vbp", kOriginal}, {"Ventas.NVO", "a medias"}},
                                   "ventas.vbp",
                                   {{"ventas.vbp", kRewrite}, {"ventas.OLD", kOriginal}},
                                   {}},
                      SideFileCase{"ABackupOfAnotherSpellingBesideItsOwnTemporary",
                                   {{"VENTAS.VBP", kOriginal},
                                    {"VENTAS.NVO", "a medias"},
                                    {"Ventas.OLD", "respaldo anterior"}},
                                   "VENTAS.VBP",
                                   {{"VENTAS.VBP", kRewrite}, {"VENTAS.OLD", kOriginal}},
                                   {}},
                      SideFileCase{
                          "TwoTemporariesInDifferentCase",
                          {{"Ventas.vbp", kOriginal}, {"Ventas.NVO", "uno"}, {"ventas.nvo", "dos"}},
                          "Ventas.vbp",
                          {{"Ventas.vbp", kOriginal}, {"Ventas.NVO", "uno"}, {"ventas.nvo", "dos"}},
                          {standardDescription(err::kFileExists) +
                           ": C:\\P\\Ventas.NVO y C:\\P\\ventas.nvo solo se distinguen por "
                           "mayúsculas y minúsculas; no se reescribe ninguno"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The temporary name is made afresh: a hard link or a symbolic link there
// gives way to a new file, and what it pointed at is not written.
TEST_F(Reescritura, TheTemporaryFileNeverWritesThroughALink) {
    writeBytes(host("P/Ventas.vbp"), "Name=\"Ventas\"\r\n");
    writeBytes(host("Otro/ajeno.txt"), "ajeno");
    fs::create_hard_link(host("Otro/ajeno.txt"), host("P/Ventas.NVO"));
    reemplazar("C:\\P\\Ventas.vbp", "Ventas", "Facturas");

    EXPECT_TRUE(toolkit.boxes.empty());
    EXPECT_EQ(readBytes(host("Otro/ajeno.txt")), "ajeno");
    EXPECT_EQ(readBytes(host("P/Ventas.vbp")), "Name=\"Facturas\"\r\n");
    EXPECT_EQ(readBytes(host("P/Ventas.OLD")), "Name=\"Ventas\"\r\n");
}

}  // namespace
}  // namespace morvane::testing
