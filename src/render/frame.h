// Drawing one whole frame, and fitting the viewport to the window.
#pragma once

extern int windowWidth;   // pixels; 0 until the first reshape
extern int windowHeight;  // pixels; 0 until the first reshape

void reshapeWindow(int width, int height);
void displayFrame();
