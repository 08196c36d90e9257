// The row tests' fast path settles rows longer than its 64 bytes as the field-by-field reading does.
#include <gtest/gtest.h>

#include <string>

#include "input/rows.h"

namespace {

struct RowCase {
    const char* name;
    std::string text;
    const char* pattern;
    bool plain;  // what the field-by-field reading says
};

const std::string lead70(70, ' ');

const RowCase rowCases[] = {
    {"one-digit centre", "      1          6           0        0.024918   -0.394400   -0.014973\n", "IIINNN", true},
    {"two-digit centre, last field across the 64 bytes",
     "     59          1           0       -1.024918   -0.394400   -0.014973\n", "IIINNN", true},
    {"a field across them that is no decimal", "     59          1           0       -1.024918   -0.394400   -0.01x973\n",
     "IIINNN", false},
    {"a field across them with two points", "     59          1           0       -1.024918   -0.394400   -0.01.973\n",
     "IIINNN", false},
    {"fields wholly past the 64 bytes", "   1   2" + std::string(60, ' ') + "3   4.5   6.5   7.5\n", "IIINNN", true},
    {"a field missing past them", "   1   2" + std::string(60, ' ') + "3   4.5   6.5\n", "IIINNN", false},
    {"every field past them", lead70 + "1 2 3 4.0 5.0 6.0\n", "IIINNN", true},
    {"a word across them", "  1" + std::string(58, ' ') + "abcdefgh 1.5\n", "IWN", true},
    {"a field across 80 bytes", "  1" + std::string(74, ' ') + "2.5e 3 4.0 5.0 6.0\n", "INNNNN", false},
    {"fields past 80 bytes", "  1" + std::string(70, ' ') + "2 3 4.0 5.0 6.0\n", "IIINNN", true},
    {"a field past 80 bytes that is no whole number", "  1" + std::string(70, ' ') + "2 3.5 4.0 5.0 6.0\n",
     "IIINNN", false},
    {"a field that starts at byte 80", "  1" + std::string(77, ' ') + "2 3 4.0 5.0 6.0\n", "IIINNN", true},
};

#ifdef __SSE2__
TEST(RowFields, TheFastPathSettlesLongRowsAsFieldByField) {
    for (const RowCase& c : rowCases) {
        const int length = static_cast<int>(c.text.size());
        ASSERT_EQ(plainFieldsOneByOne(c.text.data(), length, c.pattern), c.plain) << c.name;
        EXPECT_EQ(plainFieldsAtOnce(c.text.data(), length, c.pattern, length), c.plain ? 1 : 0) << c.name;
        EXPECT_EQ(plainFields(c.text.data(), length, c.pattern), c.plain) << c.name;
    }
}
#endif

}  // namespace
