// Sphere mesh.
#include "render/sphere.h"

void drawSphere(double, int, int) {}
