// The contract of the file services, the same on every host: line files read
// and written byte for byte, the file-number pool, deleting and renaming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/host_folder.h"
#include "platform/failure.h"

namespace morvane::testing {
namespace {

// Every byte value but the line ends, so that a line holds them all.
std::string everyByteButLineEnds() {
    // Builds 254 bytes, from 0 to 255 in rising order with 13 and 10 skipped. Byte 0 is included,
    // so a NUL must not cut a line short.
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        // CR is left out because it always ends a line when read back, and LF is left out as well.
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    }
    return bytes;
}

// Each test gets a fresh HostFolder, and its services are reached through program paths.
class Files : public ::testing::Test {
  protected:
    HostFolder folder;
    FileServices& files = folder.files;

    // Reads through the services under test, calling lineInput until eof and always using number
    // 1. That number must be free on entry and is closed again, so later opens can reuse it. An
    // empty file is at eof at once and gives an empty vector.
    std::vector<std::string> readAll(const std::string& rel) {
        std::vector<std::string> lines;
        files.openForInput(folder.program(rel), 1);
        while (!files.eof(1)) lines.push_back(files.lineInput(1));
        files.close(1);
        return lines;
    }
};

// The raw bytes put on disk and the lines that reading them must give.
struct LineCase {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
};

// gtest prints only the label, not the bytes, some of which are unprintable.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.label;
}

class LineReading : public Files, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineReading, GivesTheLinesOfTheFile) {
    // The bytes go to disk through the helper, past the services, so only reading is under test.
    folder.make("a.vbp", GetParam().bytes);
    EXPECT_EQ(readAll("a.vbp"), GetParam().lines);
}

// CR LF and a lone CR each end a line, while an LF without CR stays in the line. The last line
// needs no end. "a\r\r\nb" gives "a", "" and "b": the first CR ends "a", and the CR LF ends an
// empty line. An empty file gives no lines at all, not one empty line.
INSTANTIATE_TEST_SUITE_P(
    Contract, LineReading,
    ::testing::Values(LineCase{"CrLf", "Type=Exe\r\nName=\"A\"\r\n", {"Type=Exe", "Name=\"A\""}},
                      LineCase{"LoneCr", "a\rb\r", {"a", "b"}},
                      LineCase{"LoneLfInsideTheLine", "a\nb\r\nc", {"a\nb", "c"}},
                      LineCase{"LastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                      LineCase{"EmptyLines", "\r\n\r\n", {"", ""}},
                      LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}}, LineCase{"Empty", "", {}},
                      LineCase{
                          "EveryByte", everyByteButLineEnds() + "\r\n", {everyByteButLineEnds()}}),
    [](const auto& info) { return std::string(info.param.label); });

// printLine adds CR LF and changes no byte. The empty third line adds only CR LF, so the file ends
// with two of them.
TEST_F(Files, LinesAreWrittenByteForByteWithCrLf) {
    files.openForOutput(folder.program("out.vbp"), 3);
    files.printLine(3, "Type=Exe");
    files.printLine(3, everyByteButLineEnds());
    files.printLine(3, "");
    files.close(3);
    EXPECT_EQ(folder.read("out.vbp"), "Type=Exe\r\n" + everyByteButLineEnds() + "\r\n\r\n");
}

TEST_F(Files, ALongFileStreamsThroughWholeLines) {
    std::string bytes;
    // 60000 lines of about 20 bytes each come to over a megabyte, so reading has to run across
    // many buffer fills and still split only on whole line ends.
    for (int i = 0; i < 60000; ++i) bytes += "Linea numero " + std::to_string(i) + "\r\n";
    folder.make("big.vbp", bytes);
    const auto lines = readAll("big.vbp");
    // This is ASSERT rather than EXPECT because the index on the next line needs that many lines.
    ASSERT_EQ(lines.size(), 60000u);
    EXPECT_EQ(lines[59999], "Linea numero 59999");
    files.openForOutput(folder.program("copy.vbp"), 1);
    for (const auto& line : lines) files.printLine(1, line);
    files.close(1);
    // Writing the read lines back must give the original bytes, with each line again ended by CR
    // LF.
    EXPECT_EQ(folder.read("copy.vbp"), bytes);
}

