// A project the user may not write (the read-only attribute on Windows, no
// write permission on Linux) is not rewritten: the run says so before
// anything is written beside it, and a Retry once writing is allowed
// rewrites it as usual. The same cases on every host.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reescritura_fixture.h"
#include "support/write_protection.h"

namespace morvane::testing {
namespace {

const std::string kRuta = "C:\\Proyectos\\Ventas.vbp";
const std::string kProyecto = "Proyectos/Ventas.vbp";
const std::string kRespaldo = "Proyectos/Ventas.OLD";
const std::string kOriginal = "Name=\"Ventas\"\r\nTitle=Ventas\r\n";
const std::string kRespaldoAnterior = "Name=\"Antes\"\r\n";

struct ReadOnlyCase {
    const char* name;
    std::vector<int> answers;
    // Writing is allowed while the box at this index is up (-1: never).
    int allowedAtBox;
    bool rewritten;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyProject : public Reescritura, public ::testing::WithParamInterface<ReadOnlyCase> {
  protected:
    void TearDown() override {
        // The temporary folder is removed with the file writable.
        if (std::filesystem::exists(host(kProyecto))) allowWriting(host(kProyecto));
    }
};

TEST_P(ReadOnlyProject, IsRewrittenOnlyOnceWritingIsAllowed) {
    const ReadOnlyCase& c = GetParam();
    writeBytes(host(kProyecto), kOriginal);
    writeBytes(host(kRespaldo), kRespaldoAnterior);
    forbidWriting(host(kProyecto));
    toolkit.answers = {c.answers.begin(), c.answers.end()};
    int shown = 0;
    toolkit.alMostrar = [&](const std::string&) {
        if (shown++ == c.allowedAtBox) allowWriting(host(kProyecto));
    };

    reemplazar(kRuta, "ventas", "Facturas");

    const Box denied{descripcion(err::kPermissionDenied), mb::kAbortRetryIgnoreCritical,
                     std::nullopt};
    EXPECT_EQ(toolkit.boxes, std::vector<Box>(c.answers.size(), denied));
    EXPECT_EQ(form.detalle, "...");
    EXPECT_FALSE(files.isOpen(1));
    EXPECT_FALSE(files.isOpen(2));
    if (c.rewritten) {
        EXPECT_EQ(nombres("Proyectos"), (std::vector<std::string>{"Ventas.OLD", "Ventas.vbp"}));
        EXPECT_EQ(readBytes(host(kProyecto)), "Name=\"Facturas\"\r\nTitle=Facturas\r\n");
        EXPECT_EQ(readBytes(host(kRespaldo)), kOriginal);
        return;
    }
    // Nothing is written beside it, and its backup stays too.
    EXPECT_EQ(nombres("Proyectos"), (std::vector<std::string>{"Ventas.OLD", "Ventas.vbp"}));
    EXPECT_EQ(readBytes(host(kProyecto)), kOriginal);
    EXPECT_EQ(readBytes(host(kRespaldo)), kRespaldoAnterior);
    // It is still not writable: the run gave nothing back that the user took.
    try {
        files.checkWritable(kRuta);
        ADD_FAILURE() << "the project became writable";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), err::kPermissionDenied);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ReadOnlyProject,
    ::testing::Values(ReadOnlyCase{"Ignore", {mb::kIgnore}, -1, false},
                      ReadOnlyCase{"Abort", {mb::kAbort}, -1, false},
                      ReadOnlyCase{"RetryWhileStillReadOnly", {mb::kRetry, mb::kIgnore}, -1, false},
                      ReadOnlyCase{"RetryOnceWritingIsAllowed", {mb::kRetry}, 0, true},
                      ReadOnlyCase{
                          "RetryTwiceAllowedAtTheSecondBox", {mb::kRetry, mb::kRetry}, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
