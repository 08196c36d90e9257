// One whole frame as recorded by the GL double: camera, atom pass, bond pass,
// where each bond's cylinder really lands, the viewport and its aspect.
#include "render/frame.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/coordinates.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/readers.h"
#include "model/elements.h"
#include "model/molecule.h"
#include "support/recorder.h"
#include "support/scene.h"
#include "support/realdata.h"
#include "support/support.h"
#include "view/orientation.h"
#include "view/pan.h"
#include "render/camera.h"

namespace {

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Matrix {
    double m[16];  // column-major, as GL keeps it
};
struct Point {
    double x, y, z;
};

Matrix identityMatrix() {
    Matrix r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r.m[4 * c + row] += a.m[4 * k + row] * b.m[4 * c + k];
    return r;
}

Matrix translation(double x, double y, double z) {
    Matrix r = identityMatrix();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// glRotatef as Mesa performs it: a turn about one coordinate axis is always
// made, but a turn about any other axis shorter than 1e-4 is silently dropped.
Matrix rotation(float degrees, float x, float y, float z) {
    const int nonzero = (x != 0) + (y != 0) + (z != 0);
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (nonzero == 0 || (nonzero > 1 && length <= 1e-4)) return identityMatrix();
    const double ux = x / length, uy = y / length, uz = z / length;
    const double a = degrees * 3.141592653589793 / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    Matrix r = identityMatrix();
    r.m[0] = t * ux * ux + c;
    r.m[1] = t * ux * uy + s * uz;
    r.m[2] = t * ux * uz - s * uy;
    r.m[4] = t * ux * uy - s * uz;
    r.m[5] = t * uy * uy + c;
    r.m[6] = t * uy * uz + s * ux;
    r.m[8] = t * ux * uz + s * uy;
    r.m[9] = t * uy * uz - s * ux;
    r.m[10] = t * uz * uz + c;
    return r;
}

Point apply(const Matrix& a, Point p) {
    return {a.m[0] * p.x + a.m[4] * p.y + a.m[8] * p.z + a.m[12],
            a.m[1] * p.x + a.m[5] * p.y + a.m[9] * p.z + a.m[13],
            a.m[2] * p.x + a.m[6] * p.y + a.m[10] * p.z + a.m[14]};
}

// Every recorded call with the model-view matrix in force when it was made.
struct PlacedCall {
    const RecordedCall* call;
    Matrix modelview;
};
struct Replay {
    std::vector<PlacedCall> calls;
    bool underflow = false;  // a pop without its push
    int finalDepth = 0;      // pushes left open at the end
};

Replay replayModelview() {
    Replay r;
    std::vector<Matrix> stack{identityMatrix()};
    bool modelview = true;
    for (const RecordedCall& c : recordedCalls) {
        const std::vector<double>& a = c.args;
        if (c.name == "glMatrixMode") {
            modelview = a[0] == GL_MODELVIEW;
        } else if (modelview && c.name == "glLoadIdentity") {
            stack.back() = identityMatrix();
        } else if (modelview && c.name == "glTranslated") {
            stack.back() = multiply(stack.back(), translation(a[0], a[1], a[2]));
        } else if (modelview && c.name == "glRotatef") {
            stack.back() = multiply(stack.back(), rotation(a[0], a[1], a[2], a[3]));
        } else if (modelview && c.name == "glMultMatrixd") {
            Matrix m;
            for (int i = 0; i < 16; ++i) m.m[i] = a[i];
            stack.back() = multiply(stack.back(), m);
        } else if (modelview && c.name == "glPushMatrix") {
            stack.push_back(stack.back());
        } else if (modelview && c.name == "glPopMatrix") {
            if (stack.size() == 1)
                r.underflow = true;
            else
                stack.pop_back();
        }
        r.calls.push_back({&c, stack.back()});
    }
    r.finalDepth = static_cast<int>(stack.size()) - 1;
    return r;
}

void expectNear(Point want, Point got, double tolerance, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(want.x, got.x, tolerance);
    EXPECT_NEAR(want.y, got.y, tolerance);
    EXPECT_NEAR(want.z, got.z, tolerance);
}

// A prepared state without going through the model's preparation.
void placeMolecule(std::initializer_list<Atom> atoms, std::initializer_list<Bond> bonds,
                   double extent) {
    molecule.atomCount = 0;
    for (const Atom& a : atoms) molecule.atoms[molecule.atomCount++] = a;
    molecule.bondCount = 0;
    for (const Bond& b : bonds) molecule.bonds[molecule.bondCount++] = b;
    molecule.cellVectorCount = 0;
    viewExtent = extent;
    std::memcpy(orientationMatrix, identity, sizeof identity);
    failNewQuadric = false;
}

// The molecule's calls: the overlay pass after them is the overlay tests' to check.
void drawOneFrame(int width = 600, int height = 600) {
    reshapeWindow(width, height);
    drawMoleculeFrame();
}

// The frame's calls without the vertices of the spheres.
std::vector<std::string> frameOutline() {
    std::vector<std::string> names;
    for (const RecordedCall& c : recordedCalls)
        if (c.name != "glBegin" && c.name != "glEnd" && c.name != "glNormal3d" &&
            c.name != "glVertex3d")
            names.push_back(c.name);
    return names;
}

bool allFinite(const RecordedCall& c) {
    for (double v : c.args)
        if (!std::isfinite(v)) return false;
    return true;
}

TEST(DisplayFrame, DrawsCameraAtomsThenBondsThenShows) {
    // O at the origin, H beside it, and an atomic number past the table.
    placeMolecule({{8, 0, 0, 0}, {1, 0.96, 0, 0}, {150, 0, -1.5, 0.5}}, {{2, 1, 0.1}, {3, 1, 0.1}},
                  3.0);
    drawOneFrame();

    const std::vector<std::string> atom = {"glPushMatrix", "glTranslated", "glMaterialfv",
                                           "glPopMatrix"};
    std::vector<std::string> want = {"glClear",        "glMatrixMode", "glLoadIdentity",
                                     "gluPerspective", "glMatrixMode", "glLoadIdentity",
                                     "glTranslated",   "glMultMatrixd"};
    for (int i = 0; i < 3; ++i) want.insert(want.end(), atom.begin(), atom.end());
    for (const char* name :
         {"glMaterialfv", "gluNewQuadric", "glPushMatrix", "glTranslated", "glRotatef",
          "gluCylinder", "glPopMatrix", "glPushMatrix", "glTranslated", "glRotatef",
          "gluCylinder", "glPopMatrix", "gluDeleteQuadric", "glFlush", "glutSwapBuffers"})
        want.push_back(name);
    EXPECT_EQ(want, frameOutline());

    EXPECT_EQ(std::vector<double>{GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
              callsNamed("glClear")[0].args);
    const std::vector<RecordedCall> modes = callsNamed("glMatrixMode");
    ASSERT_EQ(2u, modes.size());
    EXPECT_EQ(GL_PROJECTION, modes[0].args[0]);
    EXPECT_EQ(GL_MODELVIEW, modes[1].args[0]);
    EXPECT_EQ((std::vector<double>{60, 1, 1, 50}), callsNamed("gluPerspective")[0].args);
    // The eye stands twice the view extent from the centroid.
    EXPECT_EQ((std::vector<double>{0, 0, -6}), callsNamed("glTranslated")[0].args);

    // Each atom: its own position, its element's colour, half its radius.
    struct AtomCase {
        const char* name;
        Point at;
        std::vector<double> colour;
        double sphereRadius;  // Å
    };
    const AtomCase atoms[] = {
        {"O", {0, 0, 0}, {0.9f, 0.2f, 0.2f, 1}, 0.5 * 0.65f},
        {"H", {0.96, 0, 0}, {0.6f, 0.7f, 0.8f, 1}, 0.5 * 0.46f},
        {"past the table", {0, -1.5, 0.5}, {0.96f, 0, 0.88f, 1}, 1.0},
    };
    const Replay replay = replayModelview();
    size_t next = 0;
    for (const AtomCase& a : atoms) {
        SCOPED_TRACE(a.name);
        while (next < replay.calls.size() && replay.calls[next].call->name != "glMaterialfv") ++next;
        ASSERT_LT(next, replay.calls.size());
        const PlacedCall& material = replay.calls[next];
        std::vector<double> diffuse = {GL_FRONT, GL_DIFFUSE};
        diffuse.insert(diffuse.end(), a.colour.begin(), a.colour.end());
        EXPECT_EQ(diffuse, material.call->args);
        expectNear({a.at.x, a.at.y, a.at.z - 6}, apply(material.modelview, {0, 0, 0}), 1e-12,
                   "sphere centre");
        // The sphere opens at its north pole, (0, 0, radius).
        while (next < replay.calls.size() && replay.calls[next].call->name != "glVertex3d") ++next;
        ASSERT_LT(next, replay.calls.size());
        EXPECT_EQ((std::vector<double>{0, 0, a.sphereRadius}), replay.calls[next].call->args);
    }

    // Bonds in their own colour, after every sphere.
    const std::vector<RecordedCall> materials = callsNamed("glMaterialfv");
    ASSERT_EQ(4u, materials.size());
    EXPECT_EQ((std::vector<double>{GL_FRONT, GL_DIFFUSE, 0.27f, 0.57f, 0.73f, 0.5f}),
              materials[3].args);
    EXPECT_FALSE(replay.underflow);
    EXPECT_EQ(0, replay.finalDepth);
}

TEST(DisplayFrame, AppliesTheOrientationWidenedToDouble) {
    placeMolecule({{6, 1, 0, 0}}, {}, 2.0);
    // A turn about z whose values are not exact in double from their decimals.
    const float turned[16] = {0.6f, -0.8f, 0, 0, 0.8f, 0.6f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(orientationMatrix, turned, sizeof turned);
    drawOneFrame();
    const std::vector<RecordedCall> mult = callsNamed("glMultMatrixd");
    ASSERT_EQ(1u, mult.size());
    EXPECT_EQ(std::vector<double>(turned, turned + 16), mult[0].args);
    // The turn acts on the molecule, before the camera moves it back.
    const Replay replay = replayModelview();
    for (const PlacedCall& p : replay.calls)
        if (p.call->name == "glMaterialfv") {
            expectNear({0.6f, -0.8f, -4}, apply(p.modelview, {0, 0, 0}), 1e-12, "atom");
            break;
        }
}

// Where the frame puts a point of the molecule: camera, then orientation.
Point inEye(Point p) {
    Matrix orientation;
    for (int i = 0; i < 16; ++i) orientation.m[i] = orientationMatrix[i];
    return apply(multiply(translation(0, 0, -2 * viewExtent), orientation), p);
}

// Every bond of the molecule with a length gets one cylinder, in table order,
// whose base lands on its first atom and whose top on its second, whatever
// the recorded turns look like; the matrix stack ends balanced.
void expectCylindersJoinTheirAtoms() {
    const Replay replay = replayModelview();
    EXPECT_FALSE(replay.underflow);
    EXPECT_EQ(0, replay.finalDepth);
    std::vector<const PlacedCall*> cylinders;
    for (const PlacedCall& p : replay.calls)
        if (p.call->name == "gluCylinder") cylinders.push_back(&p);
    size_t next = 0;
    for (int i = 0; i < molecule.bondCount; ++i) {
        const Bond& bond = molecule.bonds[i];
        const Atom& a = molecule.atoms[bond.first - 1];
        const Atom& b = molecule.atoms[bond.second - 1];
        const double length =
            std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
        if (length == 0) continue;
        SCOPED_TRACE("bond " + std::to_string(i));
        ASSERT_LT(next, cylinders.size());
        const PlacedCall& p = *cylinders[next++];
        // Tapered: the base radius grows with the bond's length.
        const std::vector<double>& arg = p.call->args;
        ASSERT_EQ(5u, arg.size());
        EXPECT_DOUBLE_EQ(bond.radius * length, arg[0]);
        EXPECT_EQ(bond.radius, arg[1]);
        EXPECT_DOUBLE_EQ(length, arg[2]);
        EXPECT_EQ(12, arg[3]);
        EXPECT_EQ(1, arg[4]);
        // Single-precision turns: far below a thousandth of an Ångström.
        expectNear(inEye({a.x, a.y, a.z}), apply(p.modelview, {0, 0, 0}), 1e-5, "base");
        expectNear(inEye({b.x, b.y, b.z}), apply(p.modelview, {0, 0, arg[2]}), 1e-5, "top");
    }
    EXPECT_EQ(cylinders.size(), next);
}

// A is the bond's first atom, B its second.
TEST(DisplayFrame, EachBondRunsFromItsFirstAtomToItsSecond) {
    struct Case {
        const char* name;
        Point a, b;
        std::vector<double> turn;  // the expected glRotatef, when it is known exactly
    };
    const Case cases[] = {
        {"along +x", {0, 0, 0}, {1, 0, 0}, {-90, 0, -1, 0}},
        {"down and sideways", {0, 0, 0}, {0, 1, -1}, {225, 1, 0, 0}},
        {"straight up", {0, 0, 0}, {0, 0, 1.2}, {}},
        {"straight down", {0, 0, 1.2}, {0, 0, 0}, {}},
        {"slanted, below", {0.2, 0.1, 0.4}, {0.5, -0.6, -0.7}, {}},
        {"slanted, above", {-0.3, 0.4, -0.2}, {0.5, 0.2, 0.3}, {}},
        {"in the xy plane", {0.5, 0.5, 0.25}, {-0.5, 0.1, 0.25}, {}},
        {"nearly straight down", {0, 0, 1.2}, {0.00005, 0.00005, 0}, {}},
        {"nearly straight up", {0, 0, 0}, {-0.00003, 0.00002, 1.1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeMolecule({{6, c.b.x, c.b.y, c.b.z}, {6, c.a.x, c.a.y, c.a.z}}, {{2, 1, 0.1}}, 3.0);
        drawOneFrame();
        EXPECT_EQ(1, countCalls("gluCylinder"));
        expectCylindersJoinTheirAtoms();
        if (!c.turn.empty()) {
            const std::vector<RecordedCall> turns = callsNamed("glRotatef");
            ASSERT_EQ(1u, turns.size());
            EXPECT_EQ(c.turn, turns[0].args);
        }
    }
}

// Real molecules in a turned view: one sphere per atom, and every bond's
// cylinder joins its two atoms.
TEST(DisplayFrame, RealMoleculesAreDrawnWholeInATurnedView) {
    const std::filesystem::path root = realDataDir();
    ASSERT_TRUE(std::filesystem::is_directory(root)) << "no real output files at " << root;
    const float turned[16] = {0.36f, 0.48f, -0.8f, 0, -0.8f, 0.6f, 0, 0,
                              0.48f, 0.64f, 0.6f, 0, 0, 0, 0, 1};
    int drawn = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        placeMolecule({}, {}, 0.0);
        if (detectFileType(path.c_str()) == fileTypeNone) continue;
        readCoordinates(path.c_str());
        if (molecule.atomCount == 0) continue;
        prepareMolecule();
        computeViewExtent();
        std::memcpy(orientationMatrix, turned, sizeof turned);
        drawOneFrame();
        int ghosts = 0;
        for (int i = 0; i < molecule.atomCount; ++i) ghosts += isGhost(molecule.atoms[i].atomicNumber);
        // a material per atom, one for all ghosts, one for all bonds
        EXPECT_EQ(molecule.atomCount - ghosts + (ghosts > 0) + 1, countCalls("glMaterialfv"));
        EXPECT_EQ(ghosts, countCalls("gluSphere"));
        expectCylindersJoinTheirAtoms();
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
}

TEST(DisplayFrame, CoincidentAtomsGetNoCylinderAndOtherBondsStillDo) {
    placeMolecule({{6, 0, 0, 0}, {6, 0, 0, 0}, {8, 1.2, 0, 0}}, {{2, 1, 0.1}, {3, 1, 0.1}}, 2.4);
    drawOneFrame();
    EXPECT_EQ(1, countCalls("gluCylinder"));
    EXPECT_EQ(countCalls("glPushMatrix"), countCalls("glPopMatrix"));
    const Replay replay = replayModelview();
    EXPECT_FALSE(replay.underflow);
    EXPECT_EQ(0, replay.finalDepth);
}

TEST(DisplayFrame, OneAtomStillCreatesAndDeletesItsQuadric) {
    placeMolecule({{8, 0, 0, 0}}, {}, 0.0);
    drawOneFrame();
    EXPECT_EQ(1, countCalls("gluNewQuadric"));
    EXPECT_EQ(1, countCalls("gluDeleteQuadric"));
    EXPECT_EQ(0, countCalls("gluCylinder"));
    EXPECT_EQ(1, countCalls("glutSwapBuffers"));
    // A view extent of 0 puts the eye at the atom itself.
    EXPECT_EQ((std::vector<double>{0, 0, 0}), callsNamed("glTranslated")[0].args);
}

TEST(ReshapeWindow, ViewportCoversTheWindowAndTheNextFrameFollowsItsAspect) {
    struct Case {
        const char* name;
        int width, height;
        double aspect;
    };
    const Case cases[] = {
        {"square window", 600, 600, 1},
        {"wide window", 800, 400, 2},
        {"tall window", 300, 600, 0.5},
        {"no height", 800, 0, 1},
        {"no width", 0, 400, 1},
    };
    placeMolecule({{8, 0, 0, 0}}, {}, 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearRecordedCalls();
        reshapeWindow(c.width, c.height);
        ASSERT_EQ(1u, recordedCalls.size());
        EXPECT_EQ("glViewport", recordedCalls[0].name);
        EXPECT_EQ((std::vector<double>{0, 0, double(c.width), double(c.height)}),
                  recordedCalls[0].args);
        EXPECT_EQ(c.width, windowWidth);
        EXPECT_EQ(c.height, windowHeight);
        clearRecordedCalls();
        displayFrame();
        const std::vector<RecordedCall> perspective = callsNamed("gluPerspective");
        ASSERT_EQ(1u, perspective.size());
        EXPECT_EQ((std::vector<double>{60, c.aspect, 1, 50}), perspective[0].args);
    }
}

TEST(DisplayFrameDeathTest, WithoutAQuadricTheProgramEndsWithStatus1) {
    placeMolecule({{8, 0, 0, 0}, {1, 0.96, 0, 0}}, {{2, 1, 0.1}}, 2.0);
    reshapeWindow(600, 600);
    failNewQuadric = true;
    EXPECT_EXIT(displayFrame(), ::testing::ExitedWithCode(1), "^gluNewQuadric\\(\\) failed!\n$");
    failNewQuadric = false;
}

// Coordinates of inf or nan, as a file may hold them, are left out of the
// frame; the finite atoms and bonds are drawn as usual.
TEST(DisplayFrame, NonFiniteCoordinatesReachNoGlCall) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    placeMolecule({{6, 0, 0, 0}, {6, nan, 0, 0}, {6, 0, inf, 0}, {6, 1.2, 0, 0}, {6, 0, 0, -inf}},
                  {{2, 1, 0.1}, {3, 1, 0.1}, {4, 1, 0.1}, {5, 4, 0.1}}, 2.4);
    drawOneFrame();
    for (const RecordedCall& c : recordedCalls) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(allFinite(c));
    }
    EXPECT_EQ(2, countCalls("glMaterialfv") - 1);  // the two finite atoms, then the bonds
    EXPECT_EQ(1, countCalls("gluCylinder"));
    EXPECT_EQ(1, countCalls("glutSwapBuffers"));
    const Replay replay = replayModelview();
    EXPECT_FALSE(replay.underflow);
    EXPECT_EQ(0, replay.finalDepth);

    // A cell with a corner that is not finite draws no line; a finite one does.
    struct CellCase {
        const char* name;
        double vectors[3][3];
        int lines;  // vertices drawn
    };
    const CellCase cells[] = {
        {"finite", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 24},
        {"a nan", {{1, 0, 0}, {0, nan, 0}, {0, 0, 1}}, 0},
        {"finite vectors whose sum is not", {{1e308, 0, 0}, {1e308, 0, 0}, {0, 0, 1}}, 0},
    };
    for (const CellCase& c : cells) {
        SCOPED_TRACE(c.name);
        std::memcpy(molecule.cellVectors, c.vectors, sizeof c.vectors);
        molecule.cellVectorCount = 3;
        molecule.cellOrigin[0] = molecule.cellOrigin[1] = molecule.cellOrigin[2] = 0.0;
        clearRecordedCalls();
        drawOneFrame();
        for (const RecordedCall& call : recordedCalls) EXPECT_TRUE(allFinite(call)) << call.name;
        int vertices = 0;
        bool inLines = false;
        for (const RecordedCall& call : recordedCalls) {
            if (call.name == "glBegin") inLines = call.args[0] == GL_LINES;
            if (inLines && call.name == "glVertex3d") ++vertices;
        }
        EXPECT_EQ(c.lines, vertices);
    }
    molecule.cellVectorCount = 0;
}

// Bond numbers outside the atom table never lead to a read beyond it.
// What the frame draws for each ghost: where its wire-frame sphere is, and the
// cylinders, whose ends must all be real atoms.
struct GhostFrame {
    std::vector<Point> wireCentres;  // Å, in the eye's frame
    std::vector<std::vector<double>> wireArgs;
    int lineStyles = 0;               // gluQuadricDrawStyle(GLU_LINE) calls
    int solidSpheres = 0;             // glMaterialfv calls before the ghosts and bonds
};

GhostFrame ghostFrame() {
    GhostFrame g;
    const Replay replay = replayModelview();
    for (const PlacedCall& p : replay.calls) {
        if (p.call->name == "gluSphere") {
            g.wireCentres.push_back(apply(p.modelview, {0, 0, 0}));
            g.wireArgs.push_back(p.call->args);
        }
        if (p.call->name == "gluQuadricDrawStyle" && p.call->args == std::vector<double>{double(GLU_LINE)}) ++g.lineStyles;
    }
    return g;
}

TEST(DisplayFrame, GhostsAreGreyWireFramesWithoutBonds) {
    // O, H, and a ghost 1 Å from each: the bond rule would join it to both.
    placeMolecule({{8, 0, 0, 0}, {1, 0.96, 0, 0}, {0, 0.5, 0.8, 0}}, {}, 3.0);
    findBonds();
    ASSERT_EQ(1, molecule.bondCount);
    drawOneFrame();

    std::vector<std::string> want = {"glClear", "glMatrixMode", "glLoadIdentity", "gluPerspective",
                                     "glMatrixMode", "glLoadIdentity", "glTranslated", "glMultMatrixd"};
    for (int i = 0; i < 2; ++i)
        for (const char* name : {"glPushMatrix", "glTranslated", "glMaterialfv", "glPopMatrix"}) want.push_back(name);
    for (const char* name :
         {"gluNewQuadric", "gluQuadricDrawStyle", "glMaterialfv", "glPushMatrix", "glTranslated", "gluSphere",
          "glPopMatrix", "gluDeleteQuadric", "glMaterialfv", "gluNewQuadric", "glPushMatrix", "glTranslated",
          "glRotatef", "gluCylinder", "glPopMatrix", "gluDeleteQuadric", "glFlush", "glutSwapBuffers"})
        want.push_back(name);
    EXPECT_EQ(want, frameOutline());

    const GhostFrame g = ghostFrame();
    EXPECT_EQ(1, g.lineStyles);
    ASSERT_EQ(1u, g.wireCentres.size());
    expectNear({0.5, 0.8, -6}, g.wireCentres[0], 1e-12, "ghost centre");
    EXPECT_EQ((std::vector<double>{0.5 * 0.3f, 12, 8}), g.wireArgs[0]);
    const std::vector<RecordedCall> materials = callsNamed("glMaterialfv");
    ASSERT_EQ(4u, materials.size());
    EXPECT_EQ((std::vector<double>{GL_FRONT, GL_DIFFUSE, 0.6f, 0.6f, 0.6f, 1}), materials[2].args);
    expectCylindersJoinTheirAtoms();
}

// Each ghost of a real file or fixture: its atomic number as read, no bond,
// a wire frame; the real atoms keep their bonds.
TEST(DisplayFrame, GhostsOfRealOutputsAreDrawnAsWireFramesWithoutBonds) {
    // A GAMESS single point with a dummy centre of charge 0 in a ring of C-H.
    const std::string gamess = writeFixture(
        " GAMESS VERSION = 30 SEP 2018 (R3)\n"
        " ATOM      ATOMIC                      COORDINATES (BOHR)\n"
        "           CHARGE         X                   Y                   Z\n"
        " C           6.0     2.6400000000        0.0000000000        0.0000000000\n"
        " C           6.0    -2.6400000000        0.0000000000        0.0000000000\n"
        " X           0.0     0.0000000000        0.0000000000        0.0000000000\n"
        " H           1.0     4.6800000000        0.0000000000        0.0000000000\n"
        "\n",
        "gamess-dummy-centre.out");
    struct Case {
        const char* name;
        std::string path;
        long geometry;                  // 0 the first of the file
        int atoms;
        std::vector<int> ghostIndices;  // table indices of the ghosts
        int realBonds;                  // bonds among the other atoms
    };
    const Case cases[] = {
        {"GAMESS charge 0", gamess, 0, 4, {2}, 1},
        // Psi4 writes the other water's centres as Gh(O), Gh(H): one monomer in
        // the dimer's basis, then the other, then the dimer.
        {"Psi4 counterpoise, ghosts first", realDataFile("psi4/psi419_water_dimer_bsse.out"), 0, 6, {0, 1, 2}, 2},
        {"Psi4 counterpoise, ghosts after", realDataFile("psi4/psi419_water_dimer_bsse.out"), 1, 6, {3, 4, 5}, 2},
        {"Psi4 counterpoise, the dimer", realDataFile("psi4/psi419_water_dimer_bsse.out"), 2, 6, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(std::filesystem::exists(c.path)) << c.path;
        placeMolecule({}, {}, 0.0);
        const int kind = detectFileType(c.path.c_str());
        ASSERT_NE(fileTypeNone, kind);
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(c.path.c_str(), kind, &index));
        ASSERT_LT(c.geometry, long(index.geometries.size()));
        Reading reading;
        ASSERT_TRUE(loadGeometry(index, c.path.c_str(), c.geometry, &reading));
        setAtomCount(int(reading.atoms.size()));
        for (size_t i = 0; i < reading.atoms.size(); ++i) molecule.atoms[int(i)] = reading.atoms[i];
        ASSERT_EQ(c.atoms, molecule.atomCount);
        prepareMolecule();
        computeViewExtent();
        std::vector<int> ghosts;
        for (int i = 0; i < molecule.atomCount; ++i)
            if (isGhost(molecule.atoms[i].atomicNumber)) ghosts.push_back(i);
        EXPECT_EQ(c.ghostIndices, ghosts);
        for (int i : ghosts) EXPECT_EQ(0, molecule.atoms[i].atomicNumber) << i;
        EXPECT_EQ(c.realBonds, molecule.bondCount);
        for (int b = 0; b < molecule.bondCount; ++b) {
            EXPECT_FALSE(isGhost(molecule.atoms[molecule.bonds[b].first - 1].atomicNumber)) << b;
            EXPECT_FALSE(isGhost(molecule.atoms[molecule.bonds[b].second - 1].atomicNumber)) << b;
        }
        drawOneFrame();
        const GhostFrame g = ghostFrame();
        ASSERT_EQ(ghosts.size(), g.wireCentres.size());
        for (size_t k = 0; k < ghosts.size(); ++k) {
            const Atom& a = molecule.atoms[ghosts[k]];
            expectNear({a.x, a.y, a.z - 2 * viewExtent}, g.wireCentres[k], 1e-9, "ghost centre");
        }
        EXPECT_EQ(ghosts.empty() ? 0 : 1, g.lineStyles);
        EXPECT_EQ(c.realBonds, countCalls("gluCylinder"));
        expectCylindersJoinTheirAtoms();
    }
}

// A periodic run's translation vectors: no atoms, the cell they span drawn
// as unlit lines from the frame's origin, moved with the atoms.
TEST(DisplayFrame, TranslationVectorsAreTheCellNotAtoms) {
    const std::string path = realDataFile("gaussian/g03_graphite_pbc.g03");
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // Graphite's two carbons at (0, ±0.714559, 0), then Tv (2.475315, 0, 0)
    // and (-1.219952, 2.133447, 0); a fixture moves the same rows off the origin.
    const std::string moved = writeFixture(
        " Entering Gaussian System, Link 0=g03\n"
        "                          Input orientation:                          \n"
        " ---------------------------------------------------------------------\n"
        " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
        " Number     Number      Type              X           Y           Z\n"
        " ---------------------------------------------------------------------\n"
        "    1          6             0        1.000000    0.285441    0.000000\n"
        "    2         -2             0        2.475315    0.000000    0.000000\n"
        "    3          6             0        1.000000    1.714559    0.000000\n"
        " ---------------------------------------------------------------------\n",
        "gaussian-one-translation-vector.log");
    struct Case {
        const char* name;
        std::string path;
        int vectors;
        Point centroid;                // Å, in the file's frame
        std::vector<Point> vectorsIn;  // Å
    };
    const Case cases[] = {
        {"graphite, two vectors", path, 2, {0, 0, 0}, {{2.475315, 0, 0}, {-1.219952, 2.133447, 0}}},
        {"one vector between the atoms", moved, 1, {1.0, 1.0, 0}, {{2.475315, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeMolecule({}, {}, 0.0);
        Reading reading;
        ASSERT_TRUE(readLastBlock(c.path.c_str(), detectFileType(c.path.c_str()), &reading));
        showReading(reading);
        prepareMolecule();
        computeViewExtent();
        ASSERT_EQ(2, molecule.atomCount);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(6, molecule.atoms[i].atomicNumber) << i;
        EXPECT_NEAR(0.0, molecule.atoms[0].x, 1e-12);
        EXPECT_NEAR(-0.714559, molecule.atoms[0].y, 1e-12);
        ASSERT_EQ(1, molecule.bondCount);
        ASSERT_EQ(c.vectors, molecule.cellVectorCount);
        // The cell's far corner is seen: it reaches past the atoms.
        EXPECT_GT(viewExtent, 2 * 0.714559 + 1e-3);

        drawOneFrame();
        EXPECT_EQ(2 + 1, countCalls("glMaterialfv"));  // the two atoms, then the bonds
        EXPECT_EQ(1, countCalls("gluCylinder"));
        expectCylindersJoinTheirAtoms();
        // The corners, in the eye's frame: the origin moved by the centring.
        const Point o = {-c.centroid.x, -c.centroid.y, -c.centroid.z - 2 * viewExtent};
        const std::vector<Point>& v = c.vectorsIn;
        std::vector<Point> want;
        if (c.vectors == 1) {
            want = {o, {o.x + v[0].x, o.y + v[0].y, o.z + v[0].z}};
        } else {
            const Point a = {o.x + v[0].x, o.y + v[0].y, o.z + v[0].z};
            const Point b = {o.x + v[1].x, o.y + v[1].y, o.z + v[1].z};
            const Point ab = {a.x + v[1].x, a.y + v[1].y, a.z + v[1].z};
            want = {o, a, o, b, a, ab, b, ab};
        }
        const Replay replay = replayModelview();
        std::vector<Point> lines;
        bool inLines = false, unlit = false;
        for (const PlacedCall& p : replay.calls) {
            const RecordedCall& call = *p.call;
            if (call.name == "glDisable" && call.args[0] == GL_LIGHTING) unlit = true;
            if (call.name == "glEnable" && call.args[0] == GL_LIGHTING) unlit = false;
            if (call.name == "glBegin") {
                inLines = call.args[0] == GL_LINES;
                if (inLines) {
                    EXPECT_TRUE(unlit);
                }
            }
            if (call.name == "glEnd") inLines = false;
            if (inLines && call.name == "glVertex3d")
                lines.push_back(apply(p.modelview, {call.args[0], call.args[1], call.args[2]}));
        }
        ASSERT_EQ(want.size(), lines.size());
        for (size_t k = 0; k < want.size(); ++k) expectNear(want[k], lines[k], 1e-9, "cell corner");
        EXPECT_EQ((std::vector<double>{1}), callsNamed("glLineWidth").back().args);
        EXPECT_EQ(0, countCalls("glColor4fv"));
    }
}

// The whole table's styles change values only: every call of the frame, in
// kind and order, is the classic styles' call; the big molecule's list is
// built again for them.
TEST(DisplayFrame, WholeTableStylesCostTheSameCalls) {
    auto names = [] {
        std::vector<std::string> all;
        for (const RecordedCall& c : recordedCalls) all.push_back(c.name);
        return all;
    };
    // Cr, Mo, Br and Ca look alike in the classic styles; a ghost among them.
    placeMolecule({{24, 0, 0, 0}, {42, 2.2, 0, 0}, {35, 0, 2.2, 0}, {20, 0, 0, 2.4}, {0, 1, 1, 1}, {8, -1.5, 0, 0}},
                  {}, 4.0);
    findBonds();
    drawOneFrame();
    const std::vector<std::string> classic = names();
    const std::vector<RecordedCall> classicMaterials = callsNamed("glMaterialfv");
    wholeTableStyles = true;
    drawOneFrame();
    const std::vector<std::string> whole = names();
    const std::vector<RecordedCall> wholeMaterials = callsNamed("glMaterialfv");
    wholeTableStyles = false;
    EXPECT_EQ(classic, whole);
    ASSERT_EQ(classicMaterials.size(), wholeMaterials.size());
    EXPECT_EQ(classicMaterials[0].args, classicMaterials[1].args) << "Cr and Mo alike";
    EXPECT_NE(wholeMaterials[0].args, wholeMaterials[1].args) << "Cr and Mo told apart";
    EXPECT_EQ(classicMaterials[5].args, wholeMaterials[5].args) << "the ghosts' grey";

    std::vector<Atom> many;
    for (int i = 0; i < 600; ++i) many.push_back({i % 2 ? 6 : 35, 1.5 * (i % 20), 1.5 * (i / 20), 0});
    molecule.atomCount = 0;
    for (const Atom& a : many) molecule.atoms[molecule.atomCount++] = a;
    findBonds();
    viewExtent = 60.0;
    // A big molecule's list: built again for the other styles, its spheres
    // no finer, then replayed by the same calls.
    drawOneFrame();
    const long classicVertices = countCalls("glVertex3f");
    drawOneFrame();
    const std::vector<std::string> bigClassic = names();
    wholeTableStyles = true;
    drawOneFrame();
    EXPECT_EQ(1, countCalls("glNewList")) << "the list built again";
    EXPECT_LE(countCalls("glVertex3f"), classicVertices);
    drawOneFrame();
    const std::vector<std::string> bigWhole = names();
    wholeTableStyles = false;
    EXPECT_EQ(bigClassic, bigWhole);
    EXPECT_EQ(1, std::count(bigWhole.begin(), bigWhole.end(), "glCallList"));
}

// The pan and the centre of turning reach the frame as the camera, which
// picking and the marks use, places the atoms: each sphere's centre lies
// where toEyeFrame puts its atom, the centre atom straight ahead of the eye
// before the pan moves it.
TEST(DisplayFrame, PanAndCentreMoveTheAtomsAsTheCameraSays) {
    placeMolecule({{8, 0, 0, 0}, {1, 0.96, 0, 0}, {6, -0.7, 1.1, 0.4}}, {}, 3.0);
    rotateOrientation(1, 0, 0, 30.0, orientationMatrix);
    rotateOrientation(0, 1, 0, -50.0, orientationMatrix);
    struct Case {
        const char* name;
        double panX, panY;  // view extents
        int centreAtom;
    };
    const Case cases[] = {
        {"none", 0, 0, 0},
        {"pan only", 0.25, -0.1, 0},
        {"centre only", 0, 0, 3},
        {"both", -0.3, 0.2, 2},
        {"a centre beyond the atoms: the centroid", 0, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panX = c.panX;
        panY = c.panY;
        centreAtom = c.centreAtom;
        drawOneFrame();
        const Replay replay = replayModelview();
        int atom = 0;
        for (const PlacedCall& p : replay.calls) {
            if (p.call->name != "glMaterialfv" || atom == molecule.atomCount) continue;
            const Atom& a = molecule.atoms[atom++];
            const EyePoint e = toEyeFrame(a.x, a.y, a.z);
            expectNear({e.x, e.y, e.z}, apply(p.modelview, {0, 0, 0}), 1e-12, "sphere centre");
        }
        EXPECT_EQ(molecule.atomCount, atom);
        const Atom centre = c.centreAtom >= 1 && c.centreAtom <= 3 ? molecule.atoms[c.centreAtom - 1] : Atom{0, 0, 0, 0};
        const EyePoint e = toEyeFrame(centre.x, centre.y, centre.z);
        expectNear({c.panX * 3.0, c.panY * 3.0, -6.0}, {e.x, e.y, e.z}, 1e-12, "the centre of turning");
    }
    resetPan();
}

TEST(DisplayFrame, BondsOfAtomsBeyondTheCountAreNotDrawn) {
    placeMolecule({{6, 0, 0, 0}, {6, 1.2, 0, 0}}, {{2, 1, 0.1}, {3, 1, 0.1}, {2, 0, 0.1}}, 2.4);
    drawOneFrame();
    EXPECT_EQ(1, countCalls("gluCylinder"));
}

}  // namespace
