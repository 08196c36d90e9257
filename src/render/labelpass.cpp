// The atoms' labels, drawn as outlined bitmap text beside the atoms' spheres,
// by a font of the caller's: the window's through GLUT, or the off-screen
// picture's copy of it.
#include "render/labelpass.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/elements.h"
#include "model/molecule.h"
#include "model/symbols.h"
#include "render/camera.h"
#include "render/drawscale.h"
#include "render/frame.h"
#include "render/labels.h"
#include "view/pan.h"

namespace {

// What this pass draws: the mode and the font it was given.
int passMode = labelsNone;
const LabelFont* passFont = nullptr;
const int* passSelected = nullptr;  // 1-based atom numbers
int passSelectedCount = 0;

// An atom as the eye sees it, and its sphere.
struct SeenSphere {
    EyePoint centre;     // Å in the eye's frame
    double radius;       // Å
    bool seen;           // a sphere is drawn, at least partly beyond the near plane: it may cover
    bool onWindow;       // its centre lies beyond the near plane
    WindowPoint window;  // where its centre lands, when onWindow
};

// The atoms of this frame, their spheres sorted into squares of the window: a
// sphere belongs to every square its image may reach.
struct CoverGrid {
    std::vector<SeenSphere> spheres;
    int columns = 0, rows = 0;
    std::vector<int> binStart;  // rows * columns + 1 offsets into members
    std::vector<int> members;   // table indices
};

// The frame's model matrix and eye move, taken once for all atoms.
SeenSphere seeSphere(const Atom& atom, const double* m, const double* offset) {
    SeenSphere s = {{0, 0, 0}, 0.5 * elementStyle(atom.atomicNumber).radius, false, false, {0, 0, 0}};
    if (!hasFinitePosition(atom)) return s;
    s.centre = {m[0] * atom.x + m[4] * atom.y + m[8] * atom.z + m[12] + offset[0],
                m[1] * atom.x + m[5] * atom.y + m[9] * atom.z + m[13] + offset[1],
                m[2] * atom.x + m[6] * atom.y + m[10] * atom.z + m[14] + offset[2]};
    s.onWindow = eyeToWindow(s.centre, &s.window);
    s.seen = !isGhost(atom.atomicNumber) && -s.centre.z + s.radius >= cameraNearPlane && std::isfinite(s.centre.z);
    return s;
}

// The squares a sphere's image may reach, as [first, last] columns and rows;
// false when it reaches none. Its image lies within 1 + tan^2 (at most 2 in a
// view of 60 degrees, corners included) times r / (depth - r) of its centre's
// direction; a sphere that reaches the near plane may cover any square.
bool binSpan(const SeenSphere& s, const CoverGrid& grid, int span[4]) {
    const double depth = -s.centre.z;
    span[0] = 0, span[1] = grid.columns - 1, span[2] = 0, span[3] = grid.rows - 1;
    if (depth - s.radius <= cameraNearPlane || !s.onWindow) return true;
    const double reach = 2.0 * s.radius * pixelsPerAngstrom(depth - s.radius) + 1.0;  // pixels
    const WindowPoint& p = s.window;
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

// The atoms placed as the frame's matrices place them; built once a frame,
// when labels are drawn or a test asks.
void buildCoverGrid(CoverGrid* grid) {
    const int n = molecule.atomCount;
    double m[16], offset[3];
    modelMatrix(m);
    eyeOffset(offset);
    grid->spheres.resize(static_cast<size_t>(n));
    grid->columns = std::max(1, (windowWidth + labelCoverBin - 1) / labelCoverBin);
    grid->rows = std::max(1, (windowHeight + labelCoverBin - 1) / labelCoverBin);
    const int bins = grid->columns * grid->rows;
    grid->binStart.assign(static_cast<size_t>(bins) + 1, 0);
    std::vector<int> spans(4 * static_cast<size_t>(n), -1);
    for (int i = 0; i < n; ++i) {
        grid->spheres[i] = seeSphere(molecule.atoms[i], m, offset);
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
    if (!own.onWindow) return false;
    const double depth = -own.centre.z;
    const int column = static_cast<int>(own.window.x / labelCoverBin);
    const int row = static_cast<int>(own.window.y / labelCoverBin);
    if (own.window.x < 0 || own.window.y < 0 || column >= grid.columns || row >= grid.rows) return false;
    const EyePoint direction = {own.centre.x / depth, own.centre.y / depth, -1.0};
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
    if (passMode != labelsSelected) return true;
    for (int i = 0; i < passSelectedCount; ++i)
        if (passSelected[i] == index + 1) return true;
    return false;
}

int textWidth(const char* text) { return passFont->textWidth(text); }

void drawText(const char* text) { passFont->drawText(text); }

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

// Many labels are drawn from the glyphs' own pixels, read once from the
// frame: all texts set into one bitmap of the window, its outline into
// another, each drawn by one glBitmap, where thousands of glyphs drawn one by
// one, nine times each, would cost more than the molecule.
constexpr int glyphFirst = 32;  // the printable ASCII bytes: symbols and numbers
constexpr int glyphLast = 126;
constexpr int glyphCell = 16;     // pixels: the square each glyph is drawn and read in
constexpr int glyphColumns = 16;  // cells across the strip read
constexpr int glyphRows = (glyphLast - glyphFirst + glyphColumns) / glyphColumns;
constexpr int glyphOriginX = 2;   // pixels from a cell's left to its glyph's origin
constexpr int glyphOriginY = 4;   // pixels from a cell's bottom to its glyph's baseline

struct GlyphMask {
    unsigned short rows[glyphCell];  // bottom row first; bit 15 the cell's leftmost pixel
    int advance;                     // pixels to the next glyph's origin
};
GlyphMask glyphMasks[glyphLast - glyphFirst + 1];
int glyphsRead = 0;  // 0 not yet, 1 read, -1 the window was too small to read them

// Draws the glyphs white on black in the window's bottom-left corner, reads
// them back and puts the pixels that were there back again. Needs a pixel
// projection with y up, depth test and lighting off.
bool readGlyphs() {
    const int width = glyphColumns * glyphCell, height = glyphRows * glyphCell;  // pixels
    if (windowWidth < width || windowHeight < height) return false;
    std::vector<unsigned char> kept(size_t(width) * height * 3), drawn(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPushAttrib(GL_PIXEL_MODE_BIT);  // the pixels go back one for one, whatever zoom a picture set
    glPixelZoom(1.0f, 1.0f);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, kept.data());
    glColor3f(0.0f, 0.0f, 0.0f);
    glRecti(0, 0, width, height);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int c = glyphFirst; c <= glyphLast; ++c) {
        const int cell = c - glyphFirst;
        glRasterPos2i(cell % glyphColumns * glyphCell + glyphOriginX, cell / glyphColumns * glyphCell + glyphOriginY);
        const char glyphText[2] = {static_cast<char>(c), '\0'};
        drawText(glyphText);
    }
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, drawn.data());
    for (int c = glyphFirst; c <= glyphLast; ++c) {
        const int cell = c - glyphFirst;
        GlyphMask& glyph = glyphMasks[cell];
        const char glyphText[2] = {static_cast<char>(c), '\0'};
        glyph.advance = textWidth(glyphText);
        for (int y = 0; y < glyphCell; ++y) {
            glyph.rows[y] = 0;
            for (int x = 0; x < glyphCell; ++x) {
                const size_t at = (size_t(cell / glyphColumns * glyphCell + y) * width + cell % glyphColumns * glyphCell + x) * 3;
                if (drawn[at] > 127) glyph.rows[y] |= static_cast<unsigned short>(0x8000u >> x);
            }
        }
    }
    glRasterPos2i(0, 0);
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, kept.data());
    glPopAttrib();
    return true;
}

