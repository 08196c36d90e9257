// The marks of the picked atoms: a ring around each, a dashed line joining them in order.
#pragma once

constexpr int markRingGap = 3;     // pixels between a sphere's outline and its ring
constexpr int markRingSegments = 48;

// Draws the marks in a pixel projection with (0, 0) at the window's top-left
// corner, over everything before them: a white ring edged in black around
// each picked atom, and a dashed line of white and black dashes from each
// picked atom to the next, so both show on every colour. Leaves the GL state as it was.
void drawSelectionMarks();
