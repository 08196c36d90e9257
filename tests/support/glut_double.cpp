// Recording definitions of the GLUT entry points the program uses, and of the
// few GLX and Xlib ones its platform layer calls (no display: they do nothing).
#include <string>
#include <vector>

#include "recorder.h"

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
// Last: it defines min and max as macros.
#include <X11/Xlibint.h>

// What the program handed to GLUT, for tests to inspect and call.
std::string createdWindowTitle;
std::vector<std::string> menuEntryLabels;  // glutAddMenuEntry and glutAddSubMenu, in order
void (*menuCallbacks[8])(int) = {};        // by menu identifier - 1; identifiers run 1 to 8 in turn
void (*reshapeCallback)(int, int) = nullptr;
void (*displayCallback)() = nullptr;
void (*specialCallback)(int, int, int) = nullptr;
void (*keyboardCallback)(unsigned char, int, int) = nullptr;
void (*visibilityCallback)(int) = nullptr;
void (*mouseCallback)(int, int, int, int) = nullptr;
void (*motionCallback)(int, int) = nullptr;
int glutModifierState = 0;  // what glutGetModifiers answers

namespace {
int menuCount = 0;
}

extern "C" {
void glutPostRedisplay() { recordCall("glutPostRedisplay", {}); }
void glutSwapBuffers() { recordCall("glutSwapBuffers", {}); }
void glutLeaveMainLoop() { recordCall("glutLeaveMainLoop", {}); }
int glutGetWindow() {
    recordCall("glutGetWindow", {});
    return 1;
}

void glutInit(int* argc, char**) { recordCall("glutInit", {double(*argc)}); }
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
int glutCreateMenu(void (*f)(int)) {
    int menu = menuCount % 8 + 1;
    ++menuCount;
    menuCallbacks[menu - 1] = f;
    recordCall("glutCreateMenu", {double(menu)});
    return menu;
}
void glutAddMenuEntry(const char* label, int value) {
    recordCall("glutAddMenuEntry", {double(value)});
    menuEntryLabels.push_back(label);
}
void glutAddSubMenu(const char* label, int menu) {
    recordCall("glutAddSubMenu", {double(menu)});
    menuEntryLabels.push_back(label);
}
void glutMenuStateFunc(void (*)(int)) { recordCall("glutMenuStateFunc", {}); }
void glutTimerFunc(unsigned int milliseconds, void (*)(int), int) {
    recordCall("glutTimerFunc", {double(milliseconds)});
}
void glutAttachMenu(int button) { recordCall("glutAttachMenu", {double(button)}); }
void glutDetachMenu(int button) { recordCall("glutDetachMenu", {double(button)}); }
void glutSetMenu(int menu) { recordCall("glutSetMenu", {double(menu)}); }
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
Bool (*XESetWireToEvent(Display*, int, Bool (*)(Display*, XEvent*, xEvent*)))(Display*, XEvent*, xEvent*) {
    return nullptr;
}
Bool (*XESetWireToEventCookie(Display*, int, Bool (*)(Display*, XGenericEventCookie*, xEvent*)))(
    Display*, XGenericEventCookie*, xEvent*) {
    return nullptr;
}
int XClearArea(Display*, Window, int, int, unsigned int, unsigned int, Bool) { return 0; }
int XFlush(Display*) { return 0; }
Bool XQueryExtension(Display*, const char*, int*, int*, int*) { return False; }
}

// Bitmap text: the font, by its address as freeglut names it, and each character.
extern "C" {
void* glutBitmapHelvetica12 = nullptr;
void glutBitmapCharacter(void* font, int character) {
    recordCall("glutBitmapCharacter", {font == GLUT_BITMAP_HELVETICA_12 ? 12.0 : 0.0, double(character)});
}
}