std::vector<unsigned char> textMask, outlineMask;  // the window's bitmaps, their room kept

void setPixel(std::vector<unsigned char>& mask, int stride, int x, int y) {
    if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight) return;
    mask[size_t(y) * stride + size_t(x) / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
}

// One row of a glyph's cell, its leftmost pixel at x: three bytes at once
// where they lie inside the row, else pixel by pixel.
void setRow(std::vector<unsigned char>& mask, int stride, int x, int y, unsigned row) {
    if (row == 0 || y < 0 || y >= windowHeight) return;
    if (x >= 0 && x / 8 + 2 < stride) {
        const unsigned placed = (row << 8) >> (x % 8);  // bit 23 the byte's leftmost pixel
        unsigned char* at = &mask[size_t(y) * stride + size_t(x) / 8];
        at[0] |= static_cast<unsigned char>(placed >> 16);
        at[1] |= static_cast<unsigned char>(placed >> 8);
        at[2] |= static_cast<unsigned char>(placed);
        return;
    }
    for (int column = 0; column < glyphCell; ++column)
        if (row & (0x8000u >> column)) setPixel(mask, stride, x + column, y);
}

// Every label's text set into the window's bitmap at its place, the same
// place the raster position and its moves give one label.
void setTexts() {
    const int stride = (windowWidth + 7) / 8;
    textMask.assign(size_t(stride) * windowHeight, 0);
    for (const PlacedLabel& label : placed) {
        const WindowPoint& p = coverGrid.spheres[label.atom].window;
        int x = static_cast<int>(std::floor(p.x + label.moveX));                                // the origin, from the left
        const int baseline = static_cast<int>(std::floor(windowHeight - p.y - labelOffsetY));  // from the bottom
        for (const unsigned char* c = reinterpret_cast<const unsigned char*>(label.text); *c; ++c) {
            if (*c < glyphFirst || *c > glyphLast) continue;
            const GlyphMask& glyph = glyphMasks[*c - glyphFirst];
            for (int row = 0; row < glyphCell; ++row)
                setRow(textMask, stride, x - glyphOriginX, baseline + row - glyphOriginY, glyph.rows[row]);
            x += glyph.advance;
        }
    }
}

