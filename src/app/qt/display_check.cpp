/*
 * Checks the environment for a display or an explicitly chosen Qt platform before a window is
 * opened, and supplies the text shown when there is none.
 */
#include "app/qt/display_check.h"

#include <cstdlib>

namespace morvane {

namespace {

// A variable set to the empty string counts as unset.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool hasDisplay() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

std::string noDisplayMessage() {
    return "Morvane opens a window, but this session has no display "
           "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
           "Start it on a virtual X display instead:\n"
           "    xvfb-run ./run\n"
           "(xvfb-run comes with the Debian packages xvfb and xauth), or run it from a "
           "desktop session.\n";
}

}  // namespace morvane
