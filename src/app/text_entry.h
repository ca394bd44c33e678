// What Form1's text boxes accept, on every toolkit: text made only of
// characters that Windows-1252 can hold. The project files are in that code
// page, so any other character could neither be found in them nor written
// into them. A change that would bring one in, typed or pasted, is refused
// and the text stays as it was.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace morvane {

inline bool textBoxAccepts(std::string_view utf8) {
    return fitsAnsi(utf8);
}

}  // namespace morvane