// A name that differs only in letter case opens the existing file. The on-disk spelling stays, the
// old content is cut away, and no second file appears.
TEST_F(Files, OutputReplacesAnExistingFileInAnyLetterCase) {
    folder.make("Grupo.vbg", "antiguo contenido\r\n");
    files.openForOutput(folder.program("GRUPO.VBG"), 1);
    files.printLine(1, "nuevo");
    files.close(1);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Grupo.vbg"});
    EXPECT_EQ(folder.read("Grupo.vbg"), "nuevo\r\n");
}

// The UTF-8 file name must reach the host file, and the content bytes must pass through reading
// and writing with no text conversion.
TEST_F(Files, UnicodeNamesReachTheFileWithItsBytesUnchanged) {
    const std::string name = "Año contable ñandú €.vbp";
    folder.make(name, "Name=\"A\xF1o\x80\"\r\n");
    EXPECT_EQ(readAll(name), std::vector<std::string>{"Name=\"A\xF1o\x80\""});
    files.openForOutput(folder.program("Copia " + name), 1);
    files.printLine(1, "\xF1\x80");
    files.close(1);
    EXPECT_EQ(folder.read("Copia " + name), "\xF1\x80\r\n");
}

// With all 255 numbers open, freeFile fails with kTooManyFiles. After 7 is closed, numbers 1 to 6
// are still open, so 7 is the one returned.
TEST_F(Files, NumbersComeFromOnePoolOf255) {
    folder.make("a.vbp", "x\r\n");
    EXPECT_EQ(files.freeFile(), 1);
    // One file is opened for input under every number; repeated input opens of the same file are
    // allowed.
    for (int n = 1; n <= 255; ++n) files.openForInput(folder.program("a.vbp"), n);
    EXPECT_EQ(failureOf([&] { files.freeFile(); }), err::kTooManyFiles);
    files.close(7);
    EXPECT_EQ(files.freeFile(), 7);
    // freeFile only reports a number and does not take it.
    EXPECT_FALSE(files.isOpen(7));
    EXPECT_TRUE(files.isOpen(8));
}

// An action on the services and the failure number it must throw.
struct MisuseCase {
    const char* label;
    std::function<void(FileServices&, const HostFolder&)> action;
    int failure;
};

void PrintTo(const MisuseCase& c, std::ostream* os) {
    *os << c.label;
}

class Misuse : public Files, public ::testing::WithParamInterface<MisuseCase> {};

// Each case starts with a.vbp and with a folder whose name also ends in .vbp, so a file cannot be
// told from a folder by its extension.
TEST_P(Misuse, FailsWithTheNumberOfTheCondition) {
    folder.make("a.vbp", "x\r\n");
    folder.makeFolder("Carpeta.vbp");
    EXPECT_EQ(failureOf([&] { GetParam().action(files, folder); }), GetParam().failure);
}

