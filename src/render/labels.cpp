// The atoms' labels: what they show, the key that steps it, and the window's
// font for them, GLUT's bitmap text.
#include "render/labels.h"

#include <GL/freeglut.h>

#include "model/molecule.h"
#include "render/labelpass.h"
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

static int glutTextWidth(const char* text) {
    int width = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        width += glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, *c);
    return width;
}

static void glutText(const char* text) {
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, *c);
}

static const LabelFont glutFont = {glutText, glutTextWidth};

void drawAtomLabels() {
    if (labelMode == labelsNone || labelsWithheld()) return;
    drawLabelPass(labelMode, glutFont, selectedAtoms, selectedAtomCount);
}
