// Big molecules: the far plane that never cuts the molecule off, the display
// list built once per molecule and view, every atom and bond in it, and mesh
// sizes whose outline keeps within half a pixel.
#include "render/bigframe.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/elements.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "render/moleculepass.h"
#include "render/sphere.h"
#include "support/recorder.h"
#include "support/scene.h"
#include "view/orientation.h"

namespace {

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A chain of carbons along x, 1.5 Å apart, centred, prepared.
void placeChain(int atoms) {
    molecule = {};
    setAtomCount(atoms);
    for (int i = 0; i < atoms; ++i) molecule.atoms[i] = {6, 1.5 * i, 0, 0};
    prepareMolecule();
    computeViewExtent();
    std::memcpy(orientationMatrix, identity, sizeof identity);
}

// A cube of atoms on a 1.5 Å lattice, carbon, oxygen and hydrogen in turn.
void placeLattice(int atoms) {
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms))));
    const int elements[3] = {6, 8, 1};
    molecule = {};
    setAtomCount(atoms);
    for (int n = 0; n < atoms; ++n)
        molecule.atoms[n] = {elements[n % 3], 1.5 * (n % side), 1.5 * (n / side % side), 1.5 * (n / side / side)};
    prepareMolecule();
    computeViewExtent();
    std::memcpy(orientationMatrix, identity, sizeof identity);
}

std::vector<double> drawnPerspective() {
    reshapeWindow(600, 600);
    drawMoleculeFrame();
    const std::vector<RecordedCall> p = callsNamed("gluPerspective");
    return p.empty() ? std::vector<double>{} : p[0].args;
}

double farthestSphere() {
    double farthest = 0;
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& a = molecule.atoms[i];
        const float* m = orientationMatrix;
        const double depth = 2 * viewExtent - (m[2] * a.x + m[6] * a.y + m[10] * a.z) +
                             0.5 * elementStyle(a.atomicNumber).radius;
        farthest = std::max(farthest, depth);
    }
    return farthest;
}

}  // namespace

