// Drawing one whole frame, and fitting the viewport to the window.
#include "render/frame.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include "render/moleculepass.h"
#include "render/overlay.h"
#include "render/referencebonds.h"

void reshapeWindow(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
}

// The molecule, a reference compared with it, what the window draws over
// them, then the swap; the picture without a display draws the molecule pass alone.
void displayFrame() {
    frameStarting();
    drawMoleculePass(windowWidth, windowHeight);
    drawReferenceBonds();
    moleculeDrawn();
    drawOverlays();
    glFlush();
    glutSwapBuffers();
}
