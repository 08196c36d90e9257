// One lit sphere around the current model-view origin, in immediate mode.
#pragma once

constexpr int maxSphereSlices = 66;

void drawSphere(double radius, int slices, int stacks);
