// Names that differ only in letter case on the Windows host: a folder made
// case-sensitive on Windows, or a Linux folder under Wine, can hold
// Ventas.OLD beside ventas.old. A name reaches its own spelling, or the only
// entry that matches it without regard to case, and never one twin chosen
// among several; the twins are told apart to the run, which refuses them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "contract/host_folder.h"
#include "folder_contents.h"
#include "platform/failure.h"
#include "platform/win/spelling.h"
#include "run/controller.h"
#include "run/run_fixture.h"
#include "twin_files.h"

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

// The failure an action throws, or none.
std::optional<Failure> failureFrom(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& f) {
        return f;
    }
    return std::nullopt;
}

enum class Step { Kill, Read, Write, Rename };

struct SpellingCase {
    const char* label;
    bool twins;  // ventas.old beside Ventas.OLD, else Ventas.OLD alone
    Step step;
    const char* name;   // the name the step is given
    const char* meets;  // the entry it must act on; none: refused with 58, naming both
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
    *os << c.label;
}

class Spelling : public ::testing::TestWithParam<SpellingCase> {
  protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::string>> files = {{"Ventas.OLD", "mayúsculas"}};
        if (GetParam().twins) files.emplace_back("ventas.old", "minúsculas");
        if (auto problem = makeTwins(folder.host("P"), files)) GTEST_SKIP() << *problem;
        ASSERT_EQ(folder.names("P").size(), files.size());
    }

    void act(const std::string& name) {
        const std::string path = folder.program("P/" + name);
        switch (GetParam().step) {
            case Step::Kill:
                files.kill(path);
                break;
            case Step::Read:
                files.openForInput(path, 1);
                read = files.lineInput(1);
                files.close(1);
                break;
            case Step::Write:
                files.openForOutput(path, 1);
                files.printLine(1, "nuevo");
                files.close(1);
                break;
            case Step::Rename:
                files.rename(path, folder.program("P/Otro.txt"));
                break;
        }
    }

    HostFolder folder;
    FileServices& files = folder.files;
    std::string read;
};

TEST_P(Spelling, ANameReachesItsOwnEntryOrTheOnlyOneAndNeverAGuess) {
    const SpellingCase& c = GetParam();
    const auto before = contents(folder.host("P"));
    const std::optional<Failure> failure = failureFrom([&] { act(c.name); });
    auto expected = before;
    if (c.meets == nullptr) {
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->number(), err::kFileExists);
        EXPECT_EQ(failure->description(),
                  "El archivo ya existe: C:\\P\\Ventas.OLD y C:\\P\\ventas.old solo se "
                  "distinguen por mayúsculas y minúsculas");
    } else {
        ASSERT_FALSE(failure.has_value()) << failure->description();
        const std::string original = before.at(c.meets);
        switch (c.step) {
            case Step::Kill:
                expected.erase(c.meets);
                break;
            case Step::Read:
                EXPECT_EQ(read, original);
                break;
            case Step::Write:
                expected[c.meets] = "nuevo\r\n";
                break;
            case Step::Rename:
                expected.erase(c.meets);
                expected["Otro.txt"] = original;
                break;
        }
    }
    EXPECT_EQ(contents(folder.host("P")), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Spelling,
    ::testing::Values(
        SpellingCase{"KillOfNeitherSpelling", true, Step::Kill, "VENTAS.Old", nullptr},
        SpellingCase{"ReadOfNeitherSpelling", true, Step::Read, "VENTAS.Old", nullptr},
        SpellingCase{"WriteOfNeitherSpelling", true, Step::Write, "Ventas.old", nullptr},
        SpellingCase{"RenameOfNeitherSpelling", true, Step::Rename, "ventas.OLD", nullptr},
        SpellingCase{"KillOfOneSpelling", true, Step::Kill, "ventas.old", "ventas.old"},
        SpellingCase{"ReadOfOneSpelling", true, Step::Read, "Ventas.OLD", "Ventas.OLD"},
        // Made anew beside its twin, the file could not be told from it.
        SpellingCase{"WriteOfOneSpelling", true, Step::Write, "ventas.old", nullptr},
        SpellingCase{"RenameOfOneSpelling", true, Step::Rename, "Ventas.OLD", "Ventas.OLD"},
        SpellingCase{"KillOfTheOnlyEntry", false, Step::Kill, "ventas.old", "Ventas.OLD"},
        SpellingCase{"ReadOfTheOnlyEntry", false, Step::Read, "VENTAS.Old", "Ventas.OLD"},
        SpellingCase{"WriteOfTheOnlyEntry", false, Step::Write, "ventas.old", "Ventas.OLD"},
        SpellingCase{"RenameOfTheOnlyEntry", false, Step::Rename, "ventas.OLD", "Ventas.OLD"}),
    [](const auto& info) { return std::string(info.param.label); });

// A rename never makes a twin: the new name is taken in any spelling.
TEST(SpellingTarget, ARenameOntoAnotherSpellingOfAnEntryIsRefused) {
    HostFolder folder;
    if (auto problem =
            makeTwins(folder.host("P"), {{"Ventas.NVO", "nuevo"}, {"Ventas.OLD", "viejo"}}))
        GTEST_SKIP() << *problem;
    const auto before = contents(folder.host("P"));
    EXPECT_EQ(failureOf([&] {
                  folder.files.rename(folder.program("P/Ventas.NVO"),
                                      folder.program("P/ventas.old"));
              }),
              err::kFileExists);
    EXPECT_EQ(contents(folder.host("P")), before);
}

