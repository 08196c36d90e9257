// Keyboard, mouse and visibility handlers that turn and zoom the view.
//   Left, Right arrow   turn about the y axis by +2, -2 degrees
//   Up, Down arrow      turn about the x axis by +2, -2 degrees
//   z, x                turn about the z axis by +2, -2 degrees
//   q, w                view extent divided, multiplied by 1.2: camera nearer, farther
//   Esc                 end the process at once, status 0
//   right-button drag   1 degree per pixel: about y by the x movement, then about x by the y movement
//   window shown        redraw
// Every other key and button is ignored and asks for no redraw.
#include "view/handlers.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "app/geometries.h"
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

void onKey(unsigned char key, int, int) {
    switch (key) {
        case 'z': turnAndRedraw(0, 0, 1, keyTurnStep); break;
        case 'x': turnAndRedraw(0, 0, 1, -keyTurnStep); break;
        case 'q':
            viewExtent /= zoomFactor;
            glutPostRedisplay();
            break;
        case 'w':
            viewExtent *= zoomFactor;
            glutPostRedisplay();
            break;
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
