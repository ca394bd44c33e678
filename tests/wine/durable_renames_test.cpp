// When what a search and replace run renamed reaches the disk on Windows,
// watched at the Windows calls: each file is flushed before it takes another
// name, and the project folder after the last rename, before the run reports
// its end. On a volume that does not keep renames in order across a crash
// (FAT, exFAT, a network share) the folder is flushed before each rename as
// well. A flush that fails is shown like any other failure, and Retry
// flushes again.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "api_hooks.h"
#include "contract/host_folder.h"
#include "folder_contents.h"
#include "platform/failure.h"
#include "run/controller.h"
#include "run/run_fixture.h"

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

// The marked projects of every run, in list order.
constexpr const char* kProjects[] = {"Compras", "Stock", "Ventas"};
const std::string kFolderFlush = "flush Proyectos\\";

class DurableRenames : public ::testing::Test {
  protected:
    DurableRenames() {
        f.form.dir = "C:\\Proyectos";
        f.form.opcion = 1;
        f.form.buscar = "comun";
        f.form.reemplazar = "Base";
        for (const char* name : kProjects)
            f.addProject(std::string(name) + ".vbp", "Name=\"comun\"\r\n", true);
        // What had been flushed and renamed when the end of the run was shown.
        f.toolkit.beforeAnswer = [this](const Box& box) {
            if (box.text == "Proceso Finalizado") atTheEnd = winapi::log();
        };
    }
    void TearDown() override { winapi::reset(); }

    std::map<std::string, std::string> rewritten() const {
        std::map<std::string, std::string> all;
        for (const char* name : kProjects) {
            all[std::string(name) + ".vbp"] = "Name=\"Base\"\r\n";
            all[std::string(name) + ".OLD"] = "Name=\"comun\"\r\n";
        }
        return all;
    }
    std::map<std::string, std::string> onDisk() const {
        return contents(f.drive.host("Proyectos"));
    }

    RunFixture f;
    std::vector<std::string> atTheEnd;
};

// The calls of a whole run. The temporary file is flushed as it is closed,
// and each file once more just before its rename; `barriers` adds the flush
// of the folder before each rename that follows another.
std::vector<std::string> expectedCalls(bool barriers) {
    std::vector<std::string> calls;
    for (const char* name : kProjects) {
        const std::string base = name;
        calls.push_back("flush " + base + ".NVO");
        if (barriers && base != kProjects[0]) calls.push_back(kFolderFlush);
        calls.push_back("flush " + base + ".vbp");
        calls.push_back("rename " + base + ".vbp -> " + base + ".OLD");
        if (barriers) calls.push_back(kFolderFlush);
        calls.push_back("flush " + base + ".NVO");
        calls.push_back("rename " + base + ".NVO -> " + base + ".vbp");
    }
    calls.push_back(kFolderFlush);
    return calls;
}

struct VolumeCase {
    const char* fileSystem;  // as GetVolumeInformationW reports it; empty: the volume's own
    bool keepsOrder;
};

void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << (*c.fileSystem != 0 ? c.fileSystem : "TheVolumesOwn");
}

class RenameOrder : public DurableRenames, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(RenameOrder, EachFileIsOnDiskBeforeItsRenameAndTheFolderBeforeTheEnd) {
    const std::string fileSystem = GetParam().fileSystem;
    winapi::reportFileSystem(std::wstring(fileSystem.begin(), fileSystem.end()));
    winapi::startLog();
    f.toolkit.answers = {mb::kYes};
    CmdOK_Click(f.sv);

    ASSERT_EQ(f.toolkit.boxes.size(), 2u);
    EXPECT_EQ(f.toolkit.boxes[1], finalizadoBox());
    EXPECT_EQ(onDisk(), rewritten());
    EXPECT_EQ(atTheEnd, expectedCalls(!GetParam().keepsOrder));
}