// The run asks the host which spellings a name has: both twins.
TEST(SpellingVariants, TheHostNamesEveryTwinOfAName) {
    HostFolder folder;
    if (auto problem = makeTwins(folder.host("P"), {{"Ventas.VBP", "1"}, {"Ventas.vbp", "2"}}))
        GTEST_SKIP() << *problem;
    folder.make("P/Compras.vbp", "3");
    EXPECT_EQ(folder.files.caseVariants(folder.program("P/ventas.vbp")),
              (std::vector<std::string>{"Ventas.VBP", "Ventas.vbp"}));
    EXPECT_EQ(folder.files.caseVariants(folder.program("P/COMPRAS.VBP")),
              std::vector<std::string>{"Compras.vbp"});
}

// Both twins marked for a search and replace: neither is rewritten, each
// box names both, and the other project is rewritten as usual.
TEST(SpellingRun, TwinProjectsAreRefusedAndNothingIsLost) {
    RunFixture f;
    if (auto problem = makeTwins(f.drive.host("Proyectos"),
                                 {{"Ventas.VBP", "Name=\"Ventas\"\r\nVersion=1\r\n"},
                                  {"Ventas.vbp", "Name=\"Ventas\"\r\nVersion=2\r\n"},
                                  {"Ventas.OLD", "Name=\"Ventas\"\r\nVersion=0\r\n"}}))
        GTEST_SKIP() << *problem;
    f.addProject("Compras.vbp", "Name=\"Ventas\"\r\n", true);
    f.form.add("C:\\Proyectos\\Ventas.VBP", true);
    f.form.add("C:\\Proyectos\\Ventas.vbp", true);
    f.form.dir = "C:\\Proyectos";
    f.form.opcion = 1;
    f.form.buscar = "Ventas";
    f.form.reemplazar = "Facturas";
    f.toolkit.answers = {mb::kYes, mb::kIgnore, mb::kIgnore};
    auto expected = contents(f.drive.host("Proyectos"));

    CmdOK_Click(f.sv);

    ASSERT_EQ(f.toolkit.boxes.size(), 4u);
    for (int twin : {1, 2}) {
        const Box& box = f.toolkit.boxes[twin];
        EXPECT_EQ(box.style, mb::kAbortRetryIgnoreCritical);
        EXPECT_NE(box.text.find("C:\\Proyectos\\Ventas.VBP"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("C:\\Proyectos\\Ventas.vbp"), std::string::npos) << box.text;
    }
    EXPECT_EQ(f.toolkit.boxes[3], finalizadoBox());
    expected["Compras.vbp"] = "Name=\"Facturas\"\r\n";
    expected["Compras.OLD"] = "Name=\"Ventas\"\r\n";
    EXPECT_EQ(contents(f.drive.host("Proyectos")), expected);
}

// Whether a folder tells case apart is asked of Windows at run time: where
// the call or its information class is missing (Windows before Vista, before
// Windows 10 1803, Wine), or the file system has no such setting, the folder
// is taken as Windows' usual one.
BOOL WINAPI queryRefusedAsUnknown(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD) {
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
BOOL WINAPI queryNotImplemented(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD) {
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
BOOL WINAPI queryNotSupported(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD) {
    ::SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
FILE_INFO_BY_HANDLE_CLASS askedClass;
BOOL WINAPI queryCaseSensitive(HANDLE, FILE_INFO_BY_HANDLE_CLASS what, LPVOID into, DWORD size) {
    askedClass = what;
    if (size != sizeof(ULONG)) return FALSE;
    *static_cast<ULONG*>(into) = 1;
    return TRUE;
}
BOOL WINAPI queryCaseBlind(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID into, DWORD) {
    *static_cast<ULONG*>(into) = 0;
    return TRUE;
}

struct DetectionCase {
    const char* label;
    FileInformationQuery query;
    bool caseSensitive;
};

void PrintTo(const DetectionCase& c, std::ostream* os) {
    *os << c.label;
}

class Detection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(Detection, FallsBackToWindowsUsualMatching) {
    TempFolder folder;
    EXPECT_EQ(isCaseSensitiveFolder(folder.path(), GetParam().query), GetParam().caseSensitive);
    // A folder that is not there is no case-sensitive folder either.
    EXPECT_FALSE(isCaseSensitiveFolder(folder / "falta", GetParam().query));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Detection,
    ::testing::Values(DetectionCase{"NoSuchCall", nullptr, false},
                      DetectionCase{"ClassUnknown", &queryRefusedAsUnknown, false},
                      DetectionCase{"ClassNotImplemented", &queryNotImplemented, false},
                      DetectionCase{"FileSystemWithoutTheSetting", &queryNotSupported, false},
                      DetectionCase{"CaseBlindFolder", &queryCaseBlind, false},
                      DetectionCase{"CaseSensitiveFolder", &queryCaseSensitive, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Detection, AsksForTheCaseSensitiveInformationClass) {
    TempFolder folder;
    ASSERT_TRUE(isCaseSensitiveFolder(folder.path(), &queryCaseSensitive));
    EXPECT_EQ(static_cast<int>(askedClass), 23);
}

// The system's own answer: Wine has no such setting and says so; Windows
// says so for a folder that was not made case-sensitive.
TEST(Detection, AnOrdinaryFolderIsNotCaseSensitive) {
    TempFolder folder;
    EXPECT_FALSE(isCaseSensitiveFolder(folder.path()));
}

}  // namespace
}  // namespace morvane::testing
