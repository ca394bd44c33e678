// The scenarios of Form1, written once for every window: the keys, the
// choice of drive, the text boxes, the list order, each of the four
// operations end to end and the boxes' answers. A toolkit's window tests
// run the whole table against their real window, through a WindowDriver,
// so a behaviour that differs between the windows fails there:
//
//   class QtScenario : public ::testing::TestWithParam<WindowScenario> {};
//   TEST_P(QtScenario, Holds) { QtDriver d; GetParam().run(d); }
//   INSTANTIATE_TEST_SUITE_P(Form1, QtScenario, ::testing::ValuesIn(windowScenarios()),
//                            scenarioName);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenarios/window_driver.h"

namespace morvane::scenarios {

struct WindowScenario {
    const char* name;
    void (*run)(WindowDriver& window);
};

const std::vector<WindowScenario>& windowScenarios();

void PrintTo(const WindowScenario& scenario, std::ostream* os);

std::string scenarioName(const ::testing::TestParamInfo<WindowScenario>& info);

}  // namespace morvane::scenarios