// Both bitmaps over the whole window, the outline first, in a pixel projection.
void drawMaskedLabels(const float dark[3], const float light[3]) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, windowWidth, 0.0, windowHeight, -1.0, 1.0);  // y up, as the bitmaps' rows run
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    if (glyphsRead == 0) glyphsRead = readGlyphs() ? 1 : -1;
    if (glyphsRead == 1) {
        setTexts();
        outlineMask.resize(textMask.size());
        dilateMask(textMask.data(), outlineMask.data(), windowWidth, windowHeight);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const float* colours[2] = {dark, light};
        const std::vector<unsigned char>* masks[2] = {&outlineMask, &textMask};
        for (int pass = 0; pass < 2; ++pass) {
            glColor3fv(colours[pass]);
            glRasterPos2i(0, 0);
            glBitmap(windowWidth, windowHeight, 0.0f, 0.0f, 0.0f, 0.0f, masks[pass]->data());
        }
    }
    glPopClientAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace

// A row above and below, then a pixel to either side, the neighbour bytes' bits carried over.
void dilateMask(const unsigned char* mask, unsigned char* out, int width, int height) {
    const int stride = (width + 7) / 8;
    std::vector<unsigned char> rows(static_cast<size_t>(stride));
    for (int y = 0; y < height; ++y) {
        for (int b = 0; b < stride; ++b) {
            unsigned char v = mask[size_t(y) * stride + b];
            if (y > 0) v |= mask[size_t(y - 1) * stride + b];
            if (y + 1 < height) v |= mask[size_t(y + 1) * stride + b];
            rows[size_t(b)] = v;
        }
        for (int b = 0; b < stride; ++b) {
            const unsigned v = rows[size_t(b)];
            unsigned wide = v | v >> 1 | v << 1;
            if (b > 0) wide |= unsigned(rows[size_t(b) - 1]) << 7;
            if (b + 1 < stride) wide |= unsigned(rows[size_t(b) + 1]) >> 7;
            out[size_t(y) * stride + b] = static_cast<unsigned char>(wide);
        }
    }
}

bool atomCovered(int index) {
    if (index < 0 || index >= molecule.atomCount) return false;
    buildCoverGrid(&coverGrid);
    return coveredIn(coverGrid, index);
}

// The raster position goes to the atom's centre through the frame's own
// matrices, so a label follows its atom exactly and an atom out of view gets
// none; empty bitmaps then move it beside the sphere in whole pixels. All
// outlines are drawn first, in one colour, then all texts over them.
void drawLabelPass(int mode, const LabelFont& font, const int* selected, int selectedCount) {
    passMode = mode;
    passFont = &font;
    passSelected = selected;
    passSelectedCount = selectedCount;
    placed.clear();
    buildCoverGrid(&coverGrid);
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        if (!coverGrid.spheres[i].onWindow || !wanted(i) || coveredIn(coverGrid, i)) continue;
        const WindowPoint& p = coverGrid.spheres[i].window;
        PlacedLabel label;
        label.atom = i;
        // A ghost is labelled as the element it stands for; its wire frame says it is a ghost.
        if (mode == labelsSymbols)
            std::snprintf(label.text, sizeof label.text, "%s", elementSymbol(labelElement(i)));
        else
            formatAtomName(labelElement(i), i + 1, label.text);
        const double radius = 0.5 * elementStyle(atom.atomicNumber).radius * pixelsPerAngstrom(p.depth);  // pixels
        label.moveX = static_cast<float>(std::ceil(std::min(radius, 1e6)) + labelGap * drawScale);
        label.width = textWidth(label.text);
        placed.push_back(label);
    }
    if (placed.empty()) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);  // the colours of the text must not become the material
    glDisable(GL_TEXTURE_2D);      // nor a texture colour the text
    glDisable(GL_CULL_FACE);       // the glyphs' ground is a rectangle
    const float dark[3] = {0.0f, 0.0f, 0.0f};
    const float light[3] = {1.0f, 1.0f, 1.0f};
    // the masks hold glyphs of the window's size; a picture at twice it draws label by label
    if (placed.size() >= size_t(maskedLabels) && glyphsRead >= 0 && drawScale == 1) {
        drawMaskedLabels(dark, light);
        if (glyphsRead == 1) {
            glPopAttrib();
            return;
        }
    }
    glColor3fv(dark);
    for (const PlacedLabel& label : placed) {
        const Atom& atom = molecule.atoms[label.atom];
        glRasterPos3d(atom.x, atom.y, atom.z);
        // each move goes from the end of the text just drawn to the next place
        float x = 0.0f, y = 0.0f;  // pixels from the atom's centre to the raster position
        for (const int* place : outlinePlaces) {
            const float nextX = label.moveX + float(place[0] * labelOutline * drawScale);
            const float nextY = float((labelOffsetY + place[1] * labelOutline) * drawScale);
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
        glBitmap(0, 0, 0.0f, 0.0f, label.moveX, float(labelOffsetY * drawScale), nullptr);
        drawText(label.text);
    }
    glPopAttrib();
}