// Wine reports NTFS for its drives; under it the folder's flush is an fsync
// of the Linux folder.
INSTANTIATE_TEST_SUITE_P(Windows, RenameOrder,
                         ::testing::Values(VolumeCase{"", true}, VolumeCase{"NTFS", true},
                                           VolumeCase{"ReFS", true}, VolumeCase{"FAT", false},
                                           VolumeCase{"FAT32", false}, VolumeCase{"exFAT", false},
                                           VolumeCase{"UDF", false}),
                         [](const auto& info) {
                             return std::string(*info.param.fileSystem != 0 ? info.param.fileSystem
                                                                            : "TheVolumesOwn");
                         });

// A search renames nothing: no folder is flushed.
TEST_F(DurableRenames, ARunThatRenamesNothingFlushesNoFolder) {
    f.form.opcion = 3;
    winapi::startLog();
    CmdOK_Click(f.sv);

    ASSERT_EQ(f.toolkit.boxes.size(), 1u);
    EXPECT_TRUE(atTheEnd.empty()) << atTheEnd.front();
}

struct FlushFault {
    const char* label;
    DWORD error;
    int failure;  // the failure shown
    int answer;
    int folderFlushes;  // flushes of the folder that went through
};

void PrintTo(const FlushFault& c, std::ostream* os) {
    *os << c.label;
}

class FolderFlushFails : public DurableRenames, public ::testing::WithParamInterface<FlushFault> {};

// The folder cannot be flushed once: the failure is shown with its own
// description, Retry flushes again, Ignore and Abort go on without it. The
// end is shown either way, and every project is rewritten with its backup.
TEST_P(FolderFlushFails, TheFailureIsShownAndRetryFlushesAgain) {
    const FlushFault& c = GetParam();
    winapi::startLog();
    winapi::failFlush("Proyectos\\", c.error);
    f.toolkit.answers = {mb::kYes, c.answer};
    CmdOK_Click(f.sv);

    ASSERT_EQ(f.toolkit.boxes.size(), 3u);
    EXPECT_EQ(f.toolkit.boxes[1],
              (Box{standardDescription(c.failure), mb::kAbortRetryIgnoreCritical, std::nullopt}));
    EXPECT_EQ(f.toolkit.boxes[2], finalizadoBox());
    EXPECT_EQ(onDisk(), rewritten());
    EXPECT_EQ(std::count(atTheEnd.begin(), atTheEnd.end(), kFolderFlush), c.folderFlushes);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FolderFlushFails,
    ::testing::Values(
        FlushFault{"DeviceErrorRetry", ERROR_IO_DEVICE, err::kDeviceIo, mb::kRetry, 1},
        FlushFault{"DeviceErrorIgnore", ERROR_IO_DEVICE, err::kDeviceIo, mb::kIgnore, 0},
        FlushFault{"DeviceErrorAbort", ERROR_IO_DEVICE, err::kDeviceIo, mb::kAbort, 0},
        FlushFault{"WriteProtectedRetry", ERROR_WRITE_PROTECT, err::kPermissionDenied, mb::kRetry,
                   1},
        FlushFault{"WriteProtectedIgnore", ERROR_WRITE_PROTECT, err::kPermissionDenied, mb::kIgnore,
                   0},
        FlushFault{"DiskFullRetry", ERROR_DISK_FULL, err::kDiskFull, mb::kRetry, 1},
        FlushFault{"DiskFullIgnore", ERROR_DISK_FULL, err::kDiskFull, mb::kIgnore, 0},
        FlushFault{"NetworkGoneRetry", ERROR_NETNAME_DELETED, err::kDeviceUnavailable, mb::kRetry,
                   1}),
    [](const auto& info) { return std::string(info.param.label); });

struct RenameFault {
    const char* label;
    const char* fileSystem;  // as GetVolumeInformationW reports it; empty: the volume's own
    const char* flushed;     // what cannot be flushed once, as the record names it
    int after;               // flushes of it that go through first
    int answer;
};

void PrintTo(const RenameFault& c, std::ostream* os) {
    *os << c.label;
}

class FlushBeforeARenameFails : public DurableRenames,
                                public ::testing::WithParamInterface<RenameFault> {};

