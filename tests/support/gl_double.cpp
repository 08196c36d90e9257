// Recording definitions of the GL and GLU entry points the renderer uses.
#include <GL/gl.h>
#include <GL/glu.h>

#include "recorder.h"

namespace {
// Stands in for GL and GLU without drawing anything: each entry point turns its arguments into
// doubles and hands them to recordCall, so a test reads the calls and their order from the shared
// log. Values behind a pointer are copied during the call, and valueCount says how many floats a
// pname has there. No matrix, attribute or list state is tracked; a push and its pop are just two
// entries. Only gluNewQuadric, glGenLists and glReadPixels also answer the caller.
int valueCount(GLenum pname) {
    switch (pname) {
        // A single float lies behind the pointer for these, and reading the default four would run
        // past the caller's variable.
        case GL_SHININESS:
        case GL_SPOT_EXPONENT:
        case GL_SPOT_CUTOFF:
        case GL_CONSTANT_ATTENUATION:
        case GL_LINEAR_ATTENUATION:
        case GL_QUADRATIC_ATTENUATION:
            return 1;
        // A direction is x, y, z without a w, unlike GL_POSITION, which takes the default four.
        case GL_SPOT_DIRECTION:
            return 3;
        default:
            return 4;
    }
}
// Takes head by value and appends to that copy, so the log holds the scalars first and the
// pointed-to values after them. GL_SPOT_DIRECTION through glLightfv gives five: light, pname, x,
// y, z.
std::vector<double> withValues(std::vector<double> head, const GLfloat* p, int n) {
    for (int i = 0; i < n; ++i) head.push_back(p[i]);
    return head;
}
// Only its address matters, as a non-null handle; nothing here reads through the pointer.
int quadricObject;  // what gluNewQuadric hands out
}  // namespace

extern "C" {
// A braced list refuses an implicit integer to double conversion as narrowing, hence the
// double(...) around integer arguments here and below; GLfloat widens without a cast.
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
    // The sixteen values keep their order in memory, which GL reads column by column, so a
    // translation is found in args[12] to args[14].
    std::vector<double> a(m, m + 16);
    recordCall("glMultMatrixd", a);
}
void glMultMatrixf(const GLfloat* m) { recordCall("glMultMatrixf", withValues({}, m, 16)); }
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
    // The values start at args[2]: GL_SHININESS logs three arguments in all, GL_DIFFUSE six.
    recordCall("glMaterialfv", withValues({double(face), double(pname)}, params, valueCount(pname)));
}
void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    recordCall("glMaterialf", {double(face), double(pname), param});
}
void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    recordCall("glLightfv", withValues({double(light), double(pname)}, params, valueCount(pname)));
}
void glLightModelfv(GLenum pname, const GLfloat* params) {
    // Four floats are read whatever pname is, as GL_LIGHT_MODEL_AMBIENT has, so the caller's array
    // must hold four.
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
void gluQuadricDrawStyle(GLUquadric*, GLenum style) { recordCall("gluQuadricDrawStyle", {double(style)}); }
void gluSphere(GLUquadric*, GLdouble radius, GLint slices, GLint stacks) {
    recordCall("gluSphere", {radius, double(slices), double(stacks)});
}
void gluCylinder(GLUquadric*, GLdouble base, GLdouble top, GLdouble height, GLint slices,
                 GLint stacks) {
    recordCall("gluCylinder", {base, top, height, double(slices), double(stacks)});
}

// The overlay pass: a pixel projection, colours, boxes and text positions.
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    recordCall("glOrtho", {left, right, bottom, top, zNear, zFar});
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { recordCall("glColor3f", {r, g, b}); }
void glRecti(GLint x1, GLint y1, GLint x2, GLint y2) {
    recordCall("glRecti", {double(x1), double(y1), double(x2), double(y2)});
}
void glRasterPos2i(GLint x, GLint y) { recordCall("glRasterPos2i", {double(x), double(y)}); }
void glPushAttrib(GLbitfield mask) { recordCall("glPushAttrib", {double(mask)}); }
void glPopAttrib() { recordCall("glPopAttrib", {}); }
}

