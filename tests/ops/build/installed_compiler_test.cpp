// The compiler found where its setup installed it, when no vb6 is on the
// search path: each place with a stand-in compiler put there, started with
// the builder's command line. On Linux the places are those of a Wine prefix
// made by the test (its registry file and its drives), and the stand-in is
// started through a stand-in wine on PATH; on Windows (under Wine) they are
// the machine's registry keys, written by the test, and its Program Files
// folders.
#include <gtest/gtest.h>

#include "platform/host_processes.h"

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/text.h"
#include "stand_in.h"
#include "support/temp_drive.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using testing::StandIn;
using testing::StandInStart;
using testing::TempFolder;

// The project path as the window shows it: a path with a space, which
// reaches the compiler unquoted.
const std::string kProject = R"(C:\Proyectos Viejos\Ventas.vbp)";

// Starts the builder's command line and waits until the stand-in has ended;
// its one start, as it recorded it.
StandInStart buildOnce(const StandIn& standIn) {
    HostProcesses hp;
    std::ofstream(standIn.releaseFile()).put('\n');
    const double id = hp.Shell("vb6 /m " + kProject, 6);
    testing::awaitEnd(static_cast<pid_t>(id));
    const auto starts = standIn.starts();
    // No start, or more than one, is reported as a failure and an empty StandInStart is returned,
    // so the caller's checks fail on empty fields instead of indexing past the list.
    if (starts.size() != 1) {
        ADD_FAILURE() << starts.size() << " starts";
        return {};
    }
    EXPECT_EQ(starts[0].pid, static_cast<pid_t>(id));
    return starts[0];
}

// Returns the number of the Failure thrown by the start, or 0 when something was started. Such a
// start is neither released nor awaited, and every caller expects err::kFileNotFound.
int failureOfBuild() {
    HostProcesses hp;
    try {
        hp.Shell("vb6 /m " + kProject, 6);
    } catch (const Failure& f) {
        return f.number();
    }
    return 0;
}

#ifndef _WIN32

// A Wine prefix of the test's own: c: over its drive_c, d: over a folder
// beside it, the registry file that each case writes, a stand-in wine alone
// on PATH.
class InstalledCompiler : public ::testing::Test {
  protected:
    // The layout is that of a Wine prefix. Each dosdevices link names a drive: c: is a relative
    // link to drive_c, and d: is an absolute link to a folder outside the prefix.
    void SetUp() override {
        fs::create_directories(prefix / "dosdevices");
        fs::create_directories(prefix / "drive_c");
        fs::create_directories(otherDrive);
        fs::create_symlink("../drive_c", prefix / "dosdevices" / "c:");
        fs::create_symlink(otherDrive, prefix / "dosdevices" / "d:");
        fs::create_directories(tmp / "bin");
        fs::create_symlink(fs::path(testing::standInFolder()) / "vb6", tmp / "bin" / "wine");
        // PATH holds only bin, which has no vb6, so the compiler can come only from the installed
        // places; WINEPREFIX points the search at this prefix.
        env.set("PATH", testing::pathText(tmp / "bin"));
        env.set("WINEPREFIX", testing::pathText(prefix));
    }
    // A file standing for VB6.EXE at a host path below the test's folder.
    void putCompiler(const std::string& below) { testing::writeBytes(tmp / below, "MZ"); }

    TempFolder tmp;
    StandIn standIn{tmp.path()};
    testing::ScopedEnv env;
    fs::path prefix = tmp / "prefix";
    fs::path otherDrive = tmp / "otra";
};

struct PrefixCase {
    const char* name;
    // An empty systemReg makes the case skip writing system.reg, so only the drive folders are
    // searched.
    std::string systemReg;               // empty: the prefix has no registry file
    std::vector<std::string> compilers;  // host paths below the test's folder
    // The expected path carries a lower-case drive letter, as the dosdevices link names it, even
    // when the registry wrote an upper-case one.
    std::string program;                 // the Windows path given to wine
};

// Makes gtest print only the case's name for a failing parameter instead of the bytes of the
// struct.
void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << c.name;
}

// Puts a 64-bit header before the keys, so in this prefix the Wow6432Node keys are the 32-bit
// view.
std::string registry64(const std::string& body) {
    return "WINE REGISTRY Version 2\n;; All keys relative to "
           "REGISTRY\\\\Machine\n\n#arch=win64\n\n" +
           body;
}

