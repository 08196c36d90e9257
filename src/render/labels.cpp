// The atoms' labels, drawn as outlined bitmap text beside the atoms' spheres.
#include "render/labels.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/elements.h"
#include "model/molecule.h"
#include "model/symbols.h"
#include "render/camera.h"
#include "render/frame.h"
#include "view/selection.h"

// What the labels show; none at start.
int labelMode = labelsNone;

void cycleLabels() {
    labelMode = (labelMode + 1) % labelModeCount;
    glutPostRedisplay();
}

bool labelsWithheld() {
    return (labelMode == labelsSymbols || labelMode == labelsNumbered) && molecule.atomCount > maxLabelledAtoms;
}

namespace {

// A sphere as the eye sees it.
struct SeenSphere {
    EyePoint centre;  // Å in the eye's frame
    double radius;    // Å
    bool seen;        // drawn and at least partly beyond the near plane
};

// The spheres of this frame, sorted into squares of the window: a sphere
// belongs to every square its image may reach.
struct CoverGrid {
    std::vector<SeenSphere> spheres;
    int columns = 0, rows = 0;
    std::vector<int> binStart;  // rows * columns + 1 offsets into members
    std::vector<int> members;   // table indices
};

SeenSphere seeSphere(int index) {
    const Atom& atom = molecule.atoms[index];
    SeenSphere s = {{0, 0, 0}, 0.5 * elementStyle(atom.atomicNumber).radius, false};
    if (!hasFinitePosition(atom) || isGhost(atom.atomicNumber)) return s;
    s.centre = toEyeFrame(atom.x, atom.y, atom.z);
    s.seen = -s.centre.z + s.radius >= cameraNearPlane && std::isfinite(s.centre.z);
    return s;
}

// The squares a sphere's image may reach, as [first, last] columns and rows;
// false when it reaches none. Its image lies within 1 + tan^2 (at most 2 in a
// view of 60 degrees, corners included) times r / (depth - r) of its centre's
// direction; a sphere that reaches the near plane may cover any square.
bool binSpan(const SeenSphere& s, const CoverGrid& grid, int span[4]) {
    const double depth = -s.centre.z;
    span[0] = 0, span[1] = grid.columns - 1, span[2] = 0, span[3] = grid.rows - 1;
    if (depth - s.radius <= cameraNearPlane) return true;
    WindowPoint p;
    if (!projectToWindow(s.centre.x, s.centre.y, s.centre.z, &p)) return true;
    const double reach = 2.0 * s.radius * pixelsPerAngstrom(depth - s.radius) + 1.0;  // pixels
    const double bounds[4] = {(p.x - reach) / labelCoverBin, (p.x + reach) / labelCoverBin,
                              (p.y - reach) / labelCoverBin, (p.y + reach) / labelCoverBin};
    if (!(bounds[1] >= 0.0) || !(bounds[3] >= 0.0) || !(bounds[0] < grid.columns) || !(bounds[2] < grid.rows))
        return false;
    span[0] = std::max(0, static_cast<int>(bounds[0]));
    span[1] = std::min(grid.columns - 1, static_cast<int>(bounds[1]));
    span[2] = std::max(0, static_cast<int>(bounds[2]));
    span[3] = std::min(grid.rows - 1, static_cast<int>(bounds[3]));
    return true;
}

// toEyeFrame is not a GL matrix but gives the same points; the grid is built
// once a frame, when labels are drawn or a test asks.
void buildCoverGrid(CoverGrid* grid) {
    const int n = molecule.atomCount;
    grid->spheres.resize(static_cast<size_t>(n));
    grid->columns = std::max(1, (windowWidth + labelCoverBin - 1) / labelCoverBin);
    grid->rows = std::max(1, (windowHeight + labelCoverBin - 1) / labelCoverBin);
    const int bins = grid->columns * grid->rows;
    grid->binStart.assign(static_cast<size_t>(bins) + 1, 0);
    std::vector<int> spans(4 * static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        grid->spheres[i] = seeSphere(i);
        int* span = &spans[4 * static_cast<size_t>(i)];
        if (!grid->spheres[i].seen || !binSpan(grid->spheres[i], *grid, span)) {
            span[0] = -1;
            continue;
        }
        for (int r = span[2]; r <= span[3]; ++r)
            for (int c = span[0]; c <= span[1]; ++c) ++grid->binStart[r * grid->columns + c + 1];
    }
    for (int b = 0; b < bins; ++b) grid->binStart[b + 1] += grid->binStart[b];
    grid->members.assign(static_cast<size_t>(grid->binStart[bins]), 0);
    std::vector<int> filled(grid->binStart.begin(), grid->binStart.end() - 1);
    for (int i = 0; i < n; ++i) {
        const int* span = &spans[4 * static_cast<size_t>(i)];
        if (span[0] < 0) continue;
        for (int r = span[2]; r <= span[3]; ++r)
            for (int c = span[0]; c <= span[1]; ++c) grid->members[filled[r * grid->columns + c]++] = i;
    }
}

// The depth at which the line of sight `direction` (z = -1) first meets the
// sphere beyond the near plane, or -1: as picking tests a pixel.
double sightHit(const EyePoint& direction, const SeenSphere& s) {
    const double a = direction.x * direction.x + direction.y * direction.y + 1.0;
    const double b = direction.x * s.centre.x + direction.y * s.centre.y - s.centre.z;
    const double c = s.centre.x * s.centre.x + s.centre.y * s.centre.y + s.centre.z * s.centre.z - s.radius * s.radius;
    const double discriminant = b * b - a * c;
    if (!(discriminant >= 0.0)) return -1.0;
    const double root = std::sqrt(discriminant);
    if ((b - root) / a >= cameraNearPlane) return (b - root) / a;
    if ((b + root) / a >= cameraNearPlane) return (b + root) / a;
    return -1.0;
}

bool coveredIn(const CoverGrid& grid, int index) {
    const SeenSphere& own = grid.spheres[index];
    const Atom& atom = molecule.atoms[index];
    if (!hasFinitePosition(atom)) return false;
    const EyePoint centre = toEyeFrame(atom.x, atom.y, atom.z);
    const double depth = -centre.z;
    if (!(depth >= cameraNearPlane)) return false;
    WindowPoint p;
    if (!projectToWindow(atom.x, atom.y, atom.z, &p)) return false;
    const int column = static_cast<int>(p.x / labelCoverBin), row = static_cast<int>(p.y / labelCoverBin);
    if (column < 0 || column >= grid.columns || row < 0 || row >= grid.rows) return false;
    const EyePoint direction = {centre.x / depth, centre.y / depth, -1.0};
    // where the line of sight to the centre enters the atom's own sphere; a
    // ghost, which has none to hide behind, counts from its centre
    double ownHit = depth;
    if (own.seen) {
        const double hit = sightHit(direction, own);
        if (hit >= 0.0) ownHit = hit;
    }
    const int bin = row * grid.columns + column;
    for (int k = grid.binStart[bin]; k < grid.binStart[bin + 1]; ++k) {
        const int j = grid.members[k];
        if (j == index) continue;
        const double hit = sightHit(direction, grid.spheres[j]);
        if (hit >= 0.0 && hit < ownHit) return true;
    }
    return false;
}

CoverGrid coverGrid;  // rebuilt for each frame's labels, its room kept

// A label to draw: its atom, text and move beside the sphere.
struct PlacedLabel {
    int atom;                   // table index
    char text[atomNameSize];
    float moveX;                // pixels right of the centre to the text's start
    int width;                  // pixels
};
std::vector<PlacedLabel> placed;

bool wanted(int index) {
    if (labelMode != labelsSelected) return true;
    for (int i = 0; i < selectedAtomCount; ++i)
        if (selectedAtoms[i] == index + 1) return true;
    return false;
}

int textWidth(const char* text) {
    int width = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        width += glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, *c);
    return width;
}

