// A sync that fails is a failure like any other: a folder that cannot be
// opened or synced, a temporary file or a group file whose sync fails (EIO,
// EROFS, ENOSPC, EDQUOT), met at the system calls of a real run. Each shows
// its box before the run ends; Retry makes the same thing durable again and
// the run ends with everything on disk; Ignore goes on. Every file's bytes
// are compared with what the answer must leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ops/group/group_fixture.h"
#include "ops/replace/reescritura_fixture.h"
#include "platform/posix/change_order.h"
#include "run/controller.h"
#include "support/syscall_faults.h"

namespace morvane::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjects[] = {"Compras", "Stock", "Ventas"};
const std::string kOriginal = "Name=\"comun\"\r\n";
const std::string kRewrite = "Name=\"Base\"\r\n";

// Every file of a host folder with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::directory_iterator(folder))
        all[entry.path().filename().string()] = readBytes(entry.path());
    return all;
}

enum class Target {
    FolderAtTheEnd,       // the folder sync after the last rename
    FolderBeforeARename,  // on a file system that may reorder renames
    FolderNotOpened,      // the folder cannot be opened to be synced
    TemporaryFile,        // the first project's .NVO
};

struct SyncFailure {
    const char* name;
    Target target;
    int error;
    int answer;
};

void PrintTo(const SyncFailure& f, std::ostream* out) {
    *out << f.name;
}

class SyncFails : public Reescritura, public ::testing::WithParamInterface<SyncFailure> {
  protected:
    SyncFails() {
        form.dir = "C:\\P";
        form.opcion = 1;
        form.buscar = "comun";
        form.reemplazar = "Base";
        for (const char* name : kProjects) {
            writeBytes(host(std::string("P\\") + name + ".vbp"), kOriginal);
            form.add(std::string("C:\\P\\") + name + ".vbp", true);
        }
        toolkit.alMostrar = [this](const std::string& text) {
            if (text == "Proceso Finalizado") atTheEnd = faults::log();
        };
    }
    void TearDown() override { faults::reset(); }

    std::string folder() const { return host("P").string(); }
    // Whether the folder's file system keeps renames in the order made; if
    // not, each project's second rename waits for its first to be on disk.
    bool ordered() const { return keepsChangesInOrder(host("P")); }
    // The folder syncs that come before the one after the last rename.
    int syncsBeforeTheEnd() const { return ordered() ? 0 : 3; }

    std::vector<std::string> atTheEnd;
};