TEST(FarPlane, StaysAt50ForEveryMoleculeThatLiesNearer) {
    // Two carbons either side of the centroid, across the view or along it:
    // the eye stands at four times their reach, their spheres' radius is 0.385.
    struct Case {
        const char* name;
        double reach;  // Å from the centroid
        bool alongView;
        double far;    // 0: 1 Å behind the farthest sphere
    };
    const Case cases[] = {
        {"one carbon", 0, false, 50},
        {"a small molecule", 3, true, 50},
        {"across, reaching 12 Å", 12, false, 50},
        {"across, back of the spheres at 49.985", 12.4, false, 50},
        {"across, reaching 12.5 Å", 12.5, false, 0},
        {"along, back of the far sphere at 49.885", 9.9, true, 50},
        {"along, reaching 10 Å", 10, true, 0},
        {"along, reaching 20 Å", 20, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        molecule = {};
        setAtomCount(2);
        molecule.atoms[0] = {6, c.alongView ? 0 : c.reach, 0, c.alongView ? c.reach : 0};
        molecule.atoms[1] = {6, c.alongView ? 0 : -c.reach, 0, c.alongView ? -c.reach : 0};
        computeViewExtent();
        std::memcpy(orientationMatrix, identity, sizeof identity);
        const std::vector<double> p = drawnPerspective();
        ASSERT_EQ(4u, p.size());
        EXPECT_EQ(60, p[0]);
        EXPECT_EQ(1, p[1]);
        EXPECT_EQ(1, p[2]);
        if (c.far > 0) {
            EXPECT_EQ(c.far, p[3]);
        } else {
            EXPECT_DOUBLE_EQ(farthestSphere() + 1, p[3]);
        }
    }
}

// A 40 Å chain: beyond the old far plane whatever the turn, and ever farther
// as `w` moves the eye away; the far plane follows, 1 Å behind.
TEST(FarPlane, FollowsA40AngstromChainThroughTurnsAndZoom) {
    placeChain(27);  // 39 Å long
    EXPECT_DOUBLE_EQ(2 * static_cast<float>(19.5), viewExtent);
    std::vector<double> p = drawnPerspective();
    EXPECT_DOUBLE_EQ(2 * viewExtent + 0.5 * 0.77f + 1, p[3]);  // every atom at the centroid's depth
    rotateOrientation(0, 1, 0, 90, orientationMatrix);       // the chain now points along the view
    p = drawnPerspective();
    EXPECT_NEAR(2 * viewExtent + 19.5 + 0.5 * 0.77f + 1, p[3], 1e-4);
    for (int press = 0; press < 20; ++press) viewExtent *= 1.2;
    p = drawnPerspective();
    EXPECT_NEAR(farthestSphere() + 1, p[3], 1e-9 * p[3]);
    EXPECT_GT(p[3], 2 * viewExtent + 19.5);
    EXPECT_EQ(1, p[2]);
}

TEST(SphereSlicesFor, OutlineWithinHalfAPixel) {
    EXPECT_EQ(coarsestSphereSlices, sphereSlicesFor(0.1));
    EXPECT_EQ(coarsestSphereSlices, sphereSlicesFor(0.5 / sphereMeshSag(4)));
    EXPECT_EQ(finestSphereSlices, sphereSlicesFor(1e6));
    int last = 0;
    for (double pixels = 0.25; pixels < 0.5 / sphereMeshSag(finestSphereSlices); pixels *= 1.1) {
        const int slices = sphereSlicesFor(pixels);
        EXPECT_EQ(0, slices % 2);
        EXPECT_LE(pixels * sphereMeshSag(slices), outlineTolerance) << pixels;
        if (slices > coarsestSphereSlices) {
            EXPECT_GT(pixels * sphereMeshSag(slices - 2), outlineTolerance);
        }
        EXPECT_GE(slices, last);
        last = slices;
    }
    EXPECT_EQ(coarsestBondSlices, bondSlicesFor(0.5));
    EXPECT_EQ(finestBondSlices, bondSlicesFor(1e6));
}

// Every face of the mesh lies within the sag of the sphere: the mesh's
// outline, which its faces make, is then never farther inside the true one.
TEST(SphereMeshSag, BoundsEveryFaceOfTheMesh) {
    for (int slices = coarsestSphereSlices; slices <= maxSphereSlices; slices += 2) {
        SCOPED_TRACE(slices);
        clearRecordedCalls();
        drawSphere(1.0, slices, slices);
        std::vector<std::vector<std::vector<double>>> primitives;
        for (const RecordedCall& c : recordedCalls) {
            if (c.name == "glBegin") primitives.push_back({});
            if (c.name == "glVertex3d") primitives.back().push_back(c.args);
        }
        double nearest = 1.0;  // of a face's plane to the centre
        auto face = [&](const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& c) {
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (length < 1e-12) return;
            nearest = std::min(nearest, std::fabs(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]) / length);
        };
        for (size_t p = 0; p < primitives.size(); ++p) {
            const auto& v = primitives[p];
            const bool fan = p == 0 || p + 1 == primitives.size();
            for (size_t i = fan ? 1 : 0; i + 2 < v.size(); i += fan ? 1 : 2)
                face(fan ? v[0] : v[i], v[i + 1], v[i + 2]);
        }
        EXPECT_LE(1.0 - nearest, sphereMeshSag(slices) + 1e-12);
    }
}

TEST(BigFrame, UpTo512AtomsEachAtomIsDrawnAsBefore) {
    placeLattice(detailedAtoms);
    drawnPerspective();
    EXPECT_EQ(0, countCalls("glNewList"));
    EXPECT_EQ(0, countCalls("glCallList"));
    EXPECT_EQ(detailedAtoms + 1, countCalls("glMaterialfv"));
    EXPECT_EQ(molecule.bondCount, countCalls("gluCylinder"));
}

