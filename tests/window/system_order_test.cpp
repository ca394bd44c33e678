// On Windows (and under Wine): the list order held to the system's own, the
// way a sorted list box keeps names for a Spanish user (CompareStringEx with
// es-ES, letter case ignored), and to an LBS_SORT list box itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/list_order.h"
#include "list_order_names.h"
#include "platform/text.h"

namespace morvane::testing {
namespace {

std::wstring wide(const std::string& utf8) {
    std::wstring out(utf8.size(), L'\0');
    out.resize(static_cast<std::size_t>(
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                              static_cast<int>(out.size()))));
    return out;
}

// -1, 0 or 1 as the system orders two names under a locale, letter case
// ignored.
int systemOrder(const wchar_t* locale, const std::string& a, const std::string& b) {
    const std::wstring wa = wide(a), wb = wide(b);
    const int result =
        ::CompareStringEx(locale, NORM_IGNORECASE, wa.c_str(), static_cast<int>(wa.size()),
                          wb.c_str(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
    EXPECT_NE(result, 0) << "CompareStringEx failed: " << ::GetLastError();
    return result - CSTR_EQUAL;
}

// Where the system tells two names apart, the list puts them the same way.
void expectSameOrder(const wchar_t* locale, const std::string& a, const std::string& b) {
    const int system = systemOrder(locale, a, b);
    if (system < 0) {
        EXPECT_TRUE(listsBefore(a, b)) << a << " / " << b;
    } else if (system > 0) {
        EXPECT_TRUE(listsBefore(b, a)) << a << " / " << b;
    }
}

bool holdsEnie(const std::string& name) {
    return name.find("\xc3\x91") != std::string::npos || name.find("\xc3\xb1") != std::string::npos;
}

TEST(SystemOrder, TheTableOfNamesIsTheSystemsOrderForASpanishUser) {
    const std::vector<std::string> names = namesInListOrder();
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_LT(systemOrder(L"es-ES", names[i], names[j]), 0)
                << names[i] << " / " << names[j];
        }
    }
}

TEST(SystemOrder, AnEnglishUserGetsTheSameOrderButForTheEnie) {
    std::vector<std::string> names;
    for (const std::string& n : namesInListOrder()) {
        if (!holdsEnie(n)) names.push_back(n);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_LT(systemOrder(L"en-US", names[i], names[j]), 0)
                << names[i] << " / " << names[j];
        }
    }
}

TEST(SystemOrder, ASortedListBoxKeepsTheNamesInListOrder) {
    // A message-only window: the list needs no display.
    HWND box =
        ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100,
                          HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    ::SendMessageW(box, LB_SETLOCALE,
                   MAKELCID(MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MODERN), SORT_DEFAULT), 0);
    const std::vector<std::string> expected = namesInListOrder();
    std::vector<std::string> given = expected;
    std::shuffle(given.begin(), given.end(), std::mt19937(18));
    for (const std::string& name : given) {
        ::SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(name).c_str()));
    }
    std::vector<std::string> kept;
    const int count = static_cast<int>(::SendMessageW(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::wstring text(static_cast<std::size_t>(::SendMessageW(box, LB_GETTEXTLEN, i, 0)) + 1,
                          L'\0');
        text.resize(static_cast<std::size_t>(
            ::SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
        const int size = ::WideCharToMultiByte(
            CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                              size, nullptr, nullptr);
        kept.push_back(utf8);
    }
    ::DestroyWindow(box);
    EXPECT_EQ(kept, expected);
}

// Every character of the code page against every other, alone, inside a
// name, and where a character the first levels pass over (a hyphen) stands
// at another place.
TEST(SystemOrder, EveryCharacterOfTheCodePageWeighsAsTheSystemWeighsIt) {
    std::vector<std::string> characters;
    for (int byte = 1; byte < 256; ++byte) {
        characters.push_back(ansiToUtf8(std::string(1, static_cast<char>(byte))));
    }
    for (const std::string& a : characters) {
        for (const std::string& b : characters) {
            expectSameOrder(L"es-ES", a, b);
            expectSameOrder(L"es-ES", "x" + a + "y", "x" + b + "y");
            expectSameOrder(L"es-ES", a + "b", "b" + b);
            if (::testing::Test::HasFailure()) return;  // one character's report is enough
        }
    }
}

}  // namespace
}  // namespace morvane::testing
