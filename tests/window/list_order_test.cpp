// The order of the project and folder lists, held to a table of names: the
// same on every host (this program runs natively and, built for Windows,
// under Wine).
#include "app/list_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "list_order_names.h"

namespace morvane::testing {
namespace {

// `names` is a copy taken by value, so sortInListOrder rearranges the copy and the caller's
// `given` keeps its shuffled order for the next round.
std::vector<std::string> sortedFrom(std::vector<std::string> names) {
    sortInListOrder(names);
    return names;
}

TEST(ListOrder, PutsTheNamesInTheOrderOfTheTable) {
    const std::vector<std::string> expected = namesInListOrder();
    // Whatever order the folder listing gives them in.
    std::vector<std::string> given = expected;
    // The whole table backwards is the first order tried.
    std::reverse(given.begin(), given.end());
    EXPECT_EQ(sortedFrom(given), expected);
    // The fixed seed makes each run of one build try the same twenty orders, so a failing round
    // can be repeated.
    std::mt19937 random(18);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(given.begin(), given.end(), random);
        // ASSERT stops at the first bad round, so one wrong order is reported once.
        ASSERT_EQ(sortedFrom(given), expected) << "round " << round;
    }
}

// With the 37 names of the table, each of the 666 pairs is checked both ways, and no name lists
// before itself.
TEST(ListOrder, AgreesWithItsOwnKeysAndIsAStrictOrder) {
    const std::vector<std::string> names = namesInListOrder();
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(listsBefore(names[i], names[i])) << names[i];
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_TRUE(listsBefore(names[i], names[j])) << names[i] << " / " << names[j];
            EXPECT_FALSE(listsBefore(names[j], names[i])) << names[j] << " / " << names[i];
            // The keys must order as listsBefore does, so sorting by key and sorting by comparison
            // give the same list.
            EXPECT_LT(listOrderKey(names[i]), listOrderKey(names[j]));
        }
    }
}

// `name` becomes the test's name through the lambda below; `first` must list before `second`.
struct Pair {
    const char* name;
    const char* first;
    const char* second;
};

class ListOrderPair : public ::testing::TestWithParam<Pair> {};

// Checking both directions shows the pair is strictly ordered, not merely that listsBefore holds
// for each way round.
TEST_P(ListOrderPair, ComesFirst) {
    EXPECT_TRUE(listsBefore(GetParam().first, GetParam().second));
    EXPECT_FALSE(listsBefore(GetParam().second, GetParam().first));
}

// Each rule on its own, with the rule it shows as its name.
INSTANTIATE_TEST_SUITE_P(
    Rules, ListOrderPair,
    ::testing::Values(Pair{"LetterCaseIgnored", "abc", "ABD"},
                      Pair{"LetterCaseOnlyTellsTwinsApartCapitalsFirst", "VENTAS", "Ventas"},
                      Pair{"AccentAfterThePlainLetter", "Abaco",
                           "\xc3\x81"
                           "baco"},  // Ábaco
                      Pair{"AccentBesideItsBaseLetter",
                           "\xc3\x81"
                           "baco",
                           "Abad"},
                      Pair{"AccentsOnlyWhenTheLettersAreAlike",
                           "\xc3\x8d"
                           "ndice",
                           "Indigo"},  // Índice
                      Pair{"EnieAfterEveryN", "Nube",
                           "\xc3\x91"
                           "and\xc3\xba"},  // Ñandú
                      Pair{"EnieBeforeO",
                           "\xc3\x91"
                           "u",
                           "Oasis"},
                      Pair{"EnieInsideAName", "Anzuelo", "A\xc3\xb1o"},  // Año
                      Pair{"UnderscoreBeforeLetters", "A_B", "AB"},
                      Pair{"PunctuationBeforeDigits", "A.vbp", "A1.vbp"},
                      Pair{"DigitsBeforeLetters", "A9", "AA"}, Pair{"DigitsOneByOne", "10", "9"},
                      Pair{"SpaceBeforePunctuation", "Proyecto (copia)", "Proyecto.vbp"},
                      Pair{"ShorterFirst", "Venta", "Ventas"},
                      Pair{"HyphenPassedOver", "A-B", "AC"},
                      Pair{"HyphenOnlyBetweenTwins", "AB", "A-B"},
                      Pair{"ApostropheLikeHyphen", "Dono", "D'Ono"},
                      Pair{"LigatureAsTwoLetters", "Ocaso",
                           "\xc5\x92"
                           "uvre"},  // Œuvre
                      Pair{"SharpSAsTwoLetters", "Stras",
                           "Stra\xc3\x9f"
                           "e"},                                                  // Straße
                      Pair{"OtherScriptsAfterLetters", "Zorro", "\xe4\xb8\xad"},  // 中
                      Pair{"MalformedBytesAfterEverything", "\xe4\xb8\xad", "\xff"}),
    [](const ::testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane::testing
