// The sphere mesh: latitude rings about the z axis, quad strips between them,
// a triangle fan at each pole, a unit normal at every vertex.
#include "render/sphere.h"

#include <GL/gl.h>

#include <cmath>

constexpr double pi = 3.141592653589793;

// Normal and vertex of ring j at longitude i; the same tables serve both angles.
static inline void emitRingVertex(const double* sine, const double* cosine, int i, int j,
                                  double radius) {
    const double x = -sine[i] * sine[j];
    const double y = cosine[i] * sine[j];
    const double z = cosine[j];
    glNormal3d(x, y, z);
    glVertex3d(radius * x, radius * y, radius * z);
}

// Rings run with growing longitude, counter-clockwise seen from +z, so the
// north cap and the bands face outwards as sent; seen from below that order is
// clockwise, so the south cap walks its ring backwards.
void drawSphere(double radius, int slices, int stacks) {
    if (stacks != slices || slices < 4 || slices > maxSphereSlices) return;
    double sine[maxSphereSlices + 1];
    double cosine[maxSphereSlices + 1];
    for (int i = 0; i <= slices; ++i) {
        const double angle = static_cast<double>(2 * i) * pi / slices;  // radians
        sine[i] = std::sin(angle);
        cosine[i] = std::cos(angle);
    }

    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(0.0, 0.0, radius);
    for (int i = 0; i <= slices; ++i) emitRingVertex(sine, cosine, i, 1, radius);
    glEnd();

    const int h = stacks / 2;
    for (int j = 1; j < h - 1; ++j) {
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= slices; ++i) {
            emitRingVertex(sine, cosine, i, j, radius);
            emitRingVertex(sine, cosine, i, j + 1, radius);
        }
        glEnd();
    }

    const int k = slices / 2 - 1;  // the ring nearest the south pole
    glBegin(GL_TRIANGLE_FAN);
    glNormal3d(0.0, 0.0, -1.0);
    glVertex3d(0.0, 0.0, -radius);
    for (int i = slices; i >= 0; --i) emitRingVertex(sine, cosine, i, k, radius);
    glEnd();
}
