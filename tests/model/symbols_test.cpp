// The element symbols: the table's ends, the numbers outside it, atom names.
#include "model/symbols.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(ElementSymbol, EveryNumberFrom1To118HasItsSymbolAndAllOthersAreX) {
    struct Case {
        int atomicNumber;
        const char* symbol;
    };
    const Case cases[] = {
        {1, "H"},     {2, "He"},  {6, "C"},   {24, "Cr"},  {42, "Mo"}, {53, "I"},    {74, "W"},
        {92, "U"},    {104, "Rf"}, {105, "Db"}, {112, "Cn"}, {113, "Nh"}, {117, "Ts"}, {118, "Og"},
        {0, "X"},     {119, "X"}, {-1, "X"},  {INT_MIN, "X"}, {INT_MAX, "X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atomicNumber);
        EXPECT_STREQ(c.symbol, elementSymbol(c.atomicNumber));
    }
}

// One or two letters, the first upper case, the second lower: a shifted row
// or a typo in the table shows here.
TEST(ElementSymbol, EverySymbolIsOneCapitalAndAtMostOneSmallLetter) {
    for (int z = 1; z < symbolCount; ++z) {
        SCOPED_TRACE(z);
        const std::string s = elementSymbol(z);
        ASSERT_GE(s.size(), 1u);
        ASSERT_LE(s.size(), 2u);
        EXPECT_TRUE(s[0] >= 'A' && s[0] <= 'Z');
        if (s.size() == 2) {
            EXPECT_TRUE(s[1] >= 'a' && s[1] <= 'z');
        }
        for (int other = 1; other < z; ++other) EXPECT_NE(s, elementSymbol(other)) << other;
    }
}

TEST(FormatAtomName, SymbolThenTheOneBasedNumber) {
    char name[atomNameSize];
    formatAtomName(6, 17, name);
    EXPECT_STREQ("C17", name);
    formatAtomName(0, 3, name);
    EXPECT_STREQ("X3", name);
    formatAtomName(118, INT_MAX, name);
    EXPECT_STREQ("Og2147483647", name);
}

}  // namespace
