// The accumulated turning of the molecule, about the viewer's fixed axes.
#pragma once

extern float orientationMatrix[16];  // column-major; identity at start and after resetOrientation

// Turns matrix in place by degrees about the one axis whose flag is 1.
void rotateOrientation(int axisX, int axisY, int axisZ, double degrees, float matrix[16]);
// Back to the identity: the molecule as it was shown at start.
void resetOrientation();
