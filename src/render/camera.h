// Where the frame's camera puts a point of the molecule on the window, and
// which line of sight lies under a pixel: the same perspective, eye distance
// and orientation as displayFrame, in double precision.
#pragma once

constexpr double cameraFieldOfView = 60.0;  // degrees, vertical, as displayFrame sets it
constexpr double cameraNearPlane = 1.0;     // Å from the eye; nothing nearer is drawn

struct EyePoint {
    double x, y, z;  // Å in the eye's frame: the eye at the origin, looking down -z
};
struct WindowPoint {
    double x, y;   // pixels from the window's top-left corner
    double depth;  // Å in front of the eye
};

// The point (x, y, z) of the molecule's frame as the model-view matrix moves it.
EyePoint toEyeFrame(double x, double y, double z);
// Where the point lands on the window; false when it lies nearer to the eye
// than the near plane (or the window has no area), so that it is not drawn.
bool projectToWindow(double x, double y, double z, WindowPoint* point);
// The same for a point already in the eye's frame.
bool eyeToWindow(const EyePoint& eye, WindowPoint* point);
// The direction from the eye through the centre of the pixel (x, y), counted
// from the top-left corner, scaled so that its z is -1: a point t along it lies
// t Å in front of the eye. False when the window has no area.
bool pointerRay(int x, int y, EyePoint* direction);
// Pixels that one Å covers at this depth in front of the eye.
double pixelsPerAngstrom(double depth);
