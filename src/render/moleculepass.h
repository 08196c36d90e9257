// The molecule's part of a frame, without the window: the window's frame
// draws its overlays over it, the off-screen picture draws it alone.
#pragma once

// Clears the colour and depth buffers and draws the molecule in the current
// turn and zoom into a viewport of width x height pixels, leaving the frame's
// projection and model-view matrices set for what is drawn over it.
void drawMoleculePass(int width, int height);
