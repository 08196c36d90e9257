// The sphere mesh, through the GL calls it issues to the recording double.
#include "render/sphere.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/recorder.h"

namespace {

constexpr double pi = 3.141592653589793;

struct Point {
    double x, y, z;
};
struct Primitive {
    int mode;
    std::vector<Point> vertices;
    std::vector<Point> normals;  // the normal sent before each vertex
};

Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point cross(Point a, Point b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(Point a) { return std::sqrt(dot(a, a)); }

// Draws one sphere and splits the recorded calls into primitives; every
// vertex must come right after its normal, inside a glBegin/glEnd pair.
std::vector<Primitive> drawAndRecord(double radius, int slices, int stacks) {
    clearRecordedCalls();
    drawSphere(radius, slices, stacks);
    std::vector<Primitive> primitives;
    bool open = false, normalPending = false;
    Point normal = {0, 0, 0};
    for (const RecordedCall& call : recordedCalls) {
        if (call.name == "glBegin") {
            EXPECT_FALSE(open);
            primitives.push_back({static_cast<int>(call.args[0]), {}, {}});
            open = true;
        } else if (call.name == "glEnd") {
            EXPECT_TRUE(open);
            EXPECT_FALSE(normalPending);
            open = false;
        } else if (call.name == "glNormal3d") {
            EXPECT_TRUE(open);
            EXPECT_FALSE(normalPending) << "two normals in a row";
            normal = {call.args[0], call.args[1], call.args[2]};
            normalPending = true;
        } else if (call.name == "glVertex3d") {
            EXPECT_TRUE(open);
            EXPECT_TRUE(normalPending) << "a vertex without its normal";
            primitives.back().vertices.push_back({call.args[0], call.args[1], call.args[2]});
            primitives.back().normals.push_back(normal);
            normalPending = false;
        } else {
            ADD_FAILURE() << "unexpected call " << call.name;
        }
    }
    EXPECT_FALSE(open);
    return primitives;
}

// The triangles of the mesh, each in the order GL takes as its front face.
std::vector<std::vector<Point>> triangles(const std::vector<Primitive>& primitives) {
    std::vector<std::vector<Point>> result;
    for (const Primitive& p : primitives) {
        const std::vector<Point>& v = p.vertices;
        if (p.mode == GL_TRIANGLE_FAN) {
            for (size_t i = 1; i + 1 < v.size(); ++i) result.push_back({v[0], v[i], v[i + 1]});
        } else if (p.mode == GL_QUAD_STRIP) {
            // quad i is 2i, 2i+1, 2i+3, 2i+2
            for (size_t i = 0; i + 3 < v.size(); i += 2) {
                result.push_back({v[i], v[i + 1], v[i + 3]});
                result.push_back({v[i], v[i + 3], v[i + 2]});
            }
        } else {
            ADD_FAILURE() << "unexpected primitive " << p.mode;
        }
    }
    return result;
}

// Solid angle of a triangle seen from the origin, positive when it runs
// counter-clockwise seen from outside.
double solidAngle(Point a, Point b, Point c) {
    const double numerator = dot(a, cross(b, c));
    const double la = length(a), lb = length(b), lc = length(c);
    const double denominator = la * lb * lc + dot(a, b) * lc + dot(a, c) * lb + dot(b, c) * la;
    return 2.0 * std::atan2(numerator, denominator);
}

void expectPoint(Point want, Point got, double tolerance) {
    EXPECT_NEAR(want.x, got.x, tolerance);
    EXPECT_NEAR(want.y, got.y, tolerance);
    EXPECT_NEAR(want.z, got.z, tolerance);
}

}  // namespace

TEST(DrawSphere, PrimitivesAndVertexCounts) {
    struct Case {
        int slices;
        int bands;
    };
    // h = slices / 2 gives h - 2 bands; 31 has as many bands as 30
    const Case cases[] = {{30, 13}, {4, 0}, {5, 0}, {6, 1}, {31, 13}, {66, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slices);
        const std::vector<Primitive> p = drawAndRecord(1.0, c.slices, c.slices);
        ASSERT_EQ(static_cast<size_t>(c.bands + 2), p.size());
        EXPECT_EQ(GL_TRIANGLE_FAN, p.front().mode);
        EXPECT_EQ(GL_TRIANGLE_FAN, p.back().mode);
        EXPECT_EQ(static_cast<size_t>(c.slices + 2), p.front().vertices.size());
        EXPECT_EQ(static_cast<size_t>(c.slices + 2), p.back().vertices.size());
        for (int b = 1; b <= c.bands; ++b) {
            EXPECT_EQ(GL_QUAD_STRIP, p[b].mode);
            EXPECT_EQ(static_cast<size_t>(2 * (c.slices + 1)), p[b].vertices.size());
        }
    }
    drawAndRecord(0.5, 30, 30);
    EXPECT_EQ(870, countCalls("glVertex3d"));
    EXPECT_EQ(870, countCalls("glNormal3d"));
}

TEST(DrawSphere, PolesAndTheFirstRingVertex) {
    const std::vector<Primitive> p = drawAndRecord(1.0, 30, 30);
    ASSERT_EQ(15u, p.size());
    const double angle = 12.0 * pi / 180.0;
    EXPECT_EQ(0.0, p[0].vertices[0].x);
    EXPECT_EQ(0.0, p[0].vertices[0].y);
    EXPECT_EQ(1.0, p[0].vertices[0].z);
    EXPECT_EQ(1.0, p[0].normals[0].z);
    expectPoint({0, std::sin(angle), std::cos(angle)}, p[0].vertices[1], 1e-15);
    expectPoint({0, std::sin(angle), std::cos(angle)}, p[0].normals[1], 1e-15);
    EXPECT_EQ(-1.0, p[14].vertices[0].z);
    EXPECT_EQ(-1.0, p[14].normals[0].z);
    // the south cap's ring starts at longitude 2 pi and ends on the same point at 0
    expectPoint(p[14].vertices[31], p[14].vertices[1], 1e-14);
    expectPoint({0, std::sin(168.0 * pi / 180.0), std::cos(168.0 * pi / 180.0)},
                p[14].vertices[31], 1e-15);
}

TEST(DrawSphere, FourSlicesMakeAnOctahedron) {
    const std::vector<Primitive> p = drawAndRecord(1.0, 4, 4);
    ASSERT_EQ(2u, p.size());
    const Point north[] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}};
    const Point south[] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 1, 0}};
    ASSERT_EQ(6u, p[0].vertices.size());
    ASSERT_EQ(6u, p[1].vertices.size());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        expectPoint(north[i], p[0].vertices[i], 1e-15);
        expectPoint(south[i], p[1].vertices[i], 1e-15);
    }
    EXPECT_EQ(8u, triangles(p).size());
}