TEST_P(SyncFails, IsShownAndRetryMakesItDurable) {
    const SyncFailure& f = GetParam();
    const std::string syncOfFolder = "fsync " + folder();
    std::string synced = syncOfFolder;  // what Retry must sync again
    std::map<std::string, std::string> expected;
    for (const char* name : kProjects) {
        expected[std::string(name) + ".vbp"] = kRewrite;
        expected[std::string(name) + ".OLD"] = kOriginal;
    }
    switch (f.target) {
        case Target::FolderAtTheEnd:
            faults::failSyncOnce("/P", f.error, syncsBeforeTheEnd());
            break;
        case Target::FolderBeforeARename:
            if (ordered()) {
                GTEST_SKIP() << "the temporary folder's file system keeps renames in order: no "
                                "folder is synced before a rename";
            }
            faults::failSyncOnce("/P", f.error);
            // Ignored, Compras stays between its renames: its name empty, its
            // original as its backup and its rewrite as its temporary file.
            if (f.answer != mb::kRetry) {
                expected.erase("Compras.vbp");
                expected["Compras.NVO"] = kRewrite;
            }
            break;
        case Target::FolderNotOpened:
            // The folder index opens the folder once, before the first sync.
            faults::failOpenOnce("/P", f.error, 1 + syncsBeforeTheEnd());
            break;
        case Target::TemporaryFile:
            faults::failSyncOnce("/P/Compras.NVO", f.error);
            synced = "fsync " + host("P/Compras.NVO").string();
            // Ignored, Compras keeps its content and no backup; its rewrite
            // stays as its temporary file.
            if (f.answer != mb::kRetry) {
                expected["Compras.vbp"] = kOriginal;
                expected.erase("Compras.OLD");
                expected["Compras.NVO"] = kRewrite;
            }
            break;
    }
    faults::startLog();
    toolkit.answers = {mb::kYes, f.answer};
    CmdOK_Click(sv);

    ASSERT_EQ(toolkit.boxes.size(), 3u);
    EXPECT_EQ(toolkit.boxes[1], (Box{failureFromErrno(f.error).description(),
                                     mb::kAbortRetryIgnoreCritical, std::nullopt}));
    EXPECT_EQ(toolkit.boxes[2].text, "Proceso Finalizado");
    EXPECT_EQ(contents(host("P")), expected);
    // Retry syncs again what failed; and the run ends only once the last
    // renames are on disk.
    if (f.answer == mb::kRetry) {
        EXPECT_NE(std::find(atTheEnd.begin(), atTheEnd.end(), synced), atTheEnd.end());
        ASSERT_FALSE(atTheEnd.empty());
        EXPECT_EQ(atTheEnd.back(), syncOfFolder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SyncFails,
    ::testing::Values(
        SyncFailure{"FolderAtTheEndEIORetry", Target::FolderAtTheEnd, EIO, mb::kRetry},
        SyncFailure{"FolderAtTheEndEIOIgnore", Target::FolderAtTheEnd, EIO, mb::kIgnore},
        SyncFailure{"FolderAtTheEndEIOAbort", Target::FolderAtTheEnd, EIO, mb::kAbort},
        SyncFailure{"FolderAtTheEndEROFSRetry", Target::FolderAtTheEnd, EROFS, mb::kRetry},
        SyncFailure{"FolderAtTheEndEROFSIgnore", Target::FolderAtTheEnd, EROFS, mb::kIgnore},
        SyncFailure{"FolderAtTheEndENOSPCRetry", Target::FolderAtTheEnd, ENOSPC, mb::kRetry},
        SyncFailure{"FolderAtTheEndENOSPCAbort", Target::FolderAtTheEnd, ENOSPC, mb::kAbort},
        SyncFailure{"FolderAtTheEndEDQUOTIgnore", Target::FolderAtTheEnd, EDQUOT, mb::kIgnore},
        SyncFailure{"FolderBeforeARenameEROFSRetry", Target::FolderBeforeARename, EROFS,
                    mb::kRetry},
        SyncFailure{"FolderBeforeARenameENOSPCIgnore", Target::FolderBeforeARename, ENOSPC,
                    mb::kIgnore},
        SyncFailure{"FolderNotOpenedRetry", Target::FolderNotOpened, EACCES, mb::kRetry},
        SyncFailure{"FolderNotOpenedIgnore", Target::FolderNotOpened, EMFILE, mb::kIgnore},
        SyncFailure{"TemporaryFileEROFSRetry", Target::TemporaryFile, EROFS, mb::kRetry},
        SyncFailure{"TemporaryFileEROFSIgnore", Target::TemporaryFile, EROFS, mb::kIgnore},
        SyncFailure{"TemporaryFileENOSPCRetry", Target::TemporaryFile, ENOSPC, mb::kRetry},
        SyncFailure{"TemporaryFileENOSPCIgnore", Target::TemporaryFile, ENOSPC, mb::kIgnore},
        SyncFailure{"TemporaryFileEIORetry", Target::TemporaryFile, EIO, mb::kRetry}),
    [](const auto& info) { return std::string(info.param.name); });

// The group file: its sync fails once at its close. Retry writes and syncs
// it again; Ignore leaves it as written. Either way the box comes before the
// end, and the group file holds every line.
struct GroupSyncFailure {
    const char* name;
    int error;
    int answer;
    int syncs;  // syncs of the group file that went through
};

void PrintTo(const GroupSyncFailure& f, std::ostream* out) {
    *out << f.name;
}

class GroupSyncFails : public ::testing::TestWithParam<GroupSyncFailure> {
  protected:
    void TearDown() override { faults::reset(); }
};

TEST_P(GroupSyncFails, IsShownAndRetryWritesItAgain) {
    const GroupSyncFailure& f = GetParam();
    GroupRun run;
    run.project("Alfa.vbp", true);
    run.project("Beta.vbp", true);
    const auto before = contents(run.folder());
    run.toolkit.inputs = {"Sistema"};
    run.toolkit.answers = {f.answer};
    faults::failSyncOnce("/Sistema.vbG", f.error);
    faults::startLog();
    run.press();

    EXPECT_EQ(run.toolkit.boxes, (std::vector<Box>{{failureFromErrno(f.error).description(),
                                                    mb::kAbortRetryIgnoreCritical, std::nullopt},
                                                   finalizadoBox()}));
    auto expected = before;
    expected["Sistema.vbG"] = "VBGROUP 5.0\r\nStartupProject=Alfa.vbp\r\nProject=Beta.vbp\r\n";
    EXPECT_EQ(contents(run.folder()), expected);
    const std::string sync = "fsync " + (run.folder() / "Sistema.vbG").string();
    EXPECT_EQ(std::count(faults::log().begin(), faults::log().end(), sync), f.syncs);
}

INSTANTIATE_TEST_SUITE_P(Failures, GroupSyncFails,
                         ::testing::Values(GroupSyncFailure{"EROFSRetry", EROFS, mb::kRetry, 1},
                                           GroupSyncFailure{"ENOSPCRetry", ENOSPC, mb::kRetry, 1},
                                           GroupSyncFailure{"EIOIgnore", EIO, mb::kIgnore, 0},
                                           GroupSyncFailure{"EDQUOTIgnore", EDQUOT, mb::kIgnore,
                                                            0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