// Valid numbers run from 1 to 255. One file cannot be open for input and output at once, whatever
// its letter case. A folder used as a file gives kPathFileAccess. For rename, a missing source is
// reported ahead of a taken or missing destination.
INSTANTIATE_TEST_SUITE_P(
    Contract, Misuse,
    ::testing::Values(
        MisuseCase{
            "NumberZero",
            [](FileServices& f, const HostFolder& d) { f.openForInput(d.program("a.vbp"), 0); },
            err::kBadFileNumber},
        MisuseCase{
            "Number256",
            [](FileServices& f, const HostFolder& d) { f.openForInput(d.program("a.vbp"), 256); },
            err::kBadFileNumber},
        MisuseCase{"NumberInUse",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForInput(d.program("a.vbp"), 4);
                       // This fails on the number alone, even though b.vbp does not exist yet.
                       f.openForOutput(d.program("b.vbp"), 4);
                   },
                   err::kFileAlreadyOpen},
        MisuseCase{"ReadingAFileBeingWritten",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForOutput(d.program("b.vbp"), 1);
                       f.openForInput(d.program("b.vbp"), 2);
                   },
                   err::kFileAlreadyOpen},
        MisuseCase{"WritingAFileBeingRead",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForInput(d.program("a.vbp"), 1);
                       // A.VBP names the same file as a.vbp, so the clash is found across letter
                       // case.
                       f.openForOutput(d.program("A.VBP"), 2);
                   },
                   err::kFileAlreadyOpen},
        MisuseCase{"ClosedNumber", [](FileServices& f, const HostFolder&) { f.lineInput(9); },
                   err::kBadFileNumber},
        MisuseCase{"ReadingAnOutputFile",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForOutput(d.program("b.vbp"), 1);
                       f.lineInput(1);
                   },
                   err::kBadFileMode},
        MisuseCase{"WritingAnInputFile",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForInput(d.program("a.vbp"), 1);
                       f.printLine(1, "x");
                   },
                   err::kBadFileMode},
        MisuseCase{"ReadingPastTheEnd",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForInput(d.program("a.vbp"), 1);
                       f.lineInput(1);
                       // a.vbp holds one line, so the second read goes past the end.
                       f.lineInput(1);
                   },
                   err::kInputPastEnd},
        MisuseCase{
            "MissingFile",
            [](FileServices& f, const HostFolder& d) { f.openForInput(d.program("no.vbp"), 1); },
            err::kFileNotFound},
        MisuseCase{
            "MissingFolder",
            [](FileServices& f, const HostFolder& d) { f.openForInput(d.program("No/a.vbp"), 1); },
            err::kPathNotFound},
        MisuseCase{
            "OutputInAMissingFolder",
            [](FileServices& f, const HostFolder& d) { f.openForOutput(d.program("No/a.vbp"), 1); },
            err::kPathNotFound},
        MisuseCase{"FolderForInput",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForInput(d.program("Carpeta.vbp"), 1);
                   },
                   err::kPathFileAccess},
        MisuseCase{"FolderForOutput",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForOutput(d.program("Carpeta.vbp"), 1);
                   },
                   err::kPathFileAccess},
        MisuseCase{"FolderForOutputInOtherLetters",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForOutput(d.program("CARPETA.VBP"), 1);
                   },
                   err::kPathFileAccess},
        MisuseCase{"KillMissing",
                   [](FileServices& f, const HostFolder& d) { f.kill(d.program("no.vbp")); },
                   err::kFileNotFound},
        MisuseCase{"KillFolder",
                   [](FileServices& f, const HostFolder& d) { f.kill(d.program("Carpeta.vbp")); },
                   err::kPathFileAccess},
        MisuseCase{"KillFolderInOtherLetters",
                   [](FileServices& f, const HostFolder& d) { f.kill(d.program("CARPETA.VBP")); },
                   err::kPathFileAccess},
        MisuseCase{"KillInAMissingFolder",
                   [](FileServices& f, const HostFolder& d) { f.kill(d.program("No/a.vbp")); },
                   err::kPathNotFound},
        MisuseCase{"RenameMissing",
                   [](FileServices& f, const HostFolder& d) {
                       f.rename(d.program("no.vbp"), d.program("b.vbp"));
                   },
                   err::kFileNotFound},
        MisuseCase{"RenameOntoAnExistingName",
                   [](FileServices& f, const HostFolder& d) {
                       f.openForOutput(d.program("b.vbp"), 1);
                       f.close(1);
                       // b.vbp is created and closed through the services, so it exists when the
                       // rename runs.
                       f.rename(d.program("a.vbp"), d.program("b.vbp"));
                   },
                   err::kFileExists},
        MisuseCase{"RenameOntoTheNameInOtherLetters",
                   [](FileServices& f, const HostFolder& d) {
                       // Renaming a file to its own name in other letters counts as renaming onto
                       // an existing name.
                       f.rename(d.program("a.vbp"), d.program("A.VBP"));
                   },
                   err::kFileExists},
        MisuseCase{"RenameMissingOntoATakenName",
                   [](FileServices& f, const HostFolder& d) {
                       // The source is missing, so the taken destination is never the reason.
                       f.rename(d.program("no.vbp"), d.program("A.VBP"));
                   },
                   err::kFileNotFound},
        MisuseCase{"RenameMissingIntoAMissingFolder",
                   [](FileServices& f, const HostFolder& d) {
                       f.rename(d.program("no.vbp"), d.program("No/a.vbp"));
                   },
                   err::kFileNotFound},
        MisuseCase{"RenameFromAMissingFolder",
                   [](FileServices& f, const HostFolder& d) {
                       f.rename(d.program("No/a.vbp"), d.program("b.vbp"));
                   },
                   err::kPathNotFound},
        MisuseCase{"RenameAFolderOntoATakenName",
                   [](FileServices& f, const HostFolder& d) {
                       // A folder may be a rename source; here only the taken destination refuses
                       // it.
                       f.rename(d.program("Carpeta.vbp"), d.program("a.vbp"));
                   },
                   err::kFileExists},
        MisuseCase{"RenameIntoAMissingFolder",
                   [](FileServices& f, const HostFolder& d) {
                       f.rename(d.program("a.vbp"), d.program("No/a.vbp"));
                   },
                   err::kPathNotFound},
        MisuseCase{"NextWithoutAListing", [](FileServices& f, const HostFolder&) { f.dirNext(); },
                   err::kInvalidCall}),
    [](const auto& info) { return std::string(info.param.label); });