// Each "\\\\" here becomes "\\" in the file, the registry file's escape for one backslash in a key
// name.
const std::string kAppPaths64 =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\VB6.EXE] 1797177858\n";
const std::string kAppPaths32 =
    "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App "
    "Paths\\\\VB6.EXE] 1797177858\n";
const std::string kSetup32 =
    "[Software\\\\Wow6432Node\\\\Microsoft\\\\VisualStudio\\\\6.0\\\\Setup\\\\Microsoft Visual "
    "Basic] 1797177858\n";
const std::string kWindows64 =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1797177859\n#time=1dd8b1b9c4072da\n";
// Written with forward slashes because it is appended to host paths below the test's folder.
const std::string kVb98 = "Microsoft Visual Studio/VB98/VB6.EXE";

class PrefixPlace : public InstalledCompiler, public ::testing::WithParamInterface<PrefixCase> {};

// Each case writes its registry file, if any, and its compiler files, then builds once. The start
// must go through wine, in this prefix, with the expected Windows path and the project path split
// at its space.
TEST_P(PrefixPlace, StartsTheFirstCompilerFoundThroughWineInThatPrefix) {
    const PrefixCase& c = GetParam();
    if (!c.systemReg.empty()) testing::writeBytes(prefix / "system.reg", c.systemReg);
    for (const std::string& compiler : c.compilers) putCompiler(compiler);
    const StandInStart start = buildOnce(standIn);
    EXPECT_EQ(start.launcher, "wine");
    EXPECT_EQ(start.prefix, testing::pathText(prefix));
    EXPECT_EQ(start.program, c.program);
    EXPECT_EQ(start.args,
              (std::vector<std::string>{"/m", R"(C:\Proyectos)", R"(Viejos\Ventas.vbp)"}));
}

