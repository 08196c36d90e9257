// The element style table and the bond colour.
#include "model/elements.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ElementStyle, EntriesOfTheTable) {
    struct Case {
        const char* name;
        int atomicNumber;
        float red, green, blue, alpha, radius;
    };
    const Case cases[] = {
        {"ghost", 0, 0.6f, 0.6f, 0.6f, 1.0f, 0.3f},
        {"H", 1, 0.6f, 0.7f, 0.8f, 1.0f, 0.46f},
        {"B keeps its alpha", 5, 0.2f, 0.7f, 0.3f, 0.2f, 0.97f},
        {"C", 6, 0.1f, 0.1f, 0.1f, 1.0f, 0.77f},
        {"O", 8, 0.9f, 0.2f, 0.2f, 1.0f, 0.65f},
        {"Ar", 18, 0.5f, 0.1f, 0.3f, 1.0f, 1.91f},
        {"K", 19, 0.96f, 0.0f, 0.88f, 1.0f, 2.0f},
        {"Fe", 26, 0.96f, 0.0f, 0.88f, 1.0f, 2.0f},
        {"U", 92, 0.96f, 0.0f, 0.88f, 1.0f, 2.0f},
        {"last entry", 104, 0.96f, 0.0f, 0.88f, 1.0f, 2.0f},
        {"past the table", 105, 0.96f, 0.0f, 0.88f, 1.0f, 2.0f},
        {"far past the table", INT_MAX, 0.96f, 0.0f, 0.88f, 1.0f, 2.0f},
        {"negative: a ghost", -1, 0.6f, 0.6f, 0.6f, 1.0f, 0.3f},
        {"most negative", INT_MIN, 0.6f, 0.6f, 0.6f, 1.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementStyle style = elementStyle(c.atomicNumber);
        EXPECT_EQ(c.red, style.colour[0]);
        EXPECT_EQ(c.green, style.colour[1]);
        EXPECT_EQ(c.blue, style.colour[2]);
        EXPECT_EQ(c.alpha, style.colour[3]);
        EXPECT_EQ(c.radius, style.radius);
        const int i = elementStyleIndex(c.atomicNumber);
        EXPECT_TRUE(i >= 0 && i < elementStyleCount);
    }
    // held as the single-precision number nearest to the decimal
    EXPECT_EQ(0.9599999785423279, double(elementStyle(19).colour[0]));
}

TEST(ElementStyle, EntriesPastArgonAllShareTheDefaultStyle) {
    const ElementStyle standard = elementStyle(104);
    for (int z = 19; z < elementStyleCount; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(z, elementStyleIndex(z));
        for (int c = 0; c < 4; ++c) EXPECT_EQ(standard.colour[c], elementColours[z][c]);
        EXPECT_EQ(2.0f, elementRadii[z]);
    }
}

TEST(ElementStyle, GhostsAreZeroAndBelow) {
    for (int z : {0, -1, -2, INT_MIN}) EXPECT_TRUE(isGhost(z)) << z;
    for (int z : {1, 6, 104, 105}) EXPECT_FALSE(isGhost(z)) << z;
}

TEST(ElementStyle, BondColour) {
    EXPECT_EQ(0.27f, bondColour[0]);
    EXPECT_EQ(0.57f, bondColour[1]);
    EXPECT_EQ(0.73f, bondColour[2]);
    EXPECT_EQ(0.5f, bondColour[3]);
}

// The whole table: colours as Jmol's documentation gives them in bytes; the
// classic radii up to argon, 1.1 times the covalent radius to curium, 2.0 beyond.
TEST(ElementStyle, WholeTableTellsEveryElementApart) {
    struct Case {
        const char* name;
        int atomicNumber;
        int red, green, blue;  // 0 to 255
        float radius;          // Å
    };
    const Case cases[] = {
        {"ghost", 0, 153, 153, 153, 0.3f},
        {"negative: a ghost", -2, 153, 153, 153, 0.3f},
        {"H", 1, 255, 255, 255, 0.46f},
        {"C", 6, 144, 144, 144, 0.77f},
        {"O", 8, 255, 13, 13, 0.65f},
        {"Ar, the last classic radius", 18, 128, 209, 227, 1.91f},
        {"K, the first covalent one", 19, 143, 64, 212, float(1.1 * 2.03)},
        {"Ca", 20, 61, 255, 0, float(1.1 * 1.76)},
        {"Cr", 24, 138, 153, 199, float(1.1 * 1.39)},
        {"Br", 35, 166, 41, 41, float(1.1 * 1.20)},
        {"Mo", 42, 84, 181, 181, float(1.1 * 1.54)},
        {"U", 92, 0, 143, 255, float(1.1 * 1.96)},
        {"Cm, the last covalent radius", 96, 120, 92, 227, float(1.1 * 1.69)},
        {"Bk", 97, 138, 79, 227, 2.0f},
        {"Rf, the last entry", 104, 204, 0, 89, 2.0f},
        {"past the table: as the last entry", 150, 204, 0, 89, 2.0f},
    };
    wholeTableStyles = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementStyle style = elementStyle(c.atomicNumber);
        EXPECT_EQ(c.red / 255.0f, style.colour[0]);
        EXPECT_EQ(c.green / 255.0f, style.colour[1]);
        EXPECT_EQ(c.blue / 255.0f, style.colour[2]);
        EXPECT_EQ(1.0f, style.colour[3]);
        EXPECT_EQ(c.radius, style.radius);
    }
    // no two elements share a colour
    for (int a = 1; a < elementStyleCount; ++a)
        for (int b = a + 1; b < elementStyleCount; ++b) {
            const float* p = elementStyle(a).colour;
            const float* q = elementStyle(b).colour;
            EXPECT_FALSE(p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) << a << " and " << b;
        }
    wholeTableStyles = false;
    EXPECT_EQ(0.96f, elementStyle(35).colour[0]) << "the classic styles back";
    EXPECT_EQ(2.0f, elementStyle(35).radius);
}
