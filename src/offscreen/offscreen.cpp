// The window's start-up picture drawn into memory by OSMesa.
#include "offscreen/offscreen.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <cstddef>

#include "model/elements.h"
#include "model/molecule.h"
#include "render/bitmapfont.h"
#include "render/drawscale.h"
#include "render/frame.h"
#include "render/labelpass.h"
#include "render/labels.h"
#include "render/lighting.h"
#include "render/marks.h"
#include "render/moleculepass.h"
#include "view/orientation.h"
#include "view/pan.h"

constexpr int depthBits = 24;  // as GLUT_DEPTH gives the window

// The context and the colour buffer it draws into, kept to the end of the run.
static OSMesaContext context = nullptr;
static std::vector<unsigned char> colourBuffer;  // 8-bit RGBA, bottom row first

bool openOffscreenContext(int width, int height, std::string* reason) {
    context = OSMesaCreateContextExt(OSMESA_RGBA, depthBits, 0, 0, nullptr);
    if (context == nullptr) {
        *reason = "OSMesa gave no context";
        return false;
    }
    colourBuffer.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    if (!OSMesaMakeCurrent(context, colourBuffer.data(), GL_UNSIGNED_BYTE, width, height)) {
        *reason = "OSMesa gave no buffer of " + std::to_string(width) + "x" + std::to_string(height) + " pixels";
        return false;
    }
    return true;
}

void closeOffscreenContext() {
    if (context != nullptr) OSMesaDestroyContext(context);
    context = nullptr;
    colourBuffer.clear();
    colourBuffer.shrink_to_fit();
}

// The window's order: the scene once, the viewport from the reshape, then the frame.
void drawOffscreenPicture(int width, int height, bool labels, std::vector<unsigned char>* rows) {
    initScene();
    glViewport(0, 0, width, height);
    drawMoleculePass(width, height);
    if (labels) {
        // The labels place themselves by the window's size, as in the window.
        windowWidth = width;
        windowHeight = height;
        const LabelFont font = {drawBitmapText, bitmapTextWidth};
        drawLabelPass(labelsSymbols, font);
    }
    glFinish();
    rows->resize(std::size_t(width) * std::size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows->data());
}

// The marks in the overlays' pixel projection, y down, as the window draws them.
static void drawMarks(int width, int height, const int* atoms, int count) {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    drawAtomMarks(atoms, count);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void drawOffscreenView(const ViewState& view, int scale, std::vector<unsigned char>* rows) {
    const int width = scale * view.width, height = scale * view.height;
    std::copy(view.orientation, view.orientation + 16, orientationMatrix);
    viewExtent = view.extent;
    panX = view.panX;
    panY = view.panY;
    centreAtom = view.centreAtom;
    wholeTableStyles = view.wholeTable;
    drawScale = scale;
    // the camera, the labels and the marks place themselves by the picture's size
    windowWidth = width;
    windowHeight = height;
    initScene();
    glViewport(0, 0, width, height);
    drawMoleculePass(width, height);
    const bool withheld = (view.labelMode == labelsSymbols || view.labelMode == labelsNumbered) &&
                          molecule.atomCount > maxLabelledAtoms;
    if (view.labelMode != labelsNone && !withheld) {
        const LabelFont font = scale == 2 ? LabelFont{drawDoubledBitmapText, doubledBitmapTextWidth}
                                          : LabelFont{drawBitmapText, bitmapTextWidth};
        drawLabelPass(view.labelMode, font, view.selected, view.selectedCount);
    }
    drawMarks(width, height, view.selected, view.selectedCount);
    glFinish();
    rows->resize(std::size_t(width) * std::size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows->data());
}
