// Reading and writing sequential text files line by line, on real files.
#include "platform/line_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "platform/failure.h"
#include "platform/host_files.h"
#include "platform/posix/byte_file.h"
#include "support/temp_drive.h"

namespace morvane {
namespace {

using testing::readBytes;
using testing::TempDrive;
using testing::writeBytes;

using Lines = std::vector<std::string>;

// Every line of a program file, read the way the program reads it.
Lines readLines(FileServices& files, const std::string& name) {
    // freeFile gives a number that is not open, so readLines does not clash with the fixed numbers
    // the tests open themselves.
    const int number = files.freeFile();
    files.openForInput(name, number);
    Lines lines;
    while (!files.eof(number)) lines.push_back(files.lineInput(number));
    files.close(number);
    return lines;
}

// Sizes around the reader's buffer, so that a line end falls on its edge.
constexpr std::size_t kEdge = 256 * 1024;

// A reading case: the raw bytes put in the file and the lines lineInput must return, in order.
struct Reading {
    const char* name;
    std::string bytes;
    Lines lines;
};

// Names the case in test listings and failure messages.
void PrintTo(const Reading& c, std::ostream* out) {
    std::ostringstream text;
    text << c.name;
    *out << testing::caseName(text.str());
}

class LineReading : public ::testing::TestWithParam<Reading> {};

TEST_P(LineReading, LinesEndAtCrOrCrLf) {
    TempDrive drive;
    HostFileServices files(drive.drives());
    writeBytes(drive.host("a.vbp"), GetParam().bytes);
    EXPECT_EQ(readLines(files, "C:\\a.vbp"), GetParam().lines);
}

// The explicit length 3 keeps the NUL and the "b". Built from the literal alone, the string would
// stop at the NUL and be just "a".
const std::string kNul("a\0b", 3);

// Only CR or CR LF ends a line. A lone LF stays inside the line, and a final line end adds no
// empty line. Trace of "a\r\r\nb": "a" ends at the first CR, the following CR LF ends an empty
// line, then "b" gives {"a", "", "b"}. The kEdge cases place the CR or the LF on the boundary of
// the reader's buffer.
INSTANTIATE_TEST_SUITE_P(
    Table, LineReading,
    ::testing::Values(
        Reading{"EmptyFileEndsAtOnce", "", {}}, Reading{"LastLineNeedsNoEnd", "a", {"a"}},
        Reading{"CrLf", "a\r\nb\r\n", {"a", "b"}}, Reading{"Cr", "a\rb\r", {"a", "b"}},
        Reading{"CrOnly", "\r", {""}}, Reading{"TwoCrs", "\r\r", {"", ""}},
        Reading{"CrLfOnly", "\r\n", {""}}, Reading{"LoneLfStaysInTheLine", "a\nb", {"a\nb"}},
        Reading{"LfOnlyFileIsOneLine", "a\nb\n", {"a\nb\n"}}, Reading{"Lf", "\n", {"\n"}},
        Reading{"LfBeforeCrLf", "a\n\r\nb", {"a\n", "b"}},
        Reading{"LfAfterCrLf", "a\r\n\nb", {"a", "\nb"}},
        Reading{"CrCrLf", "a\r\r\nb", {"a", "", "b"}}, Reading{"EmptyLines", "\r\n\r\n", {"", ""}},
        Reading{"BytesKeptAsTheyAre",
                "Versi\xF3n=\x81\x8D\x8F\x90\x9D\xFF\r\n" + kNul,
                {"Versi\xF3n=\x81\x8D\x8F\x90\x9D\xFF", kNul}},
        Reading{"CrLfAcrossTheBufferEdge",
                std::string(kEdge - 1, 'a') + "\r\nb",
                {std::string(kEdge - 1, 'a'), "b"}},
        Reading{"CrLfRightAfterTheBufferEdge",
                std::string(kEdge, 'a') + "\r\nb",
                {std::string(kEdge, 'a'), "b"}},
        Reading{"CrAtTheVeryEndOfABuffer",
                std::string(kEdge - 1, 'a') + "\r",
                {std::string(kEdge - 1, 'a')}},
        Reading{"LineLongerThanTheBuffer",
                std::string(3 * kEdge + 7, 'x') + "\r\ny",
                {std::string(3 * kEdge + 7, 'x'), "y"}}),
    [](const ::testing::TestParamInfo<Reading>& info) { return std::string(info.param.name); });

// After the last line, eof is already true, and one more lineInput throws kInputPastEnd instead of
// returning an empty string.
TEST(LineFiles, ReadingPastTheEndFails) {
    TempDrive drive;
    HostFileServices files(drive.drives());
    writeBytes(drive.host("a.vbp"), "a\r\n");
    files.openForInput("C:\\a.vbp", 1);
    EXPECT_EQ(files.lineInput(1), "a");
    EXPECT_TRUE(files.eof(1));
    try {
        files.lineInput(1);
        ADD_FAILURE() << "read past the end";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), err::kInputPastEnd);
    }
    // The file is closed after the expected throw so that number 1 is free again.
    files.close(1);
}

// A writing case: the lines passed to printLine and the exact bytes expected in the file.
struct Writing {
    const char* name;
    Lines lines;
    std::string bytes;
};

// Names the case in test listings and failure messages.
void PrintTo(const Writing& c, std::ostream* out) {
    std::ostringstream text;
    text << c.name;
    *out << testing::caseName(text.str());
}

class LineWriting : public ::testing::TestWithParam<Writing> {};

// File number 7 is used so that an arbitrary number works, not only 1.
TEST_P(LineWriting, EveryLineEndsWithCrLf) {
    TempDrive drive;
    HostFileServices files(drive.drives());
    files.openForOutput("C:\\b.vbp", 7);
    for (const std::string& line : GetParam().lines) files.printLine(7, line);
    files.close(7);
    EXPECT_EQ(readBytes(drive.host("b.vbp")), GetParam().bytes);
}

