// Drawing one whole frame, and fitting the viewport to the window.
#pragma once

extern int windowWidth;   // pixels; 0 until the first reshape
extern int windowHeight;  // pixels; 0 until the first reshape

// Called at the end of each frame, after every overlay and before the buffers
// are swapped: the app's picture saver keeps the frame there (app/renderhooks.cpp).
extern void (*frameDrawn)();
// Called before the molecule's pass, to move its atoms to this frame's place
// in an animation, and after it, under its matrices, for what is drawn in
// its frame (app/renderhooks.cpp).
extern void (*frameStarting)();
extern void (*moleculeDrawn)();

void reshapeWindow(int width, int height);
void displayFrame();
