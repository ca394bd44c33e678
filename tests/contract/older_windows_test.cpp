// What the program does where a call it needs is missing from an older
// Windows (Windows XP): the names compared by upper-casing them, and the
// 64-bit tick count carried past the 32-bit one's wraps.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/win/name_compare.h"
#include "platform/win/tick_count.h"

namespace morvane::testing {
namespace {

// Reduces a comparison to -1, 0 or 1, since the compare functions give only a sign.
int sign(int value) {
    return (value > 0) - (value < 0);
}

struct NamePair {
    const char* label;
    std::wstring a;
    std::wstring b;
    int order;  // -1, 0 or 1
};

class NameOrder : public ::testing::TestWithParam<NamePair> {};

TEST_P(NameOrder, IsTheOrderOfWindowsFileNames) {
    const NamePair& pair = GetParam();
    // Comparing in both orders also checks that the order is antisymmetric.
    EXPECT_EQ(sign(compareNamesIgnoringCase(pair.a, pair.b)), pair.order);
    EXPECT_EQ(sign(compareNamesIgnoringCase(pair.b, pair.a)), -pair.order);
}

// Where CompareStringOrdinal is missing, the upper-cased names give the same
// order as it gives where it exists.
TEST_P(NameOrder, WithoutCompareStringOrdinalIsTheSame) {
    const NamePair& pair = GetParam();
    // CompareStringOrdinal returns CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN, which are 1, 2
    // and 3. Subtracting CSTR_EQUAL turns that into -1, 0 or 1. TRUE makes it ignore case.
    const int system =
        ::CompareStringOrdinal(pair.a.c_str(), static_cast<int>(pair.a.size()), pair.b.c_str(),
                               static_cast<int>(pair.b.size()), TRUE) -
        CSTR_EQUAL;
    EXPECT_EQ(sign(compareUpperCasedNames(pair.a, pair.b)), sign(system));
    EXPECT_EQ(sign(compareUpperCasedNames(pair.a, pair.b)), pair.order);
}

// Letter case is ignored even in Greek and accented letters, and ÿ equals Ÿ. ß is not expanded to
// SS. "_" sorts after "B" because the names are upper-cased first: '_' is 0x5F, above 'A' to 'Z'
// at 0x41 to 0x5A.
INSTANTIATE_TEST_SUITE_P(
    Names, NameOrder,
    ::testing::Values(NamePair{"SameLetters", L"Ventas.vbp", L"Ventas.vbp", 0},
                      NamePair{"CaseOnly", L"Ventas.vbp", L"VENTAS.VBP", 0},
                      NamePair{"AccentedCase", L"A\u00f1o\u00e9.vbp", L"A\u00d1O\u00c9.VBP", 0},
                      NamePair{"LetterOrder", L"alfa.vbp", L"Beta.vbp", -1},
                      NamePair{"Prefix", L"Ventas", L"ventas2", -1},
                      NamePair{"UnderscoreAfterLetters", L"_a.vbp", L"B.vbp", 1},
                      NamePair{"Empty", L"", L"a", -1},
                      NamePair{"SharpSIsNotSs", L"stra\u00dfe", L"STRASSE", 1},
                      NamePair{"YDiaeresis", L"\u00ff.vbp", L"\u0178.VBP", 0},
                      NamePair{"Greek", L"\u03c3\u03bf\u03c6\u03af\u03b1",
                               L"\u03a3\u039f\u03a6\u038a\u0391", 0}),
    [](const ::testing::TestParamInfo<NamePair>& info) { return info.param.label; });

// The last 64-bit count, the new 32-bit reading, and the 64-bit count that must follow.
struct TickStep {
    const char* label;
    std::uint64_t last;
    std::uint32_t now;
    std::uint64_t next;
};

class TickCount : public ::testing::TestWithParam<TickStep> {};

TEST_P(TickCount, ContinuesThe32BitCount) {
    const TickStep& step = GetParam();
    EXPECT_EQ(continueTickCount(step.last, step.now), step.next);
}

// In AcrossTheWrap the low part 0xFFFFFFF0 is followed by 0x10, a smaller value, so the high part
// goes up by one and gives 0x100000010. In OlderReadingAcrossTheWrap the low part 5 is followed by
// 0xFFFFFFFB, ten steps behind across the wrap, so it is taken as an older reading and the count
// stays the same.
INSTANTIATE_TEST_SUITE_P(
    Steps, TickCount,
    ::testing::Values(TickStep{"Forward", 100, 150, 150}, TickStep{"Unchanged", 100, 100, 100},
                      TickStep{"AcrossTheWrap", 0xFFFFFFF0ull, 0x10, 0x100000010ull},
                      TickStep{"AfterAWrap", 0x300000005ull, 0x20, 0x300000020ull},
                      TickStep{"ExactlyAtTheWrap", 0x1FFFFFFFFull, 0, 0x200000000ull},
                      // Read by a thread just before another stored a later count.
                      TickStep{"OlderReadingKeepsTheCount", 1000, 995, 1000},
                      TickStep{"OlderReadingAcrossTheWrap", 0x100000005ull, 0xFFFFFFFBu,
                               0x100000005ull}),
    [](const ::testing::TestParamInfo<TickStep>& info) { return info.param.label; });

TEST(TickCount64, FollowsTheSystemCountAndNeverGoesBack) {
    std::uint64_t previous = tickCount64();
    // The difference is cast to signed, so a reading ahead of the system's count comes out
    // negative and passes. Only a reading more than a second behind fails.
    EXPECT_LE(static_cast<std::int64_t>(::GetTickCount64() - previous), 1000);
    for (int i = 0; i < 50; ++i) {
        ::Sleep(1);
        const std::uint64_t now = tickCount64();
        // 50 readings about 1 ms apart must never go down.
        EXPECT_GE(now, previous);
        previous = now;
    }
}

}  // namespace
}  // namespace morvane::testing
