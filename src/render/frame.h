// Drawing one whole frame, and fitting the viewport to the window.
#pragma once

extern int windowWidth;   // pixels; 0 until the first reshape
extern int windowHeight;  // pixels; 0 until the first reshape

// Called before the molecule's pass, to move its atoms to this frame's place
// in an animation, and after it, under its matrices, for what is drawn in
// its frame (app/renderhooks.cpp).
extern void (*frameStarting)();
extern void (*moleculeDrawn)();

void reshapeWindow(int width, int height);
void displayFrame();
