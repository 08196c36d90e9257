// A normal mode's motion as numbers: the amplitude, the phase and the displaced atoms.
#include "model/animation.h"

#include <gtest/gtest.h>

#include <cmath>

// The atom that moves most moves startAmplitude x scale; |d_i| is per atom, not per coordinate.
TEST(Animation, AmplitudeMovesTheLargestAtomByAQuarterAngstrom) {
    struct Case {
        const char* name;
        std::vector<double> d;
        double scale;
        double largest;  // max |d_i|
    };
    const Case cases[] = {
        {"one axis", {0.0, 0.0, 0.5, 0.1, 0.0, 0.0}, 1.0, 0.5},
        {"a slant: the atom's length", {0.3, 0.4, 0.0, 0.0, 0.1, 0.0}, 1.0, 0.5},
        {"scaled by two + keys", {0.3, 0.4, 0.0}, 1.5625, 0.5},
        {"a coordinate that is not finite is left out", {NAN, 0.0, 0.0, 0.0, 0.2, 0.0}, 1.0, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.largest, largestDisplacement(c.d));
        EXPECT_DOUBLE_EQ(startAmplitude * c.scale / c.largest, modeAmplitude(c.d, c.scale));
    }
    EXPECT_EQ(0.0, modeAmplitude({0.0, 0.0, 0.0}, 1.0)) << "a mode that does not move";
    EXPECT_EQ(0.0, modeAmplitude({}, 1.0));
}

// The phase wraps at whole periods, and the motion is continuous across the wrap.
TEST(Animation, NoJumpWhereTheLoopCloses) {
    const double start = 12345.678;  // s: a clock far from 0
    const double a = 0.5;
    for (int loop = 1; loop < 4; ++loop) {
        const double end = start + loop * animationPeriod;
        const double before = modeOffset(a, modePhase(end - 1e-6, start));
        const double after = modeOffset(a, modePhase(end + 1e-6, start));
        EXPECT_NEAR(before, after, 2 * 2 * 3.141592653589793 * a * 1e-6 / animationPeriod + 1e-9);
        EXPECT_GE(modePhase(end + 1e-6, start), 0.0);
        EXPECT_LT(modePhase(end - 1e-6, start), animationPeriod);
    }
    EXPECT_EQ(0.0, modePhase(start, start));
    EXPECT_NEAR(0.25, modePhase(start - 0.75, start), 1e-9) << "a clock read before the start wraps too";
}

TEST(Animation, DisplacedAtomsAreRestPlusOffsetTimesD) {
    const Atom rest[2] = {{8, 1.0, 2.0, 3.0}, {1, -1.0, 0.5, 0.0}};
    Atom moved[2];
    displaceAtoms(rest, 2, {0.1, 0.2, 0.3, -0.4, 0.0, 0.5}, 2.0, moved);
    EXPECT_EQ(8, moved[0].atomicNumber);
    EXPECT_DOUBLE_EQ(1.2, moved[0].x);
    EXPECT_DOUBLE_EQ(2.4, moved[0].y);
    EXPECT_DOUBLE_EQ(3.6, moved[0].z);
    EXPECT_DOUBLE_EQ(-1.8, moved[1].x);
    EXPECT_DOUBLE_EQ(1.0, moved[1].z);
    displaceAtoms(rest, 2, {0.1, 0.2, 0.3}, 2.0, moved);
    EXPECT_EQ(-1.0, moved[1].x) << "an atom beyond the displacement stays at rest";
}
