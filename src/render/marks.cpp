// The marks of the picked atoms, drawn over the molecule.
#include "render/marks.h"

#include <GL/gl.h>

#include <cmath>

#include "model/elements.h"
#include "model/molecule.h"
#include "render/camera.h"
#include "render/drawscale.h"
#include "view/selection.h"

constexpr double pi = 3.141592653589793;
constexpr unsigned short dashPattern = 0x0F0F;  // 4 pixels on, 4 off, at a factor of 1
constexpr int dashFactor = 2;

// Where a picked atom shows, and the radius in pixels of its sphere's outline.
static bool pickedAtomOnWindow(int number, WindowPoint* point, double* radius) {
    if (number < 1 || number > molecule.atomCount) return false;
    const Atom& atom = molecule.atoms[number - 1];
    if (!hasFinitePosition(atom) || !projectToWindow(atom.x, atom.y, atom.z, point)) return false;
    *radius = pixelsPerAngstrom(point->depth) * 0.5 * elementStyle(atom.atomicNumber).radius;
    return true;
}

static void drawCircle(const WindowPoint& centre, double radius) {
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < markRingSegments; ++i) {
        const double angle = 2.0 * pi * i / markRingSegments;
        glVertex2d(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
    glEnd();
}

void drawAtomMarks(const int* atoms, int count) {
    const int marked = count < maxSelectedAtoms ? count : maxSelectedAtoms;
    if (marked <= 0) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_COLOR_MATERIAL);  // the colours of the text must not become the material
    WindowPoint points[maxSelectedAtoms];
    bool shown[maxSelectedAtoms];
    double radii[maxSelectedAtoms];
    for (int i = 0; i < marked; ++i) shown[i] = pickedAtomOnWindow(atoms[i], &points[i], &radii[i]);

    // the line first, so that the rings stay whole where it meets them
    glLineWidth(float(drawScale));
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0) {
            glColor3f(0.0f, 0.0f, 0.0f);
        } else {
            glColor3f(1.0f, 1.0f, 1.0f);
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(dashFactor * drawScale, dashPattern);
        }
        glBegin(GL_LINES);
        for (int i = 0; i + 1 < marked; ++i) {
            if (!shown[i] || !shown[i + 1]) continue;
            glVertex2d(points[i].x, points[i].y);
            glVertex2d(points[i + 1].x, points[i + 1].y);
        }
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);

    const float widths[2] = {4.0f, 2.0f};  // pixels: the black edge, then the white ring within it
    for (int pass = 0; pass < 2; ++pass) {
        glLineWidth(widths[pass] * float(drawScale));
        if (pass == 0)
            glColor3f(0.0f, 0.0f, 0.0f);
        else
            glColor3f(1.0f, 1.0f, 1.0f);
        for (int i = 0; i < marked; ++i)
            if (shown[i]) drawCircle(points[i], radii[i] + markRingGap * drawScale);
    }
    glPopAttrib();
}
