// The molecule's part of a frame: clearing, projection, camera, atoms and bonds.
#include "render/moleculepass.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/elements.h"
#include "model/molecule.h"
#include "render/bigframe.h"
#include "render/frame.h"
#include "render/sphere.h"
#include "view/pan.h"

// The size the frame is drawn at: written by reshapeWindow (render/frame) in
// the window, by the off-screen picture without one; kept here, with the
// pass that needs no window, so that the picture links no window code.
int windowWidth = 0;   // pixels
int windowHeight = 0;  // pixels

constexpr double fieldOfView = 60.0;  // degrees, vertical
constexpr double nearPlane = 1.0;     // Å from the eye
constexpr double farPlane = 50.0;     // Å from the eye, unless the molecule reaches farther
constexpr double farMargin = 1.0;     // Å behind the farthest point, when it is beyond farPlane
constexpr int sphereSlices = 30;
constexpr int sphereStacks = 30;
constexpr int bondSlices = 12;
constexpr int bondStacks = 1;
constexpr double pi = 3.141592653589793;
constexpr float cellColour[3] = {0.7f, 0.7f, 0.7f};  // light grey, unlit

// A window without area (height 0, as while minimised) shows nothing, so any
// aspect serves; 1 keeps the projection finite without dividing by zero.
static double aspectRatio(int width, int height) {
    if (width <= 0 || height <= 0) return 1.0;
    return static_cast<double>(width) / static_cast<double>(height);
}

// GLU builds the cylinder up the z axis from its base at the origin, so the
// z axis is turned onto A->B after moving to A; base around A, top around B.
static void drawBond(GLUquadric* quadric, const Atom& a, const Atom& b, double radius) {
    glPushMatrix();
    glTranslated(a.x, a.y, a.z);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double dz = b.z - a.z;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);  // Å
    // Coincident atoms have no direction to draw along; a length that is not
    // finite comes only from coordinates too large to square.
    if (length > 0.0 && std::isfinite(length)) {
        const double planar = std::sqrt(dx * dx + dy * dy);  // Å, length of d in the xy plane
        if (planar > 0.0) {
            const double tilt = std::asin(planar / length) / pi * 180.0;  // degrees from the z axis, 0 to 90
            // The axis (dy, -dx, 0) is handed over at unit length: GL ignores
            // a turn about a very short axis, which would leave a nearly
            // vertical downward bond pointing up.
            const float axisX = static_cast<float>(dy / planar);
            const float axisY = static_cast<float>(-dx / planar);
            if (dz >= 0.0)
                glRotatef(static_cast<float>(-tilt), axisX, axisY, 0.0f);
            else
                glRotatef(static_cast<float>(tilt + 180.0), axisX, axisY, 0.0f);
        } else if (dz < 0.0) {
            // Straight down: a half turn about x, perpendicular to z.
            glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
        }
        gluCylinder(quadric, radius * length, radius, length, bondSlices, bondStacks);
    }
    glPopMatrix();
}

// The far clipping plane: 50 for every molecule that lies nearer, else 1 Å
// behind the farthest point of any sphere in this turn and at this zoom, so
// no molecule is ever cut off at the back.
static double farPlaneFor(const double* model) {
    double farthest = 0.0;  // Å from the eye, along the view
    const double eye = 2.0 * viewExtent;
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        if (!hasFinitePosition(atom)) continue;
        const double towardsEye = model[2] * atom.x + model[6] * atom.y +
                                  model[10] * atom.z + model[14];
        const double depth = eye - towardsEye + 0.5 * elementStyle(atom.atomicNumber).radius;
        if (depth > farthest) farthest = depth;
    }
    if (farthest < farPlane) return farPlane;
    return std::isfinite(farthest + farMargin) ? farthest + farMargin : DBL_MAX;
}

// Pixels spanned by 1 Å at 1 Å in front of the eye, on the view's axis.
static double pixelsPerUnit(int height) {
    const double rows = height > 0 ? height : 1.0;  // pixels
    return 0.5 * rows / std::tan(0.5 * fieldOfView * pi / 180.0);
}

// Tangent squared of the angle between the view's axis and its corners.
static double cornerTangentSquared(int width, int height) {
    const double halfView = std::tan(0.5 * fieldOfView * pi / 180.0);
    const double aspect = aspectRatio(width, height);
    return halfView * halfView * (1.0 + aspect * aspect);
}

static GLUquadric* newQuadric() {
    GLUquadric* quadric = gluNewQuadric();
    if (quadric == nullptr) {
        std::fputs("gluNewQuadric() failed!\n", stderr);
        std::exit(1);
    }
    return quadric;
}