// A program path and the on-disk names that caseVariants must give for it.
struct VariantsCase {
    const char* label;
    const char* name;
    std::vector<std::string> variants;
};

void PrintTo(const VariantsCase& c, std::ostream* os) {
    *os << c.label;
}

class CaseVariants : public Files, public ::testing::WithParamInterface<VariantsCase> {};

// The last part is matched against the entries of its folder regardless of case, and the entries
// are given as spelled on disk. The folder parts match regardless of case too, and ".." is
// resolved. A missing entry or folder gives an empty list, not a failure.
TEST_P(CaseVariants, AreTheEntriesOfTheNamedFolderSpelledAsOnDisk) {
    folder.make("Proyectos/Ventas.vbp", "x\r\n");
    folder.makeFolder("Proyectos/Sub");
    EXPECT_EQ(files.caseVariants(folder.program(GetParam().name)), GetParam().variants);
}

INSTANTIATE_TEST_SUITE_P(
    Contract, CaseVariants,
    ::testing::Values(
        VariantsCase{"ExactSpelling", "Proyectos/Ventas.vbp", {"Ventas.vbp"}},
        VariantsCase{"OtherLetters", "Proyectos/VENTAS.VBP", {"Ventas.vbp"}},
        VariantsCase{"FolderInOtherLetters", "PROYECTOS/ventas.vbp", {"Ventas.vbp"}},
        VariantsCase{"ThroughDotDot", "Proyectos/Sub/../Ventas.VBP", {"Ventas.vbp"}},
        VariantsCase{"AFolder", "proyectos/SUB", {"Sub"}},
        VariantsCase{"Missing", "Proyectos/no.vbp", {}},
        VariantsCase{"InAMissingFolder", "No/Ventas.vbp", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Files, ARefusedRenameLeavesBothFilesAsTheyWere) {
    folder.make("a.vbp", "uno\r\n");
    folder.make("b.vbp", "dos\r\n");
    EXPECT_EQ(failureOf([&] { files.rename(folder.program("a.vbp"), folder.program("B.vbp")); }),
              err::kFileExists);
    // The refused rename wrote nothing: both files keep their bytes.
    EXPECT_EQ(folder.read("a.vbp"), "uno\r\n");
    EXPECT_EQ(folder.read("b.vbp"), "dos\r\n");
}

TEST_F(Files, RenameMovesTheFileAndItsBytes) {
    folder.make("Ventas.vbp", "Type=Exe\r\n\xF1\r\n");
    folder.makeFolder("Copias");
    // The first rename changes only the extension; the second moves the file into another folder
    // under a non-ASCII name.
    files.rename(folder.program("Ventas.vbp"), folder.program("Ventas.OLD"));
    files.rename(folder.program("Ventas.OLD"), folder.program("Copias/Ventas ñ.OLD"));
    // After the move only Copias is left at the top level.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"Copias"});
    EXPECT_EQ(folder.read("Copias/Ventas ñ.OLD"), "Type=Exe\r\n\xF1\r\n");
}

TEST_F(Files, KillRemovesTheFile) {
    folder.make("a.vbp", "x");
    // kill finds the file in any letter case.
    files.kill(folder.program("A.Vbp"));
    EXPECT_FALSE(folder.exists("a.vbp"));
}

TEST_F(Files, ANumberIsFreeAgainAfterClose) {
    folder.make("a.vbp", "x\r\n");
    files.openForInput(folder.program("a.vbp"), 5);
    files.close(5);
    EXPECT_FALSE(files.isOpen(5));
    // Number 5 can be reused once it is closed. Opening for output empties a.vbp, and nothing is
    // printed, so the file reads back empty.
    files.openForOutput(folder.program("a.vbp"), 5);
    files.close(5);
    EXPECT_EQ(folder.read("a.vbp"), "");
}

}  // namespace
}  // namespace morvane::testing
