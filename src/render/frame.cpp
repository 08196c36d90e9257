// Drawing one whole frame, and fitting the viewport to the window.
#include "render/frame.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include "render/moleculepass.h"
#include "render/overlay.h"

// Written only by reshapeWindow, read only by displayFrame.
int windowWidth = 0;   // pixels
int windowHeight = 0;  // pixels

void reshapeWindow(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
}

// The molecule, what the window draws over it, then the swap; the picture
// without a display draws the molecule pass alone.
void displayFrame() {
    frameStarting();
    drawMoleculePass(windowWidth, windowHeight);
    moleculeDrawn();
    drawOverlays();
    frameDrawn();
    glFlush();
    glutSwapBuffers();
}
