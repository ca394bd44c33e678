// The window scenarios against Form1 on Qt: the real window, offscreen, in
// this process.
#include "scenarios/window_scenarios.h"

#include <gtest/gtest.h>

#include "qt_window_driver.h"

namespace morvane::testing {
namespace {

using scenarios::WindowScenario;

class QtForm1 : public ::testing::TestWithParam<WindowScenario> {};

TEST_P(QtForm1, Scenario) {
    QtWindowDriver window;
    window.run(GetParam().run);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, QtForm1, ::testing::ValuesIn(scenarios::windowScenarios()),
                         scenarios::scenarioName);

}  // namespace
}  // namespace morvane::testing
