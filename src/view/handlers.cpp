// Keyboard, mouse and visibility handlers that turn and zoom the view.
//   Left, Right arrow   turn about the y axis by +2, -2 degrees
//   Up, Down arrow      turn about the x axis by +2, -2 degrees
//   z, x                turn about the z axis by +2, -2 degrees
//   q, w                view extent divided, multiplied by 1.2: camera nearer, farther;
//                       no step past 1e30 times, or below 1e-30 times, the computed extent
//   r                   the start-up view: no turn, the computed extent (only plain r,
//                       without Ctrl or Alt)
//   l                   atom labels: none, symbols, symbols with numbers, none
//   p                   save the window's picture as a PNG file
//   Esc                 end the process at once, status 0
//   left or right drag  1 degree per pixel: about y by the x movement, then about x by the y movement;
//                       the button that started it owns it, other buttons meanwhile do nothing
//   left click          press and release without motion: handed to the scene
//   wheel away, towards as q, w
//   window shown        redraw
// Every other key and button is ignored and asks for no redraw.
#include "view/handlers.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/geometries.h"
#include "app/picture.h"
#include "model/molecule.h"
#include "render/labels.h"
#include "view/clicks.h"
#include "view/orientation.h"

constexpr unsigned char escapeKey = 27;

// The drag, seen by no other module; cancelDrag ends it for the menu bar.
int dragState = 0;                  // 0 idle, 1 pressed, 2 dragging
int dragButton = GLUT_RIGHT_BUTTON;  // the button that started it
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

static void resetView() {
    resetOrientation();
    viewExtent = computedViewExtent;
    glutPostRedisplay();
}

void onSpecialKey(int key, int, int) {
    if (onGeometryKey(key)) return;
    switch (key) {
        case GLUT_KEY_LEFT: turnAndRedraw(0, 1, 0, keyTurnStep); break;
        case GLUT_KEY_RIGHT: turnAndRedraw(0, 1, 0, -keyTurnStep); break;
        case GLUT_KEY_UP: turnAndRedraw(1, 0, 0, keyTurnStep); break;
        case GLUT_KEY_DOWN: turnAndRedraw(1, 0, 0, -keyTurnStep); break;
        default: break;
    }
}

// z, x, q, w and Esc act with any modifier held, as they always have; every
// letter key beyond them acts only when typed plainly, in lower case.
static bool actsWithModifiers(unsigned char key) {
    return key == 'z' || key == 'x' || key == 'q' || key == 'w' || key == escapeKey;
}

void onKey(unsigned char key, int, int) {
    if (!actsWithModifiers(key) && (glutGetModifiers() & (GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT))) return;
    runKey(key);
}

void runKey(unsigned char key) {
    switch (key) {
        case 'z': turnAndRedraw(0, 0, 1, keyTurnStep); break;
        case 'x': turnAndRedraw(0, 0, 1, -keyTurnStep); break;
        case 'q': zoomAndRedraw(false); break;
        case 'w': zoomAndRedraw(true); break;
        case 'r': resetView(); break;
        case 'l': cycleLabels(); break;
        case 'p': savePicture(); break;
        case escapeKey: std::exit(0);
        default: break;
    }
}

// The left and the right button drag alike. The button handler never takes a
// position, so the first motion after a press cannot jump by the distance
// moved meanwhile; a left release with no motion since its press is a click.
void onMouseButton(int button, int state, int x, int y) {
    if (button == wheelAway || button == wheelTowards) {
        if (state == GLUT_DOWN) zoomAndRedraw(button == wheelTowards);
        return;
    }
    if (button != GLUT_LEFT_BUTTON && button != GLUT_RIGHT_BUTTON) return;
    if (dragState != 0 && button != dragButton) return;  // the drag is the other button's
    if (state == GLUT_DOWN) {
        dragState = 1;
        dragButton = button;
        return;
    }
    const bool click = dragState == 1 && button == GLUT_LEFT_BUTTON;
    dragState = 0;
    if (click) onSceneClick(x, y);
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

void cancelDrag() { dragState = 0; }
