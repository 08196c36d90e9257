// Keyboard, mouse and visibility handlers that turn and zoom the view.
//   Left, Right arrow   turn about the y axis by +2, -2 degrees
//   Up, Down arrow      turn about the x axis by +2, -2 degrees
//   z, x                turn about the z axis by +2, -2 degrees
//   q, w                view extent divided, multiplied by 1.2: camera nearer, farther;
//                       no step past 1e30 times, or below 1e-30 times, the computed extent
//   Esc                 end the process at once, status 0
//   right-button drag   1 degree per pixel: about y by the x movement, then about x by the y movement
//   window shown        redraw
// Every other key and button is ignored and asks for no redraw.
#include "view/handlers.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "model/molecule.h"
#include "view/orientation.h"

constexpr unsigned char escapeKey = 27;

// The right-button drag, seen by no other module.
int dragState = 0;     // 0 idle, 1 pressed, 2 dragging
int lastPointerX = 0;  // pixels from the left edge
int lastPointerY = 0;  // pixels from the top edge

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

void onSpecialKey(int key, int, int) {
    switch (key) {
        case GLUT_KEY_LEFT: turnAndRedraw(0, 1, 0, keyTurnStep); break;
        case GLUT_KEY_RIGHT: turnAndRedraw(0, 1, 0, -keyTurnStep); break;
        case GLUT_KEY_UP: turnAndRedraw(1, 0, 0, keyTurnStep); break;
        case GLUT_KEY_DOWN: turnAndRedraw(1, 0, 0, -keyTurnStep); break;
        default: break;
    }
}

void onKey(unsigned char key, int, int) {
    switch (key) {
        case 'z': turnAndRedraw(0, 0, 1, keyTurnStep); break;
        case 'x': turnAndRedraw(0, 0, 1, -keyTurnStep); break;
        case 'q': zoomAndRedraw(false); break;
        case 'w': zoomAndRedraw(true); break;
        case escapeKey: std::exit(0);
        default: break;
    }
}

// Only the right button drags; the button handler never takes a position, so
// the first motion after a press cannot jump by the distance moved meanwhile.
void onMouseButton(int button, int state, int, int) {
    if (button != GLUT_RIGHT_BUTTON) return;
    dragState = state == GLUT_DOWN ? 1 : 0;
}

void onMouseDrag(int x, int y) {
    if (dragState == 0) return;
    if (dragState == 2) {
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
