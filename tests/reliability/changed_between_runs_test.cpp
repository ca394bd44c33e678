// A folder that another program changes between two runs, after the first
// run has come to know its names: the second run sees the folder as it is.
// Here another program saves one of two letter-case twins the ways editors
// and file synchronisers do, and the second run, with both twins marked,
// must still find two of them: neither is rewritten, and every file keeps
// its bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ops/replace/reescritura_fixture.h"
#include "run/controller.h"
#include "support/other_process.h"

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

const std::string kNewContent = "Name=\"Ventas\"\r\nVersion=3\r\n";

struct Save {
    const char* name;
    std::function<bool(const fs::path& file)> save;  // saves kNewContent as the file
};

void PrintTo(const Save& s, std::ostream* out) {
    *out << s.name;
}

class TwinSavedBetweenRuns : public Reescritura, public ::testing::WithParamInterface<Save> {};

TEST_P(TwinSavedBetweenRuns, BothTwinsAreStillSeenAndKept) {
    writeBytes(host("P/Compras.vbp"), "Name=\"Ventas\"\r\n");
    writeBytes(host("P/Ventas.VBP"), "Name=\"Ventas\"\r\nVersion=1\r\n");
    writeBytes(host("P/Ventas.vbp"), "Name=\"Ventas\"\r\nVersion=2\r\n");
    form.dir = "C:\\P";
    form.opcion = 1;
    form.buscar = "Ventas";
    form.reemplazar = "Facturas";
    form.list = {
        {"C:\\P\\Compras.vbp", true}, {"C:\\P\\Ventas.VBP", false}, {"C:\\P\\Ventas.vbp", false}};
    toolkit.answers = {mb::kYes};
    CmdOK_Click(sv);
    ASSERT_EQ(toolkit.boxes.back().text, "Proceso Finalizado");

    ASSERT_TRUE(inAnotherProcess([&] { return GetParam().save(host("P/Ventas.VBP")); }));
    const auto before = contents(host("P"));
    ASSERT_EQ(before.at("Ventas.VBP"), kNewContent);
    toolkit.boxes.clear();
    form.list = {
        {"C:\\P\\Compras.vbp", false}, {"C:\\P\\Ventas.VBP", true}, {"C:\\P\\Ventas.vbp", true}};
    toolkit.answers = {mb::kYes, mb::kIgnore, mb::kIgnore};
    CmdOK_Click(sv);

    std::vector<std::string> shown;
    for (const Box& box : toolkit.boxes) shown.push_back(box.text);
    const std::string clash =
        standardDescription(err::kFileExists) +
        ": C:\\P\\Ventas.VBP y C:\\P\\Ventas.vbp solo se distinguen por mayúsculas y "
        "minúsculas; no se reescribe ninguno";
    EXPECT_EQ(shown, (std::vector<std::string>{shown.front(), clash, clash, "Proceso Finalizado"}));
    EXPECT_EQ(contents(host("P")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, TwinSavedBetweenRuns,
    ::testing::Values(
        // Written beside it and swapped in (RENAME_EXCHANGE), the old one removed.
        Save{"SwappedIn", [](const fs::path& file) { return saveBySwapping(file, kNewContent); }},
        // Written beside it and renamed over it.
        Save{"RenamedOver",
             [](const fs::path& file) {
                 const fs::path temporary = file.string() + ".tmp";
                 writeBytes(temporary, kNewContent);
                 return std::rename(temporary.c_str(), file.c_str()) == 0;
             }},
        // The two twins swapped, then the new content swapped in.
        Save{"TwinsSwappedFirst",
             [](const fs::path& file) {
                 const fs::path twin = file.parent_path() / "Ventas.vbp";
                 return swapNames(file, twin) && swapNames(file, twin) &&
                        saveBySwapping(file, kNewContent);
             }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
