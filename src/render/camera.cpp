// Where the frame's camera puts a point of the molecule on the window, and
// which line of sight lies under a pixel.
#include "render/camera.h"

#include <cmath>

#include "model/molecule.h"
#include "render/frame.h"
#include "view/pan.h"

constexpr double pi = 3.141592653589793;

// Half the height of the view at 1 Å in front of the eye, in Å.
static double halfViewHeight() { return std::tan(cameraFieldOfView / 2.0 / 180.0 * pi); }

static bool windowHasArea() { return windowWidth > 0 && windowHeight > 0; }

// The model matrix, then the eye's move, as the frame's glMultMatrixd and
// glTranslated apply them.
EyePoint toEyeFrame(double x, double y, double z) {
    double m[16], offset[3];
    modelMatrix(m);
    eyeOffset(offset);
    return {m[0] * x + m[4] * y + m[8] * z + m[12] + offset[0],
            m[1] * x + m[5] * y + m[9] * z + m[13] + offset[1],
            m[2] * x + m[6] * y + m[10] * z + m[14] + offset[2]};
}

bool projectToWindow(double x, double y, double z, WindowPoint* point) {
    return eyeToWindow(toEyeFrame(x, y, z), point);
}

bool eyeToWindow(const EyePoint& eye, WindowPoint* point) {
    if (!windowHasArea()) return false;
    const double depth = -eye.z;
    if (!(depth >= cameraNearPlane)) return false;
    const double aspect = double(windowWidth) / double(windowHeight);
    const double ndcX = eye.x / (depth * halfViewHeight() * aspect);
    const double ndcY = eye.y / (depth * halfViewHeight());
    point->x = (ndcX + 1.0) * 0.5 * windowWidth;
    point->y = (1.0 - ndcY) * 0.5 * windowHeight;
    point->depth = depth;
    return true;
}

bool pointerRay(int x, int y, EyePoint* direction) {
    if (!windowHasArea()) return false;
    const double aspect = double(windowWidth) / double(windowHeight);
    const double ndcX = 2.0 * (x + 0.5) / windowWidth - 1.0;
    const double ndcY = 1.0 - 2.0 * (y + 0.5) / windowHeight;
    *direction = {ndcX * halfViewHeight() * aspect, ndcY * halfViewHeight(), -1.0};
    return true;
}

double pixelsPerAngstrom(double depth) {
    if (!windowHasArea() || !(depth > 0.0)) return 0.0;
    return 0.5 * windowHeight / (depth * halfViewHeight());
}
