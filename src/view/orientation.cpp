// Orientation matrix.
#include "view/orientation.h"

float orientationMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void rotateOrientation(int, int, int, double, float[16]) {}