// Every triangle turns counter-clockwise seen from outside, and together they
// cover the whole sphere exactly once: their solid angles add up to 4 pi.
TEST(DrawSphere, FacesOutwardAndCoversTheSphereOnce) {
    for (int slices : {4, 5, 6, 7, 30, 31, 66}) {
        SCOPED_TRACE(slices);
        const std::vector<Primitive> p = drawAndRecord(1.0, slices, slices);
        double total = 0;
        int inward = 0;
        for (const std::vector<Point>& t : triangles(p)) {
            const Point n = cross(sub(t[1], t[0]), sub(t[2], t[0]));
            const Point centre = {(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3,
                                  (t[0].z + t[1].z + t[2].z) / 3};
            if (length(n) > 1e-12 && dot(n, centre) <= 0) ++inward;
            total += solidAngle(t[0], t[1], t[2]);
        }
        EXPECT_EQ(0, inward);
        EXPECT_NEAR(4.0 * pi, total, 1e-9);
    }
}

TEST(DrawSphere, UnitNormalsAndVerticesAtTheRadius) {
    for (double radius : {0.23, 1.0, 2.5}) {
        SCOPED_TRACE(radius);
        for (const Primitive& p : drawAndRecord(radius, 30, 30))
            for (size_t i = 0; i < p.vertices.size(); ++i) {
                EXPECT_NEAR(1.0, length(p.normals[i]), 1e-15);
                const Point n = p.normals[i];
                expectPoint({radius * n.x, radius * n.y, radius * n.z}, p.vertices[i], 1e-15);
            }
    }
}

TEST(DrawSphere, RadiusZeroKeepsTheNormals) {
    const std::vector<Primitive> unit = drawAndRecord(1.0, 30, 30);
    const std::vector<Primitive> point = drawAndRecord(0.0, 30, 30);
    ASSERT_EQ(unit.size(), point.size());
    for (size_t k = 0; k < unit.size(); ++k)
        for (size_t i = 0; i < unit[k].vertices.size(); ++i) {
            EXPECT_EQ(0.0, length(point[k].vertices[i]));
            EXPECT_EQ(unit[k].normals[i].x, point[k].normals[i].x);
            EXPECT_EQ(unit[k].normals[i].y, point[k].normals[i].y);
            EXPECT_EQ(unit[k].normals[i].z, point[k].normals[i].z);
        }
}

// With an odd count the last ring lies farther from the south pole than the
// first ring from the north pole, and the mesh still closes.
TEST(DrawSphere, OddSlicesWidenTheSouthCap) {
    const std::vector<Primitive> p = drawAndRecord(1.0, 31, 31);
    const double northRing = std::acos(p.front().vertices[1].z);   // radians from the north pole
    const double southRing = pi - std::acos(p.back().vertices[1].z);  // radians from the south pole
    EXPECT_NEAR(2.0 * pi / 31, northRing, 1e-12);
    EXPECT_NEAR(3.0 * pi / 31, southRing, 1e-12);
}

TEST(DrawSphere, OutsideItsPreconditionsDrawsNothing) {
    struct Case {
        int slices, stacks;
    };
    const Case cases[] = {{30, 29}, {30, 31}, {3, 3}, {0, 0}, {-4, -4}, {67, 67}, {1000, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slices << " and " << c.stacks);
        clearRecordedCalls();
        drawSphere(1.0, c.slices, c.stacks);
        EXPECT_TRUE(recordedCalls.empty());
    }
}
