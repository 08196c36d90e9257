// Distances, angles and dihedrals against values worked out by hand.
#include "model/measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Atom at(double x, double y, double z) { return {6, x, y, z}; }

TEST(AtomDistance, PythagorasInDoublePrecision) {
    EXPECT_EQ(5.0, atomDistance(at(0, 0, 0), at(3, 4, 0)));
    EXPECT_EQ(13.0, atomDistance(at(1, 1, 1), at(4, 5, 13)));
    EXPECT_EQ(0.0, atomDistance(at(2, 2, 2), at(2, 2, 2)));
    // far beyond single precision's digits: 1e-9 Å on a 1e3 Å offset, within
    // the one rounding of 1000 + 1e-9 (an ulp of 1000 is 1.1e-13)
    EXPECT_NEAR(1e-9, atomDistance(at(1000, 0, 0), at(1000 + 1e-9, 0, 0)), 1.2e-13);
}

TEST(BondAngle, RightStraightZeroTetrahedralAndUndefined) {
    struct Case {
        const char* name;
        Atom a, b, c;
        double degrees;
        double tolerance;
    };
    const double tetrahedral = std::acos(-1.0 / 3.0) * 180.0 / 3.141592653589793;  // 109.4712...
    const Case cases[] = {
        {"right angle", at(1, 0, 0), at(0, 0, 0), at(0, 1, 0), 90.0, 1e-12},
        {"straight: 180", at(-1, 0, 0), at(0, 0, 0), at(2, 0, 0), 180.0, 0.0},
        {"folded: 0", at(1, 0, 0), at(0, 0, 0), at(3, 0, 0), 0.0, 0.0},
        {"tetrahedral", at(1, 1, 1), at(0, 0, 0), at(-1, -1, 1), tetrahedral, 1e-12},
        {"60 degrees", at(1, 0, 0), at(0, 0, 0), at(0.5, std::sqrt(3.0) / 2, 0), 60.0, 1e-12},
        {"off the origin", at(11, 5, 5), at(10, 5, 5), at(10, 5, 7), 90.0, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.degrees, bondAngle(c.a, c.b, c.c), c.tolerance);
    }
    EXPECT_TRUE(std::isnan(bondAngle(at(0, 0, 0), at(0, 0, 0), at(1, 0, 0))));
    EXPECT_TRUE(std::isnan(bondAngle(at(1, 0, 0), at(0, 0, 0), at(0, 0, 0))));
}

// b at the origin, c on +z; a on +x; d turned by phi about z. Looking from b
// to c (along +z), x to y is clockwise, so d at +y is +90 by the IUPAC rule.
TEST(DihedralAngle, SignFollowsTheClockwiseRuleAndEndsAt180) {
    struct Case {
        const char* name;
        Atom d;
        double degrees;
    };
    const double r = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {"eclipsed: 0", at(1, 0, 1), 0.0},
        {"clockwise: +90", at(0, 1, 1), 90.0},
        {"counter-clockwise: -90", at(0, -1, 1), -90.0},
        {"anti: 180", at(-1, 0, 1), 180.0},
        {"+45", at(r, r, 1.5), 45.0},
        {"-135", at(-r, -r, 2), -135.0},
        {"gauche -60", at(0.5, -std::sqrt(3.0) / 2, 1), -60.0},
    };
    const Atom a = at(1, 0, 0), b = at(0, 0, 0), c = at(0, 0, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_NEAR(k.degrees, dihedralAngle(a, b, c, k.d), 1e-12);
        // read backwards the turn is the same
        EXPECT_NEAR(k.degrees, dihedralAngle(k.d, c, b, a), 1e-12);
    }
    // anti exactly: +180, never -180
    EXPECT_EQ(180.0, dihedralAngle(a, b, c, at(-1, 0, 1)));
    EXPECT_EQ(180.0, dihedralAngle(a, b, c, at(-1, -0.0, 1)));
}

TEST(DihedralAngle, CollinearAtomsHaveNone) {
    EXPECT_TRUE(std::isnan(dihedralAngle(at(0, 0, -1), at(0, 0, 0), at(0, 0, 1), at(1, 0, 1))));
    EXPECT_TRUE(std::isnan(dihedralAngle(at(1, 0, 0), at(0, 0, 0), at(0, 0, 1), at(0, 0, 2))));
    EXPECT_TRUE(std::isnan(dihedralAngle(at(1, 0, 0), at(0, 0, 0), at(0, 0, 0), at(0, 1, 1))));
}

}  // namespace