// Each glColor4fv opens an atom, whose vertices must lie on its sphere; the
// bond colour opens the bonds, whose vertices lie around their two atoms.
TEST(BigFrame, EveryAtomAndBondIsInTheListOnce) {
    placeLattice(detailedAtoms + 1);
    ASSERT_GT(molecule.bondCount, detailedAtoms);
    reshapeWindow(600, 600);
    drawMoleculeFrame();
    ASSERT_EQ(1, countCalls("glNewList"));
    ASSERT_EQ(1, countCalls("glEndList"));
    ASSERT_EQ(1, countCalls("glCallList"));
    EXPECT_EQ(1, countCalls("glutSwapBuffers"));
    EXPECT_EQ(0, countCalls("gluNewQuadric"));
    int atom = -1;
    bool bonds = false;
    int vertices = 0;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glColor4fv") {
            if (atom + 1 < molecule.atomCount) {
                ++atom;
                const ElementStyle style = elementStyle(molecule.atoms[atom].atomicNumber);
                ASSERT_EQ(std::vector<double>(style.colour, style.colour + 4), c.args);
            } else {
                bonds = true;
                ASSERT_EQ(std::vector<double>(bondColour, bondColour + 4), c.args);
            }
        }
        if (c.name != "glVertex3f" || bonds) continue;
        ASSERT_GE(atom, 0);
        const Atom& a = molecule.atoms[atom];
        const double d = std::sqrt((c.args[0] - a.x) * (c.args[0] - a.x) + (c.args[1] - a.y) * (c.args[1] - a.y) +
                                   (c.args[2] - a.z) * (c.args[2] - a.z));
        ASSERT_NEAR(0.5 * elementStyle(a.atomicNumber).radius, d, 1e-5) << "atom " << atom;
        ++vertices;
    }
    EXPECT_EQ(molecule.atomCount - 1, atom);
    EXPECT_TRUE(bonds);
    EXPECT_GT(vertices, 0);
    // The molecule's pass leaves the state as it found it; the overlays keep theirs within their own push and pop.
    int enables = 0, disables = 0;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glPushAttrib") break;
        enables += c.name == "glEnable";
        disables += c.name == "glDisable";
    }
    EXPECT_EQ(enables, disables);
}

