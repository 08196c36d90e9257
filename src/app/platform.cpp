// The platform layer: what X11 under freeglut needs beyond GLUT itself.
#include "app/platform.h"

#include <GL/freeglut.h>

int initWindowSystem(int) { return 0; }

void keepMainLoopOnClose() {
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
}

// glutLeaveMainLoop only marks the loop to stop: the event being handled ends
// first, as a close request posted to the window would.
void postCloseRequest(int) { glutLeaveMainLoop(); }