// Stock's first rename cannot be preceded by its flush: the folder's, on a
// volume without a log, or the project file's own. Nothing of Stock is
// renamed before that flush has gone through. After Retry it is rewritten;
// after Ignore its second rename finds its name taken, and Stock keeps its
// content under its name and its rewrite as .NVO.
TEST_P(FlushBeforeARenameFails, NothingIsRenamedBeforeTheFlushGoesThrough) {
    const RenameFault& c = GetParam();
    const std::string fileSystem = c.fileSystem;
    winapi::reportFileSystem(std::wstring(fileSystem.begin(), fileSystem.end()));
    winapi::failFlush(c.flushed, ERROR_IO_DEVICE, 1, c.after);
    winapi::startLog();
    std::vector<std::string> atTheFailure;
    f.toolkit.beforeAnswer = [&](const Box& box) {
        if (box.style == mb::kAbortRetryIgnoreCritical && atTheFailure.empty())
            atTheFailure = winapi::log();
    };
    f.toolkit.answers = {mb::kYes, c.answer, mb::kIgnore};
    CmdOK_Click(f.sv);

    const Box deviceError{standardDescription(err::kDeviceIo), mb::kAbortRetryIgnoreCritical,
                          std::nullopt};
    const Box nameTaken{standardDescription(err::kFileExists), mb::kAbortRetryIgnoreCritical,
                        std::nullopt};
    auto expected = rewritten();
    if (c.answer == mb::kRetry) {
        EXPECT_EQ(std::vector<Box>(f.toolkit.boxes.begin() + 1, f.toolkit.boxes.end()),
                  (std::vector<Box>{deviceError, finalizadoBox()}));
    } else {
        EXPECT_EQ(std::vector<Box>(f.toolkit.boxes.begin() + 1, f.toolkit.boxes.end()),
                  (std::vector<Box>{deviceError, nameTaken, finalizadoBox()}));
        expected["Stock.vbp"] = "Name=\"comun\"\r\n";
        expected.erase("Stock.OLD");
        expected["Stock.NVO"] = "Name=\"Base\"\r\n";
    }
    EXPECT_EQ(onDisk(), expected);
    ASSERT_FALSE(atTheFailure.empty());
    EXPECT_EQ(atTheFailure.back(), "flush Stock.NVO");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FlushBeforeARenameFails,
    ::testing::Values(RenameFault{"FolderWithoutALogRetry", "FAT32", "Proyectos\\", 1, mb::kRetry},
                      RenameFault{"FolderWithoutALogIgnore", "FAT32", "Proyectos\\", 1,
                                  mb::kIgnore},
                      RenameFault{"ProjectFileRetry", "", "Stock.vbp", 0, mb::kRetry},
                      RenameFault{"ProjectFileIgnore", "", "Stock.vbp", 0, mb::kIgnore}),
    [](const auto& info) { return std::string(info.param.label); });

// A folder that is gone when its renames are to be flushed (moved away by
// another program) is a failure, "No se encontró la ruta de acceso"; it stays
// to be flushed, and once it is back the next sync flushes it, once.
TEST(FolderFlush, AFolderThatIsGoneFailsAndIsFlushedOnceItIsBack) {
    HostFolder folder;
    folder.make("P/Ventas.NVO", "Name=\"Base\"\r\n");
    folder.files.rename(folder.program("P/Ventas.NVO"), folder.program("P/Ventas.vbp"));
    ASSERT_TRUE(::MoveFileW(folder.host("P").c_str(), folder.host("Q").c_str()));
    EXPECT_EQ(failureOf([&] { folder.files.syncRenames(); }), err::kPathNotFound);

    ASSERT_TRUE(::MoveFileW(folder.host("Q").c_str(), folder.host("P").c_str()));
    winapi::startLog();
    folder.files.syncRenames();
    folder.files.syncRenames();
    EXPECT_EQ(winapi::log(), std::vector<std::string>{"flush P\\"});
    EXPECT_EQ(folder.read("P/Ventas.vbp"), "Name=\"Base\"\r\n");
    winapi::reset();
}

}  // namespace
}  // namespace morvane::testing
