// Recording definitions of the GLUT entry points the program uses.
#include <GL/freeglut.h>

#include "recorder.h"

extern "C" {
void glutPostRedisplay() { recordCall("glutPostRedisplay", {}); }
void glutSwapBuffers() { recordCall("glutSwapBuffers", {}); }
void glutLeaveMainLoop() { recordCall("glutLeaveMainLoop", {}); }
int glutGetWindow() {
    recordCall("glutGetWindow", {});
    return 1;
}
}
