// One lit sphere around the current model-view origin, in immediate mode.
#pragma once

constexpr int maxSphereSlices = 66;  // the sine and cosine tables hold 67 entries

// Draws nothing unless stacks equals slices and slices lies from 4 to 66.
// Leaves the matrix stacks and the material untouched.
void drawSphere(double radius, int slices, int stacks);
