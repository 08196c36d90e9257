// The atoms' labels, drawn as bitmap text at the atoms' centres.
#include "render/labels.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include "model/molecule.h"
#include "render/labelpass.h"

// What the labels show; none at start.
int labelMode = labelsNone;

void cycleLabels() {
    labelMode = (labelMode + 1) % 3;
    glutPostRedisplay();
}

bool labelsWithheld() { return labelMode != labelsNone && molecule.atomCount > maxLabelledAtoms; }

static void drawText(const char* text) {
    for (const char* c = text; *c; ++c) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, *c);
}

void drawAtomLabels() {
    if (labelMode == labelsNone || labelsWithheld()) return;
    drawLabelPass(labelMode, drawText);
}
