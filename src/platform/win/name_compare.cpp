/*
 * Compares two wide file names while ignoring letter case. Where kernel32 has
 * CompareStringOrdinal, found once at run time, it does the comparison. Otherwise both names are
 * upper-cased with the invariant locale's table and compared code unit by code unit.
 */
#include "platform/win/name_compare.h"

#include <windows.h>

#include <string>

#include "platform/win/system_function.h"

namespace morvane {

namespace {

using CompareOrdinal = int(WINAPI*)(LPCWCH, int, LPCWCH, int, BOOL);

// Looked up once: kernel32 has it from Windows Vista on.
CompareOrdinal systemCompareOrdinal() {
    static const auto compare =
        systemFunction<CompareOrdinal>(L"kernel32.dll", "CompareStringOrdinal");
    return compare;
}

std::wstring upperCased(std::wstring_view name) {
    std::wstring upper(name);
    if (!upper.empty()) {
        ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data(),
                       static_cast<int>(name.size()), upper.data(), static_cast<int>(upper.size()));
    }
    return upper;
}

}  // namespace

int compareUpperCasedNames(std::wstring_view a, std::wstring_view b) {
    return upperCased(a).compare(upperCased(b));
}

int compareNamesIgnoringCase(std::wstring_view a, std::wstring_view b) {
    if (CompareOrdinal compare = systemCompareOrdinal()) {
        // CompareStringOrdinal answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN (1, 2, 3),
        // so subtracting CSTR_EQUAL gives -1, 0 or 1.
        return compare(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                       TRUE) -
               CSTR_EQUAL;
    }
    return compareUpperCasedNames(a, b);
}

}  // namespace morvane