// Ghost and dummy centres as grey wire frames of entry 0's size, one quadric
// for all of them, made only when the molecule has one: lines, so they are
// seen and not taken for atoms.
static void drawGhosts() {
    GLUquadric* quadric = nullptr;
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        if (!isGhost(atom.atomicNumber) || !hasFinitePosition(atom)) continue;
        const ElementStyle style = elementStyle(atom.atomicNumber);
        if (quadric == nullptr) {
            quadric = newQuadric();
            gluQuadricDrawStyle(quadric, GLU_LINE);
            glMaterialfv(GL_FRONT, GL_DIFFUSE, style.colour);
        }
        glPushMatrix();
        glTranslated(atom.x, atom.y, atom.z);
        gluSphere(quadric, 0.5 * style.radius, ghostSlices, ghostStacks);
        glPopMatrix();
    }
    if (quadric != nullptr) gluDeleteQuadric(quadric);
}

// The corner the vectors of `corner`'s bits reach from the cell's origin.
static void cellCorner(int corner, double* point) {
    for (int axis = 0; axis < 3; ++axis) {
        point[axis] = molecule.cellOrigin[axis];
        for (int v = 0; v < molecule.cellVectorCount; ++v)
            if (corner & (1 << v)) point[axis] += molecule.cellVectors[v][axis];
    }
}

// The periodic cell as unlit 1-pixel lines: each edge joins two corners that
// differ by one vector, so three vectors give 12 edges, two 4, one 1. A cell
// with a corner that is not finite (a file's "nan", or vectors too long to
// add) has no place in the picture and is left out whole.
static void drawCell() {
    if (molecule.cellVectorCount <= 0) return;
    for (int corner = 0; corner < (1 << molecule.cellVectorCount); ++corner) {
        double point[3];
        cellCorner(corner, point);
        if (!std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2])) return;
    }
    glDisable(GL_LIGHTING);
    glLineWidth(1.0f);
    glColor3f(cellColour[0], cellColour[1], cellColour[2]);
    glBegin(GL_LINES);
    const int corners = 1 << molecule.cellVectorCount;
    for (int from = 0; from < corners; ++from) {
        for (int v = 0; v < molecule.cellVectorCount; ++v) {
            if (from & (1 << v)) continue;
            double a[3], b[3];
            cellCorner(from, a);
            cellCorner(from | (1 << v), b);
            glVertex3d(a[0], a[1], a[2]);
            glVertex3d(b[0], b[1], b[2]);
        }
    }
    glEnd();
    glEnable(GL_LIGHTING);
}

// A molecule of few atoms, sphere by sphere and bond by bond in immediate mode.
static void drawEachAtomAndBond() {
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        if (!hasFinitePosition(atom) || isGhost(atom.atomicNumber)) continue;
        const ElementStyle style = elementStyle(atom.atomicNumber);
        glPushMatrix();
        glTranslated(atom.x, atom.y, atom.z);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, style.colour);
        drawSphere(0.5 * style.radius, sphereSlices, sphereStacks);
        glPopMatrix();
    }

    drawGhosts();

    glMaterialfv(GL_FRONT, GL_DIFFUSE, bondColour);
    // One quadric serves every bond of this frame.
    GLUquadric* quadric = newQuadric();
    for (int i = 0; i < molecule.bondCount; ++i) {
        const Bond& bond = molecule.bonds[i];
        // Only numbers of valid atoms lead into the atom table.
        if (bond.first < 1 || bond.first > molecule.atomCount) continue;
        if (bond.second < 1 || bond.second > molecule.atomCount) continue;
        const Atom& a = molecule.atoms[bond.first - 1];
        const Atom& b = molecule.atoms[bond.second - 1];
        if (!hasFinitePosition(a) || !hasFinitePosition(b)) continue;
        drawBond(quadric, a, b, bond.radius);
    }
    gluDeleteQuadric(quadric);
}

void drawMoleculePass(int width, int height) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    double model[16], offset[3];
    modelMatrix(model);
    eyeOffset(offset);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, aspectRatio(width, height), nearPlane, farPlaneFor(model));

    // The eye looks at the centre of turning, the centroid unless an atom was
    // made it, from twice the view extent, the pan moving it across.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(offset[0], offset[1], offset[2]);
    glMultMatrixd(model);

    if (molecule.atomCount > detailedAtoms) {
        drawBigMolecule(eyeToCentroid(), pixelsPerUnit(height), cornerTangentSquared(width, height));
        drawGhosts();
    } else {
        drawEachAtomAndBond();
    }
    drawCell();
}
