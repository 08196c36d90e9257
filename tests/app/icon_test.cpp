// The window's icon: four images decoded from their XPM sources.
#include "app/icon.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowIcon, HoldsTheFourImagesInOrderEachFullySet) {
    static unsigned long values[windowIconValueCount];
    ASSERT_EQ(windowIconValueCount, buildWindowIcon(values, windowIconValueCount));
    int at = 0;
    for (int size : windowIconSizes) {
        SCOPED_TRACE(size);
        // Each image is its width, its height, then size * size pixels, packed end to end; at
        // marks where the current one begins.
        EXPECT_EQ(unsigned(size), values[at]);
        EXPECT_EQ(unsigned(size), values[at + 1]);
        int opaque = 0;
        for (int i = 0; i < size * size; ++i) {
            unsigned long argb = values[at + 2 + i];
            // A pixel is all zero or fully opaque, with no alpha between. Where unsigned long has
            // 64 bits, comparing the whole shifted value also rejects stray bits above the colour.
            EXPECT_TRUE(argb == 0 || argb >> 24 == 0xFF);
            opaque += argb != 0;
        }
        // a picture on a transparent ground: neither empty nor a full square
        EXPECT_GT(opaque, size * size / 5);
        EXPECT_LT(opaque, size * size);
        at += 2 + size * size;
    }
    EXPECT_EQ(0, buildWindowIcon(values, windowIconValueCount - 1)) << "never past the capacity";
}

TEST(WindowIcon, DecodesColoursAndRefusesMalformedImages) {
    const char* const good[] = {"2 2 3 1", ". c None", "r c #FF0000", "b c #0000fF", ".r", "b."};
    unsigned long values[6] = {};
    ASSERT_EQ(6, decodeIconImage(good, values, 6));
    // After the width and height, row .r gives 0 and FFFF0000, and row b. gives FF0000FF and 0.
    // The letter case of hex digits makes no difference.
    const unsigned long expected[6] = {2, 2, 0, 0xFFFF0000ul, 0xFF0000FFul, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], values[i]) << i;

    struct Case {
        const char* name;
        const char* const* xpm;
    };
    const char* const unknownPixel[] = {"2 1 1 1", ". c None", ".x"};
    const char* const shortRow[] = {"2 1 1 1", ". c None", "."};
    const char* const badColour[] = {"1 1 1 1", ". c red", "."};
    const char* const twoCharsPerPixel[] = {"1 1 1 2", ".. c None", ".."};
    const char* const badHeader[] = {"two by two", ". c None", "."};
    const Case cases[] = {
        {"pixel of no colour", unknownPixel},
        {"row too short", shortRow},
        {"colour by name", badColour},
        {"two characters per pixel", twoCharsPerPixel},
        {"header not numbers", badHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No numeric header here asks for more than four values, so with room for eight a 0 means
        // the image was refused, not that space ran out.
        unsigned long out[8];
        EXPECT_EQ(0, decodeIconImage(c.xpm, out, 8));
    }
    // The 2 by 2 image needs 2 + 4 = 6 values.
    EXPECT_EQ(0, decodeIconImage(good, values, 5)) << "too small a capacity";
}

}  // namespace
