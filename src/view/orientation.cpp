// The orientation matrix and the turns that update it.
#include "view/orientation.h"

#include <cmath>

// The accumulated turning, applied by every frame after the camera move.
float orientationMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

constexpr double pi = 3.141592653589793;

// Multiplies the turn onto the matrix from the left, so each turn happens about
// the viewer's fixed axes whatever the molecule's present orientation. The
// cosine and sine are held in single precision and each new element is rounded
// once; the drift of many turns is kept, never re-orthonormalised.
void rotateOrientation(int axisX, int axisY, int axisZ, double degrees, float matrix[16]) {
    const double theta = degrees * pi / 180.0;  // radians
    const float k = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    const double u = axisX, v = axisY, w = axisZ;
    const double turn[3][3] = {
        {(1 - u) * k + u, w * s, -v * s},
        {-w * s, (1 - v) * k + v, u * s},
        {v * s, -u * s, (1 - w) * k + w},
    };
    float turned[12];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            turned[4 * c + r] = static_cast<float>(turn[r][0] * matrix[4 * c] +
                                                   turn[r][1] * matrix[4 * c + 1] +
                                                   turn[r][2] * matrix[4 * c + 2]);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) matrix[4 * c + r] = turned[4 * c + r];
}

void resetOrientation() {
    for (int i = 0; i < 16; ++i) orientationMatrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
}
