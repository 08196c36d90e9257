// The row tests read by masks: a row they settle as plain is one the byte-by-byte test takes.
#include "input/rows.h"

#include <gtest/gtest.h>

#include <string>

#ifdef __SSE2__
namespace {

// The masks' answer for the text, with room after it to load from.
int atOnce(const std::string& text, const char* pattern) {
    std::string padded = text + std::string(128, ' ');
    return plainFieldsAtOnce(padded.data(), static_cast<int>(text.size()), pattern, static_cast<long>(padded.size()));
}

TEST(PlainFieldsAtOnce, SettlesARowWhoseLastFieldRunsPastTheMasks) {
    struct Case {
        const char* name;
        const char* row;
        const char* pattern;
        int expected;  // 1 plain, 0 not, -1 left to the byte-by-byte test
    };
    const Case cases[] = {
        {"one-digit centre", "      1          6           0        0.024918   -0.394400   -0.014973\n", "IIINNN", 1},
        {"two-digit centre", "     10          6           0       11.368707    0.377225    0.023006\n", "IIINNN", 1},
        {"three-digit centre", "    100          6           0      -11.368707  -10.377225  -10.023006\n", "IIINNN", 1},
        {"row without its newline", "     10          6           0       11.368707    0.377225    0.023006", "IIINNN", 1},
        {"a second point past the masks", "     10          6           0       11.368707    0.377225    0.0230.6\n", "IIINNN", 0},
        {"a sign past the masks", "     10          6           0       11.368707    0.377225    0.02300-\n", "IIINNN", 0},
        {"a letter past the masks", "     10          6           0       11.368707    0.377225    0.02300x\n", "IIINNN", 0},
        {"a whole number with a point", "     10          6           0       11.368707    0.377225  1230230.6\n", "IIINNI", 0},
        {"a field after the one that runs on", "     10          6           0       11.368707    0.377225    0.0230061 5\n",
         "IIINNNI", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string row = c.row;
        EXPECT_EQ(c.expected, atOnce(row, c.pattern));
        // Never plain where the byte-by-byte test says it is not.
        if (atOnce(row, c.pattern) == 1) {
            EXPECT_TRUE(plainFieldsOneByOne(row.data(), static_cast<int>(row.size()), c.pattern));
        }
    }
}

TEST(PlainFieldsAtOnce, AgreesWithTheByteByByteTestAtEveryByteOfARow) {
    // Each byte of a row that crosses the masks' end made each character that matters.
    const std::string row = "     10          6           0       11.368707    0.377225    0.023006\n";
    for (size_t at = 0; at < row.size(); ++at) {
        for (char c : {'0', '7', '.', '-', '+', ' ', 'x', '\t'}) {
            std::string mutated = row;
            mutated[at] = c;
            const int got = atOnce(mutated, "IIINNN");
            const bool plain = plainFieldsOneByOne(mutated.data(), static_cast<int>(mutated.size()), "IIINNN");
            SCOPED_TRACE(mutated);
            if (got == 1) {
                EXPECT_TRUE(plain);
            } else if (got == 0) {
                EXPECT_FALSE(plain);
            }
        }
    }
}

}  // namespace
#endif
