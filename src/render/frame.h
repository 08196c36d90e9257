// Drawing one whole frame, and fitting the viewport to the window.
#pragma once

extern int windowWidth;   // pixels; 0 until the first reshape
extern int windowHeight;  // pixels; 0 until the first reshape

// Called at the end of each frame, after every overlay and before the buffers
// are swapped: the app's picture saver keeps the frame there (app/renderhooks.cpp).
extern void (*frameDrawn)();

void reshapeWindow(int width, int height);
void displayFrame();
