// The displacement arrows in the frame's recorded calls: how many, from where, which way, how long.
#include "render/arrows.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "model/elements.h"
#include "model/molecule.h"
#include "support/recorder.h"
#include "support/scene.h"

namespace {

struct Segment {
    double from[3], to[3];
};

// The GL_LINES pairs among the recorded calls.
std::vector<Segment> lineSegments() {
    std::vector<Segment> segments;
    bool inLines = false;
    std::vector<RecordedCall> vertices;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glBegin") inLines = c.args[0] == GL_LINES;
        if (c.name == "glEnd") inLines = false;
        if (inLines && c.name == "glVertex3d") vertices.push_back(c);
    }
    for (size_t i = 0; i + 1 < vertices.size(); i += 2)
        segments.push_back({{vertices[i].args[0], vertices[i].args[1], vertices[i].args[2]},
                            {vertices[i + 1].args[0], vertices[i + 1].args[1], vertices[i + 1].args[2]}});
    return segments;
}

double radiusOf(int atomicNumber) { return 0.5 * elementStyle(atomicNumber).radius; }

}  // namespace

// One arrow per atom that moves at least 5% of the one that moves most: from
// its sphere's surface along d_i, 1.5 Å x |d_i| / max|d| beyond it, a cone at the tip.
TEST(Arrows, OneAlongEachDisplacementFromTheSphereOutward) {
    placeScene({{8, 0.0, 0.0, 0.0}, {1, 1.0, 0.0, 0.0}, {1, -1.0, 0.0, 0.0}, {6, 0.0, 2.0, 0.0}, {6, 0.0, -2.0, 0.0}},
               5.0);
    const std::vector<double> d = {
        0.0,  0.0,   0.3,    // O: up z, the largest
        0.0,  -0.15, 0.0,    // H: half of it, down y
        0.06, 0.0,   -0.08,  // H: a third of it, a slant
        0.0,  0.0,   0.015,  // C: exactly 5%: drawn
        0.0,  0.014, 0.0,    // C: below 5%: none
    };
    clearRecordedCalls();
    EXPECT_EQ(4, drawDisplacementArrows(d));
    const std::vector<Segment> segments = lineSegments();
    ASSERT_EQ(4u, segments.size());
    EXPECT_EQ(4, countCalls("gluCylinder")) << "a cone at each tip";
    struct Expected {
        int atom;
        double ux, uy, uz;  // unit direction
        double beyond;      // Å past the sphere
    };
    const Expected expected[] = {
        {0, 0.0, 0.0, 1.0, 1.5},
        {1, 0.0, -1.0, 0.0, 0.75},
        {2, 0.6, 0.0, -0.8, 0.5},
        {3, 0.0, 0.0, 1.0, 0.075},
    };
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Expected& e = expected[k];
        const Atom& a = molecule.atoms[e.atom];
        const double r = radiusOf(a.atomicNumber);
        const double u[3] = {e.ux, e.uy, e.uz};
        const double at[3] = {a.x, a.y, a.z};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(at[c] + r * u[c], segments[k].from[c], 1e-12);
            EXPECT_NEAR(at[c] + (r + e.beyond) * u[c], segments[k].to[c], 1e-12);
        }
    }
    // each cone ends at its line's tip: 0.25 Å long, its base 0.25 Å back
    const std::vector<RecordedCall> cones = callsNamed("gluCylinder");
    for (const RecordedCall& c : cones) {
        EXPECT_EQ(0.0, c.args[1]) << "a cone closes at its tip";
        EXPECT_EQ(arrowHeadLength, c.args[2]);
    }
}

TEST(Arrows, NoneForAModeThatDoesNotMove) {
    placeScene({{8, 0.0, 0.0, 0.0}, {1, 1.0, 0.0, 0.0}}, 5.0);
    clearRecordedCalls();
    EXPECT_EQ(0, drawDisplacementArrows(std::vector<double>(6, 0.0)));
    EXPECT_EQ(0, drawDisplacementArrows({}));
    EXPECT_EQ(0, countCalls("glVertex3d"));
    EXPECT_EQ(0, countCalls("gluCylinder"));
}