// This builds 50000 lines and their CR LF bytes in one pass, about 14 to 17 bytes each, which is
// several times kEdge. With a null pointer only the bytes are kept. Calling it twice gives both
// fields of ManyBuffersFull the same content.
std::string manyLines(Lines* lines) {
    std::string bytes;
    for (int i = 0; i < 50000; ++i) {
        const std::string line = "Linea " + std::to_string(i) + " \xF1";
        if (lines) lines->push_back(line);
        bytes += line + "\r\n";
    }
    return bytes;
}

Lines manyLinesOnly() {
    Lines lines;
    manyLines(&lines);
    return lines;
}

// An empty line still gets its CR LF, an LF inside a line is written unchanged, and bytes above
// 0x7F pass through untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, LineWriting,
    ::testing::Values(Writing{"NoLines", {}, ""}, Writing{"OneEmptyLine", {""}, "\r\n"},
                      Writing{"TwoLines", {"a", "b"}, "a\r\nb\r\n"},
                      Writing{"LfInsideALine", {"a\nb"}, "a\nb\r\n"},
                      Writing{"AnsiBytes", {"\x80\x81\xF1\x9D"}, "\x80\x81\xF1\x9D\r\n"},
                      Writing{"ManyBuffersFull", manyLinesOnly(), manyLines(nullptr)}),
    [](const ::testing::TestParamInfo<Writing>& info) { return std::string(info.param.name); });

TEST(LineFiles, WrittenLinesReadBackTheSame) {
    TempDrive drive;
    HostFileServices files(drive.drives());
    const Lines lines = {"Type=Exe", "", "Name=\"Ventas\"", "a\nb", std::string(kEdge + 3, 'z')};
    files.openForOutput("C:\\c.vbp", 1);
    for (const std::string& line : lines) files.printLine(1, line);
    files.close(1);
    // The file is read back under a different letter case from the one it was written with, so the
    // lookup must be case-blind. The last line is longer than kEdge.
    EXPECT_EQ(readLines(files, "c:\\C.VBP"), lines);
}

// Each file's lines are its own: a file read or written after a longer one
// (whose lines filled the buffers many times, and whose last piece is still
// in them) gets nothing of it, and two files open at once keep theirs apart.
TEST(LineFiles, EachFileGetsOnlyItsOwnLines) {
    TempDrive drive;
    HostFileServices files(drive.drives());
    const Lines longLines = {std::string(kEdge - 1, 'x'), std::string(2 * kEdge + 5, 'y'), "fin"};
    const Lines shortLines = {"Type=Exe", "Name=\"Ventas\""};
    const auto write = [&](const std::string& name, const Lines& lines) {
        files.openForOutput(name, 1);
        for (const std::string& line : lines) files.printLine(1, line);
        files.close(1);
    };
    // A second round writes over files that already exist, so a shorter file must lose everything
    // the longer one left behind.
    for (int round = 0; round < 2; ++round) {
        write("C:\\largo.vbp", longLines);
        write("C:\\corto.vbp", shortLines);
        EXPECT_EQ(readBytes(drive.host("corto.vbp")), "Type=Exe\r\nName=\"Ventas\"\r\n");
        EXPECT_EQ(readLines(files, "C:\\largo.vbp"), longLines);
        EXPECT_EQ(readLines(files, "C:\\corto.vbp"), shortLines);
    }
    // Three files are open at once and their reads and writes are interleaved. Each must keep its
    // own buffer and position.
    files.openForInput("C:\\largo.vbp", 1);
    files.openForInput("C:\\corto.vbp", 2);
    files.openForOutput("C:\\copia.vbp", 3);
    EXPECT_EQ(files.lineInput(1), longLines[0]);
    EXPECT_EQ(files.lineInput(2), shortLines[0]);
    EXPECT_EQ(files.lineInput(1), longLines[1]);
    EXPECT_EQ(files.lineInput(2), shortLines[1]);
    files.printLine(3, "copia");
    // Closing 2 and 3 in the middle must not disturb the read position of file 1.
    files.close(2);
    files.close(3);
    EXPECT_EQ(files.lineInput(1), longLines[2]);
    EXPECT_TRUE(files.eof(1));
    files.close(1);
    // This check comes only after close(3), once the buffered line has been written out.
    EXPECT_EQ(readBytes(drive.host("copia.vbp")), "copia\r\n");
}

// /dev/full takes nothing: the buffered lines fail when they are written out.
TEST(LineFiles, AFullDiskIsReportedWhenTheLinesGoOut) {
    // Writes to /dev/full fail with ENOSPC, which must map to kDiskFull.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "this host has no /dev/full";
    LineWriter writer(posixFile(fd));
    writer.writeLine("Type=Exe");
    try {
        // One short line stays in the buffer, so the failure comes only from close, with number
        // 61's standard text.
        writer.close();
        ADD_FAILURE() << "the lines went nowhere without a failure";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), err::kDiskFull);
        EXPECT_EQ(f.description(), "Disco lleno");
    }
}

TEST(LineFiles, AFullDiskFailsTheLineThatFillsTheBuffer) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "this host has no /dev/full";
    LineWriter writer(posixFile(fd));
    const std::string line(1000, 'x');
    int failures = 0;
    // Up to a million bytes are written, enough to fill the buffer. The loop stops at the first
    // failure, and exactly one is expected: the line that forced the buffer out.
    for (int i = 0; i < 1000 && failures == 0; ++i) {
        try {
            writer.writeLine(line);
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), err::kDiskFull);
            ++failures;
        }
    }
    EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace morvane
