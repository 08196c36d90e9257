// Turning the orientation matrix about the viewer's fixed axes.
#include "view/orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double pi = 3.141592653589793;

struct Matrix {
    float m[16];
};

Matrix identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// A matrix with no zero in its turning block, from a few turns of odd sizes.
Matrix tilted() {
    Matrix a = identity();
    rotateOrientation(1, 0, 0, 37.0, a.m);
    rotateOrientation(0, 1, 0, -23.0, a.m);
    rotateOrientation(0, 0, 1, 71.0, a.m);
    return a;
}

bool sameBits(const Matrix& a, const Matrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// The turn of each axis as rows of three, written out per axis, held in
// single precision like the k and s they are made of.
void expectedTurn(int axis, float k, float s, float r[3][3]) {
    const float x[3][3] = {{1, 0, 0}, {0, k, s}, {0, -s, k}};
    const float y[3][3] = {{k, 0, -s}, {0, 1, 0}, {s, 0, k}};
    const float z[3][3] = {{k, s, 0}, {-s, k, 0}, {0, 0, 1}};
    const float(*chosen)[3] = axis == 0 ? x : axis == 1 ? y : z;
    std::memcpy(r, chosen, sizeof x);
}

void turn(int axis, double degrees, float m[16]) {
    rotateOrientation(axis == 0, axis == 1, axis == 2, degrees, m);
}

}  // namespace

TEST(RotateOrientation, AngleZeroChangesNothing) {
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const Matrix before = tilted();
        Matrix after = before;
        turn(axis, 0.0, after.m);
        EXPECT_TRUE(sameBits(before, after));
    }
}

TEST(RotateOrientation, QuarterTurnAboutZ) {
    Matrix a = identity();
    turn(2, 90.0, a.m);
    const float expected[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], a.m[i], 1e-7) << "element " << i;
    for (int i : {8, 9, 10}) EXPECT_EQ(expected[i], a.m[i]) << "element " << i;
}

TEST(RotateOrientation, TwoDegreesAboutXFromIdentity) {
    Matrix a = identity();
    turn(0, 2.0, a.m);
    const float k = static_cast<float>(std::cos(2.0 * pi / 180.0));
    const float s = static_cast<float>(std::sin(2.0 * pi / 180.0));
    const float expected[16] = {1, 0, 0, 0, 0, k, -s, 0, 0, s, k, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(expected[i], a.m[i]) << "element " << i;
}

// From a general matrix each new element is the row of the turn times the old
// column, summed in double from the single-precision values and rounded once.
TEST(RotateOrientation, BitExactFromAGeneralMatrix) {
    for (int axis = 0; axis < 3; ++axis)
        for (double degrees : {2.0, -2.0, 13.0, -1.0, 179.0}) {
            SCOPED_TRACE(::testing::Message() << "axis " << axis << ", " << degrees << " degrees");
            const Matrix before = tilted();
            Matrix after = before;
            turn(axis, degrees, after.m);
            const double theta = degrees * pi / 180.0;
            float r[3][3];
            expectedTurn(axis, static_cast<float>(std::cos(theta)),
                         static_cast<float>(std::sin(theta)), r);
            for (int c = 0; c < 3; ++c)
                for (int row = 0; row < 3; ++row) {
                    const float want =
                        static_cast<float>(double(r[row][0]) * before.m[4 * c] +
                                           double(r[row][1]) * before.m[4 * c + 1] +
                                           double(r[row][2]) * before.m[4 * c + 2]);
                    EXPECT_EQ(want, after.m[4 * c + row]) << "element " << 4 * c + row;
                }
        }
}

TEST(RotateOrientation, LeavesTheLastRowAndColumnAlone) {
    Matrix a = tilted();
    const float marks[] = {3.5f, -7.25f, 11.0f, 12.5f, 13.0f, -14.75f, 15.5f};
    const int places[] = {3, 7, 11, 12, 13, 14, 15};
    for (int i = 0; i < 7; ++i) a.m[places[i]] = marks[i];
    for (int axis = 0; axis < 3; ++axis) turn(axis, 2.0, a.m);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(marks[i], a.m[places[i]]) << "element " << places[i];
}

TEST(RotateOrientation, TurnAndTurnBack) {
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const Matrix before = tilted();
        Matrix a = before;
        turn(axis, 2.0, a.m);
        EXPECT_FALSE(sameBits(before, a));
        turn(axis, -2.0, a.m);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(before.m[i], a.m[i], 3e-7) << "element " << i;
    }
}

TEST(RotateOrientation, OrderOfTurnsMatters) {
    Matrix xy = identity(), yx = identity();
    turn(0, 30.0, xy.m);
    turn(1, 30.0, xy.m);
    turn(1, 30.0, yx.m);
    turn(0, 30.0, yx.m);
    float largest = 0;
    for (int i = 0; i < 16; ++i) largest = std::fmax(largest, std::fabs(xy.m[i] - yx.m[i]));
    EXPECT_GT(largest, 0.1f);
}

TEST(RotateOrientation, NinetyStepsOfTwoDegreesAboutYMakeAHalfTurn) {
    Matrix a = identity();
    for (int i = 0; i < 90; ++i) turn(1, 2.0, a.m);
    const float expected[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], a.m[i], 1e-5) << "element " << i;
    EXPECT_EQ(1.0f, a.m[5]);
}

// The matrix maps the molecule's point p to M p in the viewer's frame: x to the
// right, y up, z towards the viewer. Whatever the present orientation, a turn
// moves the image of a point about the viewer's axis, not the molecule's.
TEST(RotateOrientation, SenseOfEachAxisOnTheScreen) {
    struct Case {
        const char* name;
        int axis;
        int start;      // the viewer's axis the point's image lies on
        int component;  // the coordinate of the image that moves
        double sign;    // the direction it moves in for a positive angle
    };
    const Case cases[] = {
        {"about x the near side moves up", 0, 2, 1, +1},
        {"about y the near side moves left", 1, 2, 0, -1},
        {"about z the molecule turns clockwise", 2, 0, 1, -1},
    };
    const double step = std::sin(2.0 * pi / 180.0);
    for (const Matrix& from : {identity(), tilted()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // the molecule's point whose image is the unit vector on the start axis
            double point[3];
            for (int col = 0; col < 3; ++col) point[col] = from.m[4 * col + c.start];
            Matrix a = from;
            turn(c.axis, 2.0, a.m);
            double image[3] = {0, 0, 0};
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) image[row] += a.m[4 * col + row] * point[col];
            EXPECT_NEAR(c.sign * step, image[c.component], 1e-6);
            EXPECT_NEAR(0.0, image[c.axis], 1e-6);
            EXPECT_NEAR(std::cos(2.0 * pi / 180.0), image[c.start], 1e-6);
        }
    }
}