// Together the cases fix the order of the search: registry entries before drive folders, and
// Program Files (x86) before Program Files. A registered file that does not exist is passed over,
// and names are matched in any letter case. The value types that the reader must pass over, such
// as hex and str(2), sit beside ProgramFilesDir.
INSTANTIATE_TEST_SUITE_P(
    Places, PrefixPlace,
    ::testing::Values(
        PrefixCase{"AppPathsEntry",
                   registry64(kAppPaths64 + "@=\"C:\\\\VB\\\\VB6.EXE\"\n\"Path\"=\"C:\\\\VB\"\n"),
                   {"prefix/drive_c/VB/VB6.EXE"},
                   R"(c:\VB\VB6.EXE)"},
        PrefixCase{"AppPathsEntryOfThe32BitViewOnAnotherDrive",
                   registry64(kAppPaths32 + "@=\"D:\\\\Herramientas\\\\VB6.EXE\"\n"),
                   {"otra/Herramientas/VB6.EXE"},
                   R"(d:\Herramientas\VB6.EXE)"},
        PrefixCase{"AppPathsEntryWithEscapedLetters",
                   registry64(kAppPaths64 + "@=\"C:\\\\Programaci\\x00f3n\\\\VB6.EXE\"\n"),
                   {"prefix/drive_c/Programación/VB6.EXE"},
                   R"(c:\Programación\VB6.EXE)"},
        PrefixCase{"AppPathsEntryOfA32BitPrefix",
                   "WINE REGISTRY Version 2\n\n#arch=win32\n\n" + kAppPaths64 +
                       "@=\"C:\\\\VB\\\\VB6.EXE\"\n",
                   {"prefix/drive_c/VB/VB6.EXE"},
                   R"(c:\VB\VB6.EXE)"},
        PrefixCase{
            "ProductFolderOfTheSetup",
            registry64(kSetup32 + "\"ProductDir\"=\"C:\\\\Archivos de programa\\\\Microsoft Visual "
                                  "Studio\\\\VB98\"\n"),
            {"prefix/drive_c/Archivos de programa/" + kVb98},
            R"(c:\Archivos de programa\Microsoft Visual Studio\VB98\VB6.EXE)"},
        PrefixCase{"ProgramFilesFolderOfTheRegistry",
                   registry64(kWindows64 + "\"FirstInstallDateTime\"=hex:21,81,7c,23\n"
                                           "\"ProgramFilesDir\"=\"D:\\\\Programas\"\n"
                                           "\"ProgramFilesPath\"=str(2):\"%ProgramFiles%\"\n"),
                   {"otra/Programas/" + kVb98},
                   R"(d:\Programas\Microsoft Visual Studio\VB98\VB6.EXE)"},
        PrefixCase{"ProgramFilesX86OfTheDrive",
                   "",
                   {"prefix/drive_c/Program Files (x86)/" + kVb98},
                   R"(c:\Program Files (x86)\Microsoft Visual Studio\VB98\VB6.EXE)"},
        PrefixCase{"ProgramFilesOfAnotherDrive",
                   "",
                   {"otra/Program Files/" + kVb98},
                   R"(d:\Program Files\Microsoft Visual Studio\VB98\VB6.EXE)"},
        PrefixCase{"NamesInAnotherLetterCase",
                   "",
                   {"prefix/drive_c/program files/microsoft visual studio/vb98/vb6.exe"},
                   R"(c:\program files\microsoft visual studio\vb98\vb6.exe)"},
        PrefixCase{"TheRegistryBeforeTheDrives",
                   registry64(kAppPaths32 + "@=\"C:\\\\VB\\\\VB6.EXE\"\n"),
                   {"prefix/drive_c/Program Files (x86)/" + kVb98, "prefix/drive_c/VB/VB6.EXE"},
                   R"(c:\VB\VB6.EXE)"},
        PrefixCase{"X86FolderBeforeTheNativeOne",
                   "",
                   {"prefix/drive_c/Program Files/" + kVb98,
                    "prefix/drive_c/Program Files (x86)/" + kVb98},
                   R"(c:\Program Files (x86)\Microsoft Visual Studio\VB98\VB6.EXE)"},
        PrefixCase{"ARegisteredFileThatIsGoneIsPassedOver",
                   registry64(kAppPaths32 + "@=\"C:\\\\VB\\\\VB6.EXE\"\n"),
                   {"prefix/drive_c/Program Files/" + kVb98},
                   R"(c:\Program Files\Microsoft Visual Studio\VB98\VB6.EXE)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A vb6 on PATH wins over an installed compiler. It is started without a launcher, although one
// sits in the prefix.
TEST_F(InstalledCompiler, AVb6OnPathIsStartedAsBefore) {
    putCompiler("prefix/drive_c/Program Files/" + kVb98);
    env.set("PATH", testing::pathText(tmp / "bin") + ":" + testing::standInFolder());
    const StandInStart start = buildOnce(standIn);
    EXPECT_EQ(start.launcher, "");
    EXPECT_EQ(start.args,
              (std::vector<std::string>{"/m", R"(C:\Proyectos)", R"(Viejos\Ventas.vbp)"}));
}

TEST_F(InstalledCompiler, NoPlaceHoldingItIsTheFailureOfAMissingProgram) {
    // A folder of that name is no compiler.
    fs::create_directories(prefix / "drive_c/Program Files" / kVb98);
    // A directory with the compiler's file name is not taken as the compiler, so the start fails
    // as if nothing were there.
    EXPECT_EQ(failureOfBuild(), err::kFileNotFound);
    EXPECT_TRUE(standIn.starts().empty());
}

TEST_F(InstalledCompiler, WithoutWineOnPathTheInstalledCompilerCannotBeStarted) {
    putCompiler("prefix/drive_c/Program Files/" + kVb98);
    // With the wine link gone, a compiler found in the prefix gives the same file-not-found
    // failure as no compiler at all.
    fs::remove(tmp / "bin" / "wine");
    EXPECT_EQ(failureOfBuild(), err::kFileNotFound);
    EXPECT_TRUE(standIn.starts().empty());
}

TEST_F(InstalledCompiler, OnlyTheCompilerIsLookedForWhereItIsInstalled) {
    putCompiler("prefix/drive_c/Program Files/" + kVb98);
    HostProcesses hp;
    try {
        // Only the command "vb6" sends the search to the installed places; "otro" fails even with
        // a compiler installed.
        hp.Shell("otro /m " + kProject, 6);
        ADD_FAILURE() << "started";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), err::kFileNotFound);
    }
    EXPECT_TRUE(standIn.starts().empty());
}

#else

// A registry view as the registry functions name it.
REGSAM viewFlag(bool bits32) {
    // These flags choose the 32-bit or the 64-bit registry view on a 64-bit Windows, whichever
    // view the calling program has.
    return bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

std::wstring knownFolder(int csidl) {
    wchar_t folder[MAX_PATH] = {};
    // Returns an empty string on failure; the test uses that to skip the Program Files (x86) place
    // when the folder is missing.
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return folder;
}

// The machine's keys and folders that a case writes, removed again when the
// case ends: the other cases of this program, run one after the other,
// expect no installed compiler.
class MachineChanges {
  public:
    MachineChanges() = default;
    // Undoes the changes in reverse order, so later changes, which may lie inside earlier ones, go
    // first.
    ~MachineChanges() {
        for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    }
    MachineChanges(const MachineChanges&) = delete;
    MachineChanges& operator=(const MachineChanges&) = delete;

    // Writes a text value under HKEY_LOCAL_MACHINE in one view; `removed`,
    // a key below `parent`, is the first key the case makes and the one
    // whose tree is deleted afterwards (and before, when a run that was
    // interrupted left it behind).
    void setValue(bool bits32, const std::wstring& parent, const std::wstring& removed,
                  const std::wstring& rest, const std::wstring& name, const std::wstring& value) {
        // The lambda captures by value, so it still holds the key names when the destructor runs
        // it. It deletes the whole tree of `removed` in the same view.
        const auto remove = [=] {
            HKEY p = nullptr;
            if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent.c_str(), 0,
                                KEY_ALL_ACCESS | viewFlag(bits32), &p) == ERROR_SUCCESS) {
                ::RegDeleteTreeW(p, removed.c_str());
                ::RegCloseKey(p);
            }
        };
        // Removing first clears what an interrupted run left behind. Registering the undo before
        // creating the key means that an ASSERT which returns early from setValue still leaves the
        // cleanup in place.
        remove();
        undo_.push_back(remove);
        // For example, kMicrosoft, "VisualStudio" and "6.0\Setup\Microsoft Visual Basic" give
        // SOFTWARE\Microsoft\VisualStudio\6.0\Setup\Microsoft Visual Basic; an empty rest stops
        // the path at `removed`.
        const std::wstring full = parent + L"\\" + removed + (rest.empty() ? L"" : L"\\" + rest);
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, full.c_str(), 0, nullptr, 0,
                                    KEY_SET_VALUE | viewFlag(bits32), nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // An empty name writes the key's default value. The size is in bytes and includes the
        // terminating null, so a 10-character path takes 22 bytes.
        ASSERT_EQ(::RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
    // Puts the stand-in compiler at `file`; `removed` is the folder deleted
    // afterwards (and before, when an interrupted run left it behind).
    void putCompiler(const fs::path& file, const fs::path& removed) {
        const auto remove = [=] {
            std::error_code ec;
            // The error_code overload keeps a missing folder or a failed removal from throwing,
            // which matters because this runs from the destructor.
            fs::remove_all(removed, ec);
        };
        remove();
        undo_.push_back(remove);
        fs::create_directories(file.parent_path());
        // copy_file fails by default when the target exists, which the removal just before it
        // prevents.
        fs::copy_file(fs::path(testing::standInFolder()) / "vb6.exe", file);
    }

  private:
    std::vector<std::function<void()> > undo_;
};

const std::wstring kAppPaths = LR"(SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths)";
const std::wstring kMicrosoft = LR"(SOFTWARE\Microsoft)";
const std::wstring kVb98 = LR"(Microsoft Visual Studio\VB98\VB6.EXE)";

enum class Place { AppPaths32, AppPaths64, Product32, Product64, ProgramFilesX86, ProgramFiles };

struct MachineCase {
    const char* name;
    std::vector<Place> places;  // each holds a stand-in
    Place started;
    // When set, an App Paths entry in the 32-bit view names a file that was never made.
    bool appPathsToAMissingFile = false;
};

void PrintTo(const MachineCase& c, std::ostream* os) {
    *os << c.name;
}

class MachinePlace : public ::testing::TestWithParam<MachineCase> {
  protected:
    void SetUp() override { standIn.hideCompiler(tmp / "empty"); }

    // Makes the place hold a stand-in; its file.
    fs::path install(Place place) {
        // Only the two registry places have a view; the Program Files places ignore bits32.
        const bool bits32 = place == Place::AppPaths32 || place == Place::Product32;
        switch (place) {
            case Place::AppPaths32:
            case Place::AppPaths64: {
                const fs::path file = tmp / (bits32 ? "App32" : "App64") / "VB6.EXE";
                changes.putCompiler(file, file.parent_path());
                // App Paths holds the compiler's full file path as the default value of its
                // VB6.EXE key.
                changes.setValue(bits32, kAppPaths, L"VB6.EXE", L"", L"", file.wstring());
                return file;
            }
            case Place::Product32:
            case Place::Product64: {
                const fs::path folder = tmp / (bits32 ? "VB98-32" : "VB98-64");
                changes.putCompiler(folder / "VB6.EXE", folder);
                // ProductDir holds the folder, and VB6.EXE is looked for in it. The key removed
                // afterwards is VisualStudio, so the whole 6.0 tree goes with it.
                changes.setValue(bits32, kMicrosoft, L"VisualStudio",
                                 LR"(6.0\Setup\Microsoft Visual Basic)", L"ProductDir",
                                 folder.wstring());
                return folder / "VB6.EXE";
            }
            case Place::ProgramFilesX86:
            case Place::ProgramFiles: {
                const fs::path folder = knownFolder(
                    place == Place::ProgramFiles ? CSIDL_PROGRAM_FILES : CSIDL_PROGRAM_FILESX86);
                // Only the "Microsoft Visual Studio" folder inside the machine's Program Files is
                // removed afterwards, never the Program Files folder itself.
                changes.putCompiler(folder / kVb98, folder / L"Microsoft Visual Studio");
                return folder / kVb98;
            }
        }
        // This is reached only by a value outside the enumeration, and gives an empty path.
        return {};
    }

    TempFolder tmp;
    StandIn standIn{tmp.path()};
    MachineChanges changes;
};

TEST_P(MachinePlace, StartsTheFirstCompilerFoundWithTheSameCommandLine) {
    const MachineCase& c = GetParam();
    const std::wstring x86 = knownFolder(CSIDL_PROGRAM_FILESX86);
    // The check runs before anything is installed, so a skipped case leaves no changes behind. It
    // skips when there is no x86 folder or when it is the same folder as Program Files.
    for (Place place : c.places) {
        if (place == Place::ProgramFilesX86 &&
            (x86.empty() || textEquals(testing::utf8Text(x86),
                                       testing::utf8Text(knownFolder(CSIDL_PROGRAM_FILES))))) {
            GTEST_SKIP() << "this Windows has one Program Files folder";
        }
    }
    fs::path expected;
    // Places are installed in the listed order, and that order does not decide the winner.
    // AppPathsBeforeTheProductFolder lists Product32 first, yet expects AppPaths32.
    for (Place place : c.places) {
        const fs::path file = install(place);
        if (place == c.started) expected = file;
    }
    // The dangling entry is written after the installs. In the one case that sets it, the only
    // real compiler sits in Program Files, so that is the one that must start.
    if (c.appPathsToAMissingFile) {
        changes.setValue(true, kAppPaths, L"VB6.EXE", L"", L"",
                         (tmp / "nada" / "VB6.EXE").wstring());
    }
    const StandInStart start = buildOnce(standIn);
    EXPECT_TRUE(textEquals(start.program, testing::pathText(expected)))
        << start.program << " instead of " << testing::pathText(expected);
    // The found compiler receives the builder's command line exactly as given, with no launcher
    // and no quotes added.
    EXPECT_EQ(start.commandLine, "vb6 /m " + kProject);
}

INSTANTIATE_TEST_SUITE_P(
    Places, MachinePlace,
    ::testing::Values(
        MachineCase{"AppPathsEntryOfThe32BitView", {Place::AppPaths32}, Place::AppPaths32},
        MachineCase{"AppPathsEntryOfThe64BitView", {Place::AppPaths64}, Place::AppPaths64},
        MachineCase{"ProductFolderOfThe32BitView", {Place::Product32}, Place::Product32},
        MachineCase{"ProductFolderOfThe64BitView", {Place::Product64}, Place::Product64},
        MachineCase{"ProgramFilesX86", {Place::ProgramFilesX86}, Place::ProgramFilesX86},
        MachineCase{"ProgramFiles", {Place::ProgramFiles}, Place::ProgramFiles},
        MachineCase{"AppPathsBeforeTheProductFolder",
                    {Place::Product32, Place::AppPaths32},
                    Place::AppPaths32},
        MachineCase{"ProductFolderBeforeProgramFiles",
                    {Place::ProgramFiles, Place::Product32},
                    Place::Product32},
        MachineCase{"ARegisteredFileThatIsGoneIsPassedOver",
                    {Place::ProgramFiles},
                    Place::ProgramFiles,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the fixture, no place holds a compiler, so the build fails as a missing file and nothing
// starts.
TEST(InstalledCompilerMissing, NoPlaceHoldingItIsTheFailureOfAMissingProgram) {
    TempFolder tmp;
    StandIn standIn{tmp.path()};
    standIn.hideCompiler(tmp / "empty");
    EXPECT_EQ(failureOfBuild(), err::kFileNotFound);
    EXPECT_TRUE(standIn.starts().empty());
}

#endif

}  // namespace
}  // namespace morvane
