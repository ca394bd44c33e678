// When what a search and replace run changed reaches the disk, watched at the
// system calls: each temporary file is synced before it takes its project's
// name, and the folder, which holds the renames, is synced once after the
// last of them and before the run reports its end. On a file system that may
// put renames on disk in another order than they were made, a rename that
// gives a name to another file also waits until the change that freed the
// name is on disk. A folder sync that fails is shown like any other failure,
// and Retry syncs the folder again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ops/replace/reescritura_fixture.h"
#include "platform/posix/change_order.h"
#include "run/controller.h"
#include "support/mounted_file_system.h"
#include "support/syscall_faults.h"

namespace morvane::testing {
namespace {

// The marked projects of every run, in list order.
constexpr const char* kProjects[] = {"Compras", "Stock", "Ventas"};

class DurableRenames : public Reescritura {
  protected:
    DurableRenames() {
        form.dir = "C:\\P";
        form.opcion = 1;
        form.buscar = "comun";
        form.reemplazar = "Base";
        // What had reached the disk when the end of the run was shown.
        toolkit.alMostrar = [this](const std::string& text) {
            if (text == "Proceso Finalizado") atTheEnd = faults::log();
        };
    }
    // The marked projects, in folder P (which a test may first mount).
    void SetUp() override {
        for (const char* name : kProjects) {
            writeBytes(host(std::string("P\\") + name + ".vbp"), "Name=\"comun\"\r\n");
            form.add(std::string("C:\\P\\") + name + ".vbp", true);
        }
    }
    void TearDown() override { faults::reset(); }

    std::string folder() const { return host("P").string(); }
    std::string hostOf(const std::string& name) const { return host("P\\" + name).string(); }
    bool allRewritten() const {
        for (const char* name : kProjects) {
            const std::string base = std::string("P\\") + name;
            if (readBytes(host(base + ".vbp")) != "Name=\"Base\"\r\n" ||
                readBytes(host(base + ".OLD")) != "Name=\"comun\"\r\n")
                return false;
        }
        return true;
    }

    std::vector<std::string> atTheEnd;
};

// The run over a folder on each kind of file system. Where renames are kept
// in the order made (a journal, or nothing that outlives a power cut), the
// folder is synced once, at the end. Elsewhere each project's second rename,
// which gives the project's name to its rewrite, waits until the first one
// (the original now under its backup name) is on disk, and so does a first
// rename onto the name of a backup deleted just before.
struct FileSystemCase {
    const char* name;
    std::optional<FileSystemKind> kind;  // none: the tests' temporary folder
    std::optional<bool> ordered;         // how that kind must be treated
};

void PrintTo(const FileSystemCase& c, std::ostream* out) {
    *out << c.name;
}

class DurableRenamesOn : public DurableRenames,
                         public ::testing::WithParamInterface<FileSystemCase> {
  protected:
    void SetUp() override {
        if (GetParam().kind) {
            disk.emplace(*GetParam().kind, host("P"));
            if (!disk->mounted()) {
                GTEST_SKIP() << kindName(*GetParam().kind) << " cannot be mounted here ("
                             << disk->error() << "); CI runs the tests as root";
            }
        }
        DurableRenames::SetUp();
        // Ventas was rewritten before: its backup is deleted first.
        writeBytes(host("P\\Ventas.OLD"), "respaldo anterior");
    }
    std::optional<MountedFileSystem> disk;
};

TEST_P(DurableRenamesOn, EachRewriteIsOnDiskBeforeItsRenameAndTheFolderBeforeTheEnd) {
    const bool ordered = keepsChangesInOrder(host("P"));
    if (GetParam().ordered) {
        EXPECT_EQ(ordered, *GetParam().ordered);
    }
    faults::startLog();
    toolkit.answers = {mb::kYes};
    CmdOK_Click(sv);

    ASSERT_EQ(toolkit.boxes.size(), 2u);
    EXPECT_EQ(toolkit.boxes[1].text, "Proceso Finalizado");
    EXPECT_TRUE(allRewritten());
    std::vector<std::string> expected;
    for (const char* name : kProjects) {
        const std::string base = name;
        expected.push_back("fsync " + hostOf(base + ".NVO"));
        if (!ordered && base == "Ventas") expected.push_back("fsync " + folder());
        expected.push_back("rename " + hostOf(base + ".vbp") + " -> " + hostOf(base + ".OLD"));
        if (!ordered) expected.push_back("fsync " + folder());
        expected.push_back("rename " + hostOf(base + ".NVO") + " -> " + hostOf(base + ".vbp"));
    }
    expected.push_back("fsync " + folder());
    EXPECT_EQ(atTheEnd, expected);
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, DurableRenamesOn,
    ::testing::Values(FileSystemCase{"TheTemporaryFolder", std::nullopt, std::nullopt},
                      FileSystemCase{"Tmpfs", FileSystemKind::Tmpfs, true},
                      FileSystemCase{"Ext4", FileSystemKind::Ext4, true},
                      FileSystemCase{"Ext3", FileSystemKind::Ext3, true},
                      FileSystemCase{"Ext4WithoutAJournal", FileSystemKind::Ext4WithoutJournal,
                                     false},
                      FileSystemCase{"Ext2", FileSystemKind::Ext2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether a folder keeps its changes in order is a property of the file
// system mounted there: a file system mounted over the folder, or in place
// of the one that was there (the same loop device, so the same device
// number), is judged afresh, however often the folder was judged before.
TEST(ChangeOrderOfAFolder, FollowsEachFileSystemMountedThere) {
    TempFolder base;
    const std::filesystem::path folder = base.path() / "P";
    const auto mount = [&](std::optional<MountedFileSystem>& disk, FileSystemKind kind) {
        disk.emplace(kind, folder);
        return disk->mounted();
    };
    std::optional<MountedFileSystem> memory;
    if (!mount(memory, FileSystemKind::Tmpfs)) {
        GTEST_SKIP() << "tmpfs cannot be mounted here (" << memory->error() << ")";
    }
    EXPECT_TRUE(keepsChangesInOrder(folder));
    EXPECT_TRUE(keepsChangesInOrder(folder));
    for (const auto& [kind, ordered] :
         {std::pair{FileSystemKind::Ext4, true},
          std::pair{FileSystemKind::Ext4WithoutJournal, false},
          std::pair{FileSystemKind::Ext3, true}, std::pair{FileSystemKind::Ext2, false}}) {
        std::optional<MountedFileSystem> disk;
        if (!mount(disk, kind)) {
            GTEST_SKIP() << kindName(kind) << " cannot be mounted here (" << disk->error() << ")";
        }
        EXPECT_EQ(keepsChangesInOrder(folder), ordered) << kindName(kind);
        EXPECT_EQ(keepsChangesInOrder(folder), ordered) << kindName(kind);
        disk.reset();
        EXPECT_TRUE(keepsChangesInOrder(folder)) << "the tmpfs again, after " << kindName(kind);
    }
}

// A search, a group file or a build renames nothing: no folder is synced.
TEST_F(DurableRenames, ARunThatRenamesNothingSyncsNoFolder) {
    form.opcion = 3;
    faults::startLog();
    CmdOK_Click(sv);

    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_TRUE(atTheEnd.empty()) << atTheEnd.front();
}

}  // namespace
}  // namespace morvane::testing
