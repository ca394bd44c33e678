// The window scenarios against Form1 on Win32: the real morvane.exe under
// Wine, driven from this program.
#include "scenarios/window_scenarios.h"

#include <gtest/gtest.h>

#include "win32_window_driver.h"

namespace morvane::test {
namespace {

using scenarios::WindowScenario;

class Win32Form1 : public ::testing::TestWithParam<WindowScenario> {};

TEST_P(Win32Form1, Scenario) {
    Win32WindowDriver window;
    GetParam().run(window);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Win32Form1, ::testing::ValuesIn(scenarios::windowScenarios()),
                         scenarios::scenarioName);

}  // namespace
}  // namespace morvane::test
