// The displacement arrows, drawn in the molecule's frame after its atoms and bonds.
#include "render/arrows.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "model/animation.h"
#include "model/elements.h"
#include "model/molecule.h"

constexpr float arrowColour[4] = {1.0f, 0.85f, 0.2f, 1.0f};
constexpr double pi = 3.141592653589793;

// The cone along unit u with its base at b: the z axis turned onto u, as a bond's.
static void drawHead(GLUquadric* quadric, double bx, double by, double bz, double ux, double uy, double uz) {
    glPushMatrix();
    glTranslated(bx, by, bz);
    const double planar = std::sqrt(ux * ux + uy * uy);
    if (planar > 0.0) {
        const double tilt = std::atan2(planar, uz) / pi * 180.0;  // degrees from the z axis
        glRotated(tilt, -uy / planar, ux / planar, 0.0);
    } else if (uz < 0.0) {
        glRotated(180.0, 1.0, 0.0, 0.0);
    }
    gluCylinder(quadric, arrowHeadRadius, 0.0, arrowHeadLength, arrowHeadSlices, 1);
    // the base, facing back along the arrow, closes the cone seen from behind
    glRotated(180.0, 1.0, 0.0, 0.0);
    gluDisk(quadric, 0.0, arrowHeadRadius, arrowHeadSlices, 1);
    glPopMatrix();
}

int drawDisplacementArrows(const std::vector<double>& displacement) {
    const double largest = largestDisplacement(displacement);
    if (!(largest > 0.0)) return 0;
    const int atoms = static_cast<int>(displacement.size() / 3) < molecule.atomCount
                          ? static_cast<int>(displacement.size() / 3)
                          : molecule.atomCount;
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric) return 0;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, arrowColour);
    int drawn = 0;
    for (int i = 0; i < atoms; ++i) {
        const Atom& atom = molecule.atoms[i];
        if (!hasFinitePosition(atom)) continue;
        const size_t k = 3 * static_cast<size_t>(i);
        const double dx = displacement[k], dy = displacement[k + 1], dz = displacement[k + 2];
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!std::isfinite(length) || length < arrowSmallestShare * largest) continue;
        const double ux = dx / length, uy = dy / length, uz = dz / length;
        const double radius = 0.5 * elementStyle(atom.atomicNumber).radius;  // Å, as the sphere is drawn
        const double beyond = arrowLength * length / largest;                  // Å past the surface
        const double shaft = beyond > arrowHeadLength ? beyond - arrowHeadLength : 0.0;
        glDisable(GL_LIGHTING);
        glColor3f(arrowColour[0], arrowColour[1], arrowColour[2]);
        glLineWidth(2.0f);
        glBegin(GL_LINES);
        glVertex3d(atom.x + radius * ux, atom.y + radius * uy, atom.z + radius * uz);
        glVertex3d(atom.x + (radius + beyond) * ux, atom.y + (radius + beyond) * uy, atom.z + (radius + beyond) * uz);
        glEnd();
        glEnable(GL_LIGHTING);
        drawHead(quadric, atom.x + (radius + shaft) * ux, atom.y + (radius + shaft) * uy, atom.z + (radius + shaft) * uz,
                 ux, uy, uz);
        ++drawn;
    }
    glPopAttrib();
    gluDeleteQuadric(quadric);
    return drawn;
}
