// Recording definitions of the GL and GLU entry points the renderer uses.
#include <GL/gl.h>
#include <GL/glu.h>

#include "recorder.h"

namespace {
int valueCount(GLenum pname) {
    switch (pname) {
        case GL_SHININESS:
        case GL_SPOT_EXPONENT:
        case GL_SPOT_CUTOFF:
        case GL_CONSTANT_ATTENUATION:
        case GL_LINEAR_ATTENUATION:
        case GL_QUADRATIC_ATTENUATION:
            return 1;
        case GL_SPOT_DIRECTION:
            return 3;
        default:
            return 4;
    }
}
std::vector<double> withValues(std::vector<double> head, const GLfloat* p, int n) {
    for (int i = 0; i < n; ++i) head.push_back(p[i]);
    return head;
}
int quadricObject;  // what gluNewQuadric hands out
}  // namespace

extern "C" {
void glBegin(GLenum mode) { recordCall("glBegin", {double(mode)}); }
void glEnd() { recordCall("glEnd", {}); }
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) { recordCall("glNormal3d", {x, y, z}); }
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { recordCall("glVertex3d", {x, y, z}); }
void glPushMatrix() { recordCall("glPushMatrix", {}); }
void glPopMatrix() { recordCall("glPopMatrix", {}); }
void glTranslated(GLdouble x, GLdouble y, GLdouble z) { recordCall("glTranslated", {x, y, z}); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { recordCall("glTranslatef", {x, y, z}); }
void glRotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) { recordCall("glRotatef", {a, x, y, z}); }
void glRotated(GLdouble a, GLdouble x, GLdouble y, GLdouble z) { recordCall("glRotated", {a, x, y, z}); }
void glMatrixMode(GLenum mode) { recordCall("glMatrixMode", {double(mode)}); }
void glLoadIdentity() { recordCall("glLoadIdentity", {}); }
void glMultMatrixd(const GLdouble* m) {
    std::vector<double> a(m, m + 16);
    recordCall("glMultMatrixd", a);
}
void glMultMatrixf(const GLfloat* m) { recordCall("glMultMatrixf", withValues({}, m, 16)); }
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    recordCall("glMaterialfv", withValues({double(face), double(pname)}, params, valueCount(pname)));
}
void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    recordCall("glMaterialf", {double(face), double(pname), param});
}
void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    recordCall("glLightfv", withValues({double(light), double(pname)}, params, valueCount(pname)));
}
void glLightModelfv(GLenum pname, const GLfloat* params) {
    recordCall("glLightModelfv", withValues({double(pname)}, params, 4));
}
void glEnable(GLenum cap) { recordCall("glEnable", {double(cap)}); }
void glDisable(GLenum cap) { recordCall("glDisable", {double(cap)}); }
void glDepthFunc(GLenum func) { recordCall("glDepthFunc", {double(func)}); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    recordCall("glClearColor", {r, g, b, a});
}
void glClear(GLbitfield mask) { recordCall("glClear", {double(mask)}); }
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    recordCall("glViewport", {double(x), double(y), double(w), double(h)});
}
void glFlush() { recordCall("glFlush", {}); }
void glFinish() { recordCall("glFinish", {}); }

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    recordCall("gluPerspective", {fovy, aspect, zNear, zFar});
}
GLUquadric* gluNewQuadric() {
    recordCall("gluNewQuadric", {});
    return failNewQuadric ? nullptr : reinterpret_cast<GLUquadric*>(&quadricObject);
}
void gluDeleteQuadric(GLUquadric*) { recordCall("gluDeleteQuadric", {}); }
void gluCylinder(GLUquadric*, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks) {
    recordCall("gluCylinder", {base, top, height, double(slices), double(stacks)});
}
}

// The caption over the frame: a colour, a raster position, bitmap text.
extern "C" {
void glColor3f(GLfloat red, GLfloat green, GLfloat blue) { recordCall("glColor3f", {red, green, blue}); }
void glRasterPos2d(GLdouble x, GLdouble y) { recordCall("glRasterPos2d", {x, y}); }
}