void drawText(const char* text) {
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, *c);
}

// The outline: the text drawn dark at the eight places one pixel around its own.
const int outlinePlaces[8][2] = {
//    x   y  (pixels, y up)
    {-1, +1},  // up left
    {+0, +1},  // up
    {+1, +1},  // up right
    {+1, +0},  // right
    {+1, -1},  // down right
    {+0, -1},  // down
    {-1, -1},  // down left
    {-1, +0},  // left
};

}  // namespace

bool atomCovered(int index) {
    if (index < 0 || index >= molecule.atomCount) return false;
    buildCoverGrid(&coverGrid);
    return coveredIn(coverGrid, index);
}

// The raster position goes to the atom's centre through the frame's own
// matrices, so a label follows its atom exactly and an atom out of view gets
// none; empty bitmaps then move it beside the sphere in whole pixels. All
// outlines are drawn first, in one colour, then all texts over them.
void drawAtomLabels() {
    if (labelMode == labelsNone || labelsWithheld()) return;
    placed.clear();
    buildCoverGrid(&coverGrid);
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        if (!hasFinitePosition(atom) || !wanted(i)) continue;
        WindowPoint p;
        if (!projectToWindow(atom.x, atom.y, atom.z, &p) || coveredIn(coverGrid, i)) continue;
        PlacedLabel label;
        label.atom = i;
        if (labelMode == labelsSymbols)
            std::snprintf(label.text, sizeof label.text, "%s", elementSymbol(atom.atomicNumber));
        else
            formatAtomName(atom.atomicNumber, i + 1, label.text);
        const double radius = 0.5 * elementStyle(atom.atomicNumber).radius * pixelsPerAngstrom(p.depth);  // pixels
        label.moveX = static_cast<float>(std::ceil(std::min(radius, 1e6)) + labelGap);
        label.width = textWidth(label.text);
        placed.push_back(label);
    }
    if (placed.empty()) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);  // the colours of the text must not become the material
    glDisable(GL_TEXTURE_2D);      // nor a texture colour the text
    const float dark[3] = {0.0f, 0.0f, 0.0f};
    const float light[3] = {1.0f, 1.0f, 1.0f};
    glColor3fv(dark);
    for (const PlacedLabel& label : placed) {
        const Atom& atom = molecule.atoms[label.atom];
        glRasterPos3d(atom.x, atom.y, atom.z);
        // each move goes from the end of the text just drawn to the next place
        float x = 0.0f, y = 0.0f;  // pixels from the atom's centre to the raster position
        for (const int* place : outlinePlaces) {
            const float nextX = label.moveX + float(place[0] * labelOutline);
            const float nextY = float(labelOffsetY + place[1] * labelOutline);
            glBitmap(0, 0, 0.0f, 0.0f, nextX - x, nextY - y, nullptr);
            drawText(label.text);
            x = nextX + float(label.width);
            y = nextY;
        }
    }
    glColor3fv(light);
    for (const PlacedLabel& label : placed) {
        const Atom& atom = molecule.atoms[label.atom];
        glRasterPos3d(atom.x, atom.y, atom.z);
        glBitmap(0, 0, 0.0f, 0.0f, label.moveX, float(labelOffsetY), nullptr);
        drawText(label.text);
    }
    glPopAttrib();
}
