// The marks of the picked atoms: a ring around each, a dashed line joining them in order.
#pragma once

constexpr int markRingGap = 3;     // pixels between a sphere's outline and its ring
constexpr int markRingSegments = 48;
constexpr int measurementLineX = 8;   // pixels from the left to the measurement line's start
constexpr int measurementLineY = 54;  // pixels from the top to its baseline

// Draws the marks in a pixel projection with (0, 0) at the window's top-left
// corner, over everything before them: a white ring edged in black around
// each picked atom, and a dashed line of white and black dashes from each
// picked atom to the next, so both show on every colour. Leaves the GL state as it was.
void drawSelectionMarks();
// Labels, marks and the measurement line in one call, for a frame drawn
// without an overlay pass: called after the molecule, with the frame's matrices set.
void drawMeasurementLayers();