// The display lists and colour-tracked material of big molecules.
extern "C" {
void glColor4fv(const GLfloat* v) { recordCall("glColor4fv", {v[0], v[1], v[2], v[3]}); }
void glColorMaterial(GLenum face, GLenum mode) { recordCall("glColorMaterial", {double(face), double(mode)}); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { recordCall("glNormal3f", {x, y, z}); }
// Logged under the scalar form's name, as glVertex3fv is below, so a count of glNormal3f covers
// both forms.
void glNormal3fv(const GLfloat* v) { recordCall("glNormal3f", {v[0], v[1], v[2]}); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { recordCall("glVertex3f", {x, y, z}); }
void glVertex3fv(const GLfloat* v) { recordCall("glVertex3f", {v[0], v[1], v[2]}); }
GLuint glGenLists(GLsizei range) {
    // Starts at 1 because GL returns 0 for failure. It lives as long as the process and
    // clearRecordedCalls does not reset it, so the names a test gets depend on the tests before
    // it: a range of 3 may return 1, and the next call then returns 4.
    static GLuint next = 1;
    recordCall("glGenLists", {double(range)});
    const GLuint first = next;
    next += static_cast<GLuint>(range);
    return first;
}
void glNewList(GLuint list, GLenum mode) { recordCall("glNewList", {double(list), double(mode)}); }
void glEndList() { recordCall("glEndList", {}); }
void glCallList(GLuint list) { recordCall("glCallList", {double(list)}); }
void glDeleteLists(GLuint list, GLsizei range) { recordCall("glDeleteLists", {double(list), double(range)}); }
}

// The labels, marks and picture: text at raster positions, 2D lines, state
// saved and restored, and the pixels read back, which the double fills with
// readPixelValue so that a test can tell every pixel's place.
extern "C" {
void glColor3fv(const GLfloat* c) { recordCall("glColor3fv", {c[0], c[1], c[2]}); }
void glRasterPos3d(GLdouble x, GLdouble y, GLdouble z) { recordCall("glRasterPos3d", {x, y, z}); }
// A glyph's bytes (rows packed byte by byte, up to 32 rows) are kept after the
// six scalars; a window's bitmap is too big to keep.
void glBitmap(GLsizei w, GLsizei h, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove, const GLubyte* bitmap) {
    std::vector<double> args = {double(w), double(h), xorig, yorig, xmove, ymove};
    if (bitmap && h <= 32)
        for (int i = 0; i < h * ((w + 7) / 8); ++i) args.push_back(bitmap[i]);
    recordCall("glBitmap", args);
}
void glLineWidth(GLfloat width) { recordCall("glLineWidth", {width}); }
void glLineStipple(GLint factor, GLushort pattern) { recordCall("glLineStipple", {double(factor), double(pattern)}); }
void glVertex2d(GLdouble x, GLdouble y) { recordCall("glVertex2d", {x, y}); }
void glReadBuffer(GLenum mode) { recordCall("glReadBuffer", {double(mode)}); }
void glPixelStorei(GLenum pname, GLint param) { recordCall("glPixelStorei", {double(pname), double(param)}); }
void glPushClientAttrib(GLbitfield mask) { recordCall("glPushClientAttrib", {double(mask)}); }
void glPopClientAttrib() { recordCall("glPopClientAttrib", {}); }
void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, GLvoid* pixels) {
    recordCall("glReadPixels", {double(x), double(y), double(w), double(h), double(format), double(type)});
    if (format != GL_RGB || type != GL_UNSIGNED_BYTE) return;
    GLubyte* p = static_cast<GLubyte*>(pixels);
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            for (int channel = 0; channel < 3; ++channel) *p++ = readPixelValue(column, row, channel);
}
void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top) {
    recordCall("gluOrtho2D", {left, right, bottom, top});
}
void glDrawPixels(GLsizei w, GLsizei h, GLenum format, GLenum type, const GLvoid*) {
    recordCall("glDrawPixels", {double(w), double(h), double(format), double(type)});
}
void glPixelZoom(GLfloat x, GLfloat y) { recordCall("glPixelZoom", {x, y}); }
void glBlendFunc(GLenum source, GLenum destination) { recordCall("glBlendFunc", {double(source), double(destination)}); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { recordCall("glColor4f", {r, g, b, a}); }
void glPointSize(GLfloat size) { recordCall("glPointSize", {size}); }
// Vertex arrays: a draw records how many vertices it takes.
void glEnableClientState(GLenum array) { recordCall("glEnableClientState", {double(array)}); }
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid*) {
    recordCall("glVertexPointer", {double(size), double(type), double(stride)});
}
void glNormalPointer(GLenum type, GLsizei stride, const GLvoid*) {
    recordCall("glNormalPointer", {double(type), double(stride)});
}
void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid*) {
    recordCall("glColorPointer", {double(size), double(type), double(stride)});
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    recordCall("glDrawArrays", {double(mode), double(first), double(count)});
}
void gluDisk(GLUquadric*, GLdouble inner, GLdouble outer, GLint slices, GLint loops) {
    recordCall("gluDisk", {inner, outer, double(slices), double(loops)});
}
}

