// The atoms' labels drawn by a text routine of the caller's: the window's
// bitmap font through GLUT, or the off-screen picture's copy of it.
#pragma once

// Draws each atom's label in `mode` (render/labels.h: symbols or numbered)
// beside its centre, over everything drawn before it, handing each text to
// drawText at its raster position. Called after the molecule, while the
// frame's projection and model-view matrices are still set; leaves the GL
// state as it was.
void drawLabelPass(int mode, void (*drawText)(const char* text));
