// Recording definitions of the GLUT entry points the program uses, and of the
// few GLX and Xlib ones its icon calls (no display: they do nothing).
#include <string>
#include <vector>

#include "recorder.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

// What the program handed to GLUT, for tests to inspect and call.
std::string createdWindowTitle;
std::vector<std::string> glutInitArguments;  // what glutInit was handed
void (*reshapeCallback)(int, int) = nullptr;
void (*displayCallback)() = nullptr;
void (*specialCallback)(int, int, int) = nullptr;
void (*keyboardCallback)(unsigned char, int, int) = nullptr;
void (*visibilityCallback)(int) = nullptr;
void (*mouseCallback)(int, int, int, int) = nullptr;
void (*motionCallback)(int, int) = nullptr;
void (*passiveMotionCallback)(int, int) = nullptr;
int glutModifierState = 0;  // what glutGetModifiers answers
void (*timerCallback)(int) = nullptr;  // the last one-shot timer armed, for a test to fire
int timerValue = 0;
void (*lastTimerCallback)(int) = nullptr;
int lastTimerValue = 0;

extern "C" {
void glutPostRedisplay() { recordCall("glutPostRedisplay", {}); }
void glutSwapBuffers() { recordCall("glutSwapBuffers", {}); }
void glutLeaveMainLoop() { recordCall("glutLeaveMainLoop", {}); }
int glutGetWindow() {
    recordCall("glutGetWindow", {});
    return 1;
}

void glutInit(int* argc, char** argv) {
    recordCall("glutInit", {double(*argc)});
    glutInitArguments.assign(argv, argv + *argc);
}
void glutSetOption(GLenum option, int value) { recordCall("glutSetOption", {double(option), double(value)}); }
void glutInitDisplayMode(unsigned int mode) { recordCall("glutInitDisplayMode", {double(mode)}); }
void glutInitWindowSize(int width, int height) { recordCall("glutInitWindowSize", {double(width), double(height)}); }
void glutInitWindowPosition(int x, int y) { recordCall("glutInitWindowPosition", {double(x), double(y)}); }
int glutCreateWindow(const char* title) {
    recordCall("glutCreateWindow", {});
    createdWindowTitle = title;
    return 1;
}
void glutReshapeFunc(void (*f)(int, int)) {
    recordCall("glutReshapeFunc", {});
    reshapeCallback = f;
}
void glutDisplayFunc(void (*f)()) {
    recordCall("glutDisplayFunc", {});
    displayCallback = f;
}
void glutSpecialFunc(void (*f)(int, int, int)) {
    recordCall("glutSpecialFunc", {});
    specialCallback = f;
}
void glutKeyboardFunc(void (*f)(unsigned char, int, int)) {
    recordCall("glutKeyboardFunc", {});
    keyboardCallback = f;
}
void glutVisibilityFunc(void (*f)(int)) {
    recordCall("glutVisibilityFunc", {});
    visibilityCallback = f;
}
void glutMouseFunc(void (*f)(int, int, int, int)) {
    recordCall("glutMouseFunc", {});
    mouseCallback = f;
}
void glutMotionFunc(void (*f)(int, int)) {
    recordCall("glutMotionFunc", {});
    motionCallback = f;
}
void glutTimerFunc(unsigned int milliseconds, void (*f)(int), int value) {
    recordCall("glutTimerFunc", {double(milliseconds)});
    timerCallback = f;
    timerValue = value;
    lastTimerCallback = f;
    lastTimerValue = value;
}
int glutGetModifiers() { return glutModifierState; }
void glutMainLoop() { recordCall("glutMainLoop", {}); }

Display* glXGetCurrentDisplay() {
    recordCall("glXGetCurrentDisplay", {});
    return nullptr;
}
GLXDrawable glXGetCurrentDrawable() {
    recordCall("glXGetCurrentDrawable", {});
    return 0;
}
Atom XInternAtom(Display*, const char*, Bool) { return 0; }
int XChangeProperty(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) { return 0; }

// The bitmap font: every character 7 pixels wide, so that text widths are easy to state.
int glutBitmapWidth(void*, int) { return 7; }
void glutPassiveMotionFunc(void (*f)(int, int)) {
    recordCall("glutPassiveMotionFunc", {});
    passiveMotionCallback = f;
}
}

// Bitmap text: each character is recorded with 12 for HELVETICA_12, 0 for another font.
void* glutBitmapHelvetica12 = nullptr;
extern "C" void glutBitmapCharacter(void* font, int character) {
    recordCall("glutBitmapCharacter", {font == GLUT_BITMAP_HELVETICA_12 ? 12.0 : 0.0, double(character)});
}

// The screen's size, which the refusal dialog is centred on: none without a
// display. The time runs on by glutElapsedStep at each look, so clicks of
// tests that do not set it are never a double click.
int glutElapsedTime = 0;     // milliseconds
int glutElapsedStep = 1000;  // milliseconds
extern "C" int glutGet(GLenum what) {
    if (what != GLUT_ELAPSED_TIME) return 0;
    const int now = glutElapsedTime;
    glutElapsedTime += glutElapsedStep;
    return now;
}
