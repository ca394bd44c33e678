// When what a search and replace run changed reaches the disk, watched at the
// system calls: each temporary file is synced before it takes its project's
// name, and the folder, which holds the renames, is synced once after the
// last of them and before the run reports its end. A folder sync that fails
// is shown like any other failure, and Retry syncs the folder again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "ops/replace/reescritura_fixture.h"
#include "run/controller.h"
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
        for (const char* name : kProjects) {
            writeBytes(host(std::string("P\\") + name + ".vbp"), "Name=\"comun\"\r\n");
            form.add(std::string("C:\\P\\") + name + ".vbp", true);
        }
        // What had reached the disk when the end of the run was shown.
        toolkit.alMostrar = [this](const std::string& text) {
            if (text == "Proceso Finalizado") atTheEnd = faults::log();
        };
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

TEST_F(DurableRenames, EachRewriteIsOnDiskBeforeItsRenameAndTheFolderOnceBeforeTheEnd) {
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
        expected.push_back("rename " + hostOf(base + ".vbp") + " -> " + hostOf(base + ".OLD"));
        expected.push_back("rename " + hostOf(base + ".NVO") + " -> " + hostOf(base + ".vbp"));
    }
    expected.push_back("fsync " + folder());
    EXPECT_EQ(atTheEnd, expected);
}

// A search, a group file or a build renames nothing: no folder is synced.
TEST_F(DurableRenames, ARunThatRenamesNothingSyncsNoFolder) {
    form.opcion = 3;
    faults::startLog();
    CmdOK_Click(sv);

    ASSERT_EQ(toolkit.boxes.size(), 1u);
    EXPECT_TRUE(atTheEnd.empty()) << atTheEnd.front();
}

struct SyncAnswer {
    const char* name;
    int answer;
    int folderSyncs;  // syncs of the folder that went through
};

void PrintTo(const SyncAnswer& a, std::ostream* out) {
    *out << a.name;
}

class FolderSyncFails : public DurableRenames, public ::testing::WithParamInterface<SyncAnswer> {};

// The folder cannot be synced once: its failure is shown, Retry syncs it
// again; Ignore and Abort go on without it. The end is shown either way, and
// every project is rewritten, its backup beside it.
TEST_P(FolderSyncFails, TheFailureIsShownAndTheRunEnds) {
    faults::startLog();
    faults::failSyncOnce("/P", EIO);
    toolkit.answers = {mb::kYes, GetParam().answer};
    CmdOK_Click(sv);

    ASSERT_EQ(toolkit.boxes.size(), 3u);
    EXPECT_EQ(toolkit.boxes[1],
              (Box{descripcion(err::kDeviceIo), mb::kAbortRetryIgnoreCritical, std::nullopt}));
    EXPECT_EQ(toolkit.boxes[2].text, "Proceso Finalizado");
    EXPECT_TRUE(allRewritten());
    EXPECT_EQ(std::count(atTheEnd.begin(), atTheEnd.end(), "fsync " + folder()),
              GetParam().folderSyncs);
}

INSTANTIATE_TEST_SUITE_P(Answers, FolderSyncFails,
                         ::testing::Values(SyncAnswer{"Retry", mb::kRetry, 1},
                                           SyncAnswer{"Ignore", mb::kIgnore, 0},
                                           SyncAnswer{"Abort", mb::kAbort, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
