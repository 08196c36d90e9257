// The 2D layers over the molecule, in window pixels from the top-left corner.
#include "render/overlay.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include "render/frame.h"
#include "render/labels.h"
#include "render/marks.h"
#include "render/menus.h"
#include "render/measureplot.h"
#include "render/modepanel.h"
#include "render/plot.h"
#include "render/spectrum.h"
#include "view/selection.h"

static const float white[3] = {1.0f, 1.0f, 1.0f};

void drawOverlayTextIn(int x, int y, const char* text, const float colour[3]) {
    if (!text || !*text) return;
    // the raster position takes the colour set before it
    glColor3f(colour[0], colour[1], colour[2]);
    glRasterPos2i(x, y);
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c != '~') glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, *c);
}

void drawOverlayText(int x, int y, const char* text) { drawOverlayTextIn(x, y, text, white); }

void drawOverlayBox(int x, int y, int width, int height, const float colour[3]) {
    if (width <= 0 || height <= 0) return;
    glColor3f(colour[0], colour[1], colour[2]);
    glRecti(x, y, x + width, y + height);
}

void drawOverlays() {
    if (windowWidth <= 0 || windowHeight <= 0) return;
    // the labels go where the molecule's own matrices put its atoms
    drawAtomLabels();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    // Whatever the molecule's pass left on: a colour must not reach the
    // material, and the y-flipped projection turns the boxes' faces round.
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // y grows downwards, as in the pointer's coordinates
    glOrtho(0.0, windowWidth, windowHeight, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // the layers, bottom to top
    drawSelectionMarks();
    drawEnergyPlot();
    drawMeasurePlot();
    drawSpectrum();
    drawModePanel();
    drawOverlayText(captionX, captionY, shownCaption());
    // the mode's line, when shown, comes under the caption: the lines below it move down
    const int shift = modeCaptionShift();
    const char* measurement = measurementCaption();
    drawOverlayText(measurementLineX, measurementLineY + shift, measurement);
    drawOverlayText(captionX, (*measurement ? measurementLineY + comparisonLineStep : measurementLineY) + shift,
                    shownComparison());
    drawMenuBar();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
