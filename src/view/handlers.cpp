// Keyboard, mouse and visibility handlers that turn and zoom the view.
//   Left, Right arrow   turn about the y axis by +2, -2 degrees
//   Up, Down arrow      turn about the x axis by +2, -2 degrees
//   z, x                turn about the z axis by +2, -2 degrees
//   q, w                view extent divided, multiplied by 1.2: camera nearer, farther;
//                       no step past 1e30 times, or below 1e-30 times, the computed extent
//   r                   the start-up view: no turn, the computed extent, no pan, the
//                       centroid the centre (only plain r, without Ctrl or Alt)
//   l                   atom labels: none, symbols, symbols with numbers, none
//   k                   element styles: the classic ones, elements 19 and up alike,
//                       or every element told apart; the classic ones at start
//   p                   save the molecule as a PNG picture, twice the window's size
//   f                   follow the file as it grows: on, off
//   e                   show or hide the energy plot across the bottom of the window
//   g                   a scan: its points or every geometry, in turn
//   Esc                 end the process at once, status 0
//   left or right drag  1 degree per pixel: about y by the x movement, then about x by the y movement;
//                       the button that started it owns it, other buttons meanwhile do nothing
//   middle drag, or left drag begun with Shift
//                       move the molecule across the screen with the pointer, as much as the
//                       pointer moves at the depth of the centre of turning
//   left click          press and release without motion, Shift or not: handed to the scene
//                       (two on one atom make it the centre of turning and zooming)
//   wheel away, towards as q, w; over the mode panel it scrolls the panel's lines
//   window shown        redraw
// Every other key and button is ignored and asks for no redraw. The key table
// (view/keys.h) binds each key to its action.
#include "view/handlers.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "model/elements.h"
#include "model/molecule.h"
#include "render/modepanel.h"
#include "view/clicks.h"
#include "view/keys.h"
#include "view/orientation.h"
#include "view/pan.h"

// The drag, seen by no other module; cancelDrag ends it for the menu bar.
int dragState = 0;                  // 0 idle, 1 pressed, 2 dragging
int dragButton = GLUT_RIGHT_BUTTON;  // the button that started it
bool dragPans = false;               // moving rather than turning, as the press decided
int lastPointerX = 0;               // pixels from the left edge
int lastPointerY = 0;               // pixels from the top edge

static void turnAndRedraw(int axisX, int axisY, int axisZ, double degrees) {
    rotateOrientation(axisX, axisY, axisZ, degrees, orientationMatrix);
    glutPostRedisplay();
}

// Scales the view extent by one step, unless that would leave the zoom's range;
// nearer divides by zoomFactor rather than multiplying by its inverse, so
// that q and w undo each other to the last bit.
static void zoomAndRedraw(bool farther) {
    const double zoomed = farther ? viewExtent * zoomFactor : viewExtent / zoomFactor;
    if (zoomed > computedViewExtent * zoomLimit || zoomed < computedViewExtent / zoomLimit) return;
    viewExtent = zoomed;
    glutPostRedisplay();
}

void turnPlusY() { turnAndRedraw(0, 1, 0, keyTurnStep); }
void turnMinusY() { turnAndRedraw(0, 1, 0, -keyTurnStep); }
void turnPlusX() { turnAndRedraw(1, 0, 0, keyTurnStep); }
void turnMinusX() { turnAndRedraw(1, 0, 0, -keyTurnStep); }
void turnPlusZ() { turnAndRedraw(0, 0, 1, keyTurnStep); }
void turnMinusZ() { turnAndRedraw(0, 0, 1, -keyTurnStep); }
void zoomNearer() { zoomAndRedraw(false); }
void zoomFarther() { zoomAndRedraw(true); }

void resetView() {
    resetOrientation();
    resetPan();
    viewExtent = computedViewExtent;
    glutPostRedisplay();
}

void switchElementStyles() {
    wholeTableStyles = !wholeTableStyles;
    glutPostRedisplay();
}

void quitAtOnce() { std::exit(0); }

// The key table says which key does what, and with which modifiers.
void onSpecialKey(int key, int, int) {
    if (void (*action)() = keyAction(true, key, glutGetModifiers())) action();
}

void onKey(unsigned char key, int, int) {
    if (void (*action)() = keyAction(false, key, glutGetModifiers())) action();
}

void runKey(unsigned char key) {
    if (void (*action)() = keyActionAlways(false, key)) action();
}

// The left and the right button turn alike, the middle one and a left press
// with Shift move; Shift counts only at the press. The button handler never
// takes a position, so the first motion after a press cannot jump by the
// distance moved meanwhile; a left release with no motion since its press is a click.
void onMouseButton(int button, int state, int x, int y) {
    if (button == wheelAway || button == wheelTowards) {
        // over the mode panel the wheel scrolls its lines instead
        if (state == GLUT_DOWN && !scrollModePanel(x, y, button == wheelTowards)) zoomAndRedraw(button == wheelTowards);
        return;
    }
    if (button != GLUT_LEFT_BUTTON && button != GLUT_MIDDLE_BUTTON && button != GLUT_RIGHT_BUTTON) return;
    if (dragState != 0 && button != dragButton) return;  // the drag is the other button's
    if (state == GLUT_DOWN) {
        dragState = 1;
        dragButton = button;
        const int held = glutGetModifiers();  // -1 outside an input callback
        dragPans = button == GLUT_MIDDLE_BUTTON || (button == GLUT_LEFT_BUTTON && held > 0 && (held & GLUT_ACTIVE_SHIFT));
        return;
    }
    const bool click = dragState == 1 && button == GLUT_LEFT_BUTTON;
    dragState = 0;
    if (click) onSceneClick(x, y);
}

void onMouseDrag(int x, int y) {
    if (dragState == 0) return;
    if (dragState == 2 && dragPans) {
        if (panByPixels(x - lastPointerX, y - lastPointerY)) glutPostRedisplay();
    } else if (dragState == 2) {
        rotateOrientation(0, 1, 0, double(lastPointerX - x) * dragTurnStep, orientationMatrix);
        rotateOrientation(1, 0, 0, double(y - lastPointerY) * dragTurnStep, orientationMatrix);
        glutPostRedisplay();
    } else {
        dragState = 2;
    }
    lastPointerX = x;
    lastPointerY = y;
}

void onVisibility(int state) {
    if (state == GLUT_VISIBLE) glutPostRedisplay();
}

void cancelDrag() { dragState = 0; }
