// The 2D layers drawn over the molecule at the end of each frame: the menu bar on top.
#pragma once

constexpr int captionX = 8;   // pixels from the left: the geometry caption's start
constexpr int captionY = 36;  // pixels from the top: its baseline, below the menu bar
constexpr int comparisonLineStep = 18;  // pixels below a measurement line to the comparison's baseline

// The caption under the menu bar, given by the app's geometry stepping (app/renderhooks.cpp).
extern const char* (*shownCaption)();
// The comparison with the reference geometry, the caption's last line (app/renderhooks.cpp).
extern const char* (*shownComparison)();

// The pass: saves the matrices and the state it changes, sets a pixel
// projection with (0, 0) at the window's top-left corner, depth test and
// lighting off, draws the layers from the bottom up, and restores it all.
// Called once by displayFrame, after the molecule and before the buffers are shown.
void drawOverlays();

// White HELVETICA_12 bitmap text with its baseline y pixels from the top.
void drawOverlayText(int x, int y, const char* text);
// The same in a colour of its own (red, green, blue from 0 to 1); "~" is left out.
void drawOverlayTextIn(int x, int y, const char* text, const float colour[3]);
// A filled rectangle of whole pixels, its top-left corner at x, y.
void drawOverlayBox(int x, int y, int width, int height, const float colour[3]);