TEST(BigFrame, TheListIsBuiltOncePerMoleculeAndView) {
    placeLattice(1000);
    drawnPerspective();
    EXPECT_EQ(1, countCalls("glNewList"));
    struct Step {
        const char* name;
        void (*change)();
        bool rebuilt;
    };
    const Step steps[] = {
        {"the same view again", [] {}, false},
        {"turned", [] { rotateOrientation(1, 0, 0, 30, orientationMatrix); }, false},
        {"zoomed out", [] { viewExtent *= 1.2; }, true},
        {"unchanged after the zoom", [] {}, false},
        {"an atom moved", [] { molecule.atoms[7].x += 0.25; }, true},
        {"bonds found afresh, the same", [] { findBonds(); }, false},
        {"another element", [] { molecule.atoms[3].atomicNumber = 35; }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        drawnPerspective();
        EXPECT_EQ(s.rebuilt ? 1 : 0, countCalls("glNewList"));
        EXPECT_EQ(1, countCalls("glCallList"));
    }
    // A window of another size sees its spheres at another size.
    reshapeWindow(900, 300);
    drawMoleculeFrame();
    EXPECT_EQ(1, countCalls("glNewList"));
}

// Far away every sphere covers less than a pixel and is an octahedron; near,
// the same atoms get finer meshes.
TEST(BigFrame, MeshesFollowTheSizeOnTheScreen) {
    placeLattice(1000);
    viewExtent *= 50;
    drawnPerspective();
    // Octahedra: two caps of 10 vertices; bonds of 3 slices: 8 vertices; and
    // up to 3 vertices that join each piece of strip to the one before.
    const int far = countCalls("glVertex3f");
    EXPECT_GE(1000 * 2 * (10 + 3) + molecule.bondCount * (8 + 3), far);
    EXPECT_LE(1000 * 2 * 10 + molecule.bondCount * 8, far);
    viewExtent = computedViewExtent;
    drawnPerspective();
    EXPECT_GT(countCalls("glVertex3f"), 4 * far);
}

// The strips' triangles, taken as GL takes them (every other one turned), are
// either without area, where pieces join, or face outwards as their normals
// do: with back faces culled, a wrong turn would hide a sphere.
TEST(BigFrame, EveryTriangleOfTheStripsFacesOutwards) {
    placeLattice(600);
    drawnPerspective();
    struct Vertex {
        double n[3], v[3];
    };
    std::vector<std::vector<Vertex>> strips;
    double normal[3] = {0, 0, 0};
    bool open = false;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glBegin") {
            ASSERT_EQ(GL_TRIANGLE_STRIP, c.args[0]);
            strips.push_back({});
            open = true;
        }
        if (c.name == "glEnd") open = false;
        if (c.name == "glNormal3f") std::copy(c.args.begin(), c.args.end(), normal);
        if (c.name == "glVertex3f") {
            ASSERT_TRUE(open);
            Vertex v;
            std::copy(normal, normal + 3, v.n);
            std::copy(c.args.begin(), c.args.end(), v.v);
            strips.back().push_back(v);
        }
    }
    ASSERT_EQ(2u, strips.size());  // the spheres, then the bonds
    int facing = 0;
    for (const std::vector<Vertex>& strip : strips)
        for (size_t k = 0; k + 2 < strip.size(); ++k) {
            const Vertex& a = strip[k % 2 == 0 ? k : k + 1];
            const Vertex& b = strip[k % 2 == 0 ? k + 1 : k];
            const Vertex& c = strip[k + 2];
            const double u[3] = {b.v[0] - a.v[0], b.v[1] - a.v[1], b.v[2] - a.v[2]};
            const double w[3] = {c.v[0] - a.v[0], c.v[1] - a.v[1], c.v[2] - a.v[2]};
            const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            const double area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (area < 1e-10) continue;
            double outwards = 0;
            for (int i = 0; i < 3; ++i) outwards += n[i] * (a.n[i] + b.n[i] + c.n[i]);
            ASSERT_GT(outwards, 0) << "triangle " << k;
            ++facing;
        }
    EXPECT_GT(facing, 600 * 8);
}

// A molecule that moves every frame compiles no list: its strips go from
// arrays, colour by colour, the list's pieces all sent, and the list of the still
// molecule is replayed again once it stops.
TEST(BigFrame, AMovingMoleculeSendsItsVerticesFromArrays) {
    placeLattice(1000);
    drawnPerspective();
    ASSERT_EQ(1, countCalls("glNewList"));
    const int listed = countCalls("glVertex3f");
    bool present[elementStyleCount] = {};
    for (int i = 0; i < molecule.atomCount; ++i) present[elementStyleIndex(molecule.atoms[i].atomicNumber)] = true;
    int styles = 0;
    for (bool p : present) styles += p;
    moleculeMoving = true;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        molecule.atoms[7].x += 0.01;
        // the pass alone: the frame's own hook sets the flag from the app's animation
        clearRecordedCalls();
        drawMoleculePass(600, 600);
        EXPECT_EQ(0, countCalls("glNewList"));
        EXPECT_EQ(0, countCalls("glCallList"));
        EXPECT_EQ(0, countCalls("glVertex3f"));
        const std::vector<RecordedCall> draws = callsNamed("glDrawArrays");
        ASSERT_EQ(size_t(styles + 1), draws.size()) << "a strip per element's colour, and the bonds'";
        double sent = 0;
        for (const RecordedCall& d : draws) {
            EXPECT_EQ(double(GL_TRIANGLE_STRIP), d.args[0]);
            sent += d.args[2];
        }
        // every piece as in the list; only the joins between the strips are not sent
        EXPECT_LE(std::fabs(sent - listed), 3.0 * styles);
        EXPECT_GT(sent, 0.99 * listed);
    }
    moleculeMoving = false;
    molecule.atoms[7].x -= 0.03;
    drawnPerspective();
    EXPECT_EQ(1, countCalls("glCallList"));
}
