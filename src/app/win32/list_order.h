// The order of the project and folder lists: letter case ignored, then the
// exact text, so equal names in different case keep one stable order.
#pragma once

#include <string>

#include "platform/win/name_compare.h"

namespace morvane {

inline bool listsBefore(const std::wstring& a, const std::wstring& b) {
    const int byCase = compareNamesIgnoringCase(a, b);
    if (byCase != 0) return byCase < 0;
    return a < b;
}

}  // namespace morvane
