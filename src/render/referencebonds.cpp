// The reference geometry's bonds as thin grey lines over the molecule.
#include "render/referencebonds.h"

#include <GL/gl.h>

void drawReferenceBonds() {
    ReferenceShape shape;
    if (!shownReference(&shape) || shape.bondCount <= 0) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glLineWidth(referenceLineWidth);
    glColor3f(referenceColour[0], referenceColour[1], referenceColour[2]);
    glBegin(GL_LINES);
    for (int i = 0; i < shape.bondCount; ++i) {
        const Bond& bond = shape.bonds[i];
        if (bond.first < 1 || bond.first > shape.atomCount || bond.second < 1 || bond.second > shape.atomCount)
            continue;
        const Atom& a = shape.atoms[bond.first - 1];
        const Atom& b = shape.atoms[bond.second - 1];
        if (!hasFinitePosition(a) || !hasFinitePosition(b)) continue;
        glVertex3d(a.x, a.y, a.z);
        glVertex3d(b.x, b.y, b.z);
    }
    glEnd();
    glPopAttrib();
}
