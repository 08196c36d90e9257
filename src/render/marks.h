// The marks of the picked atoms: a ring around each, a dashed line joining them in order.
#pragma once

#include "model/molecule.h"
#include "view/selection.h"

constexpr int markRingGap = 3;     // pixels between a sphere's outline and its ring
constexpr int markRingSegments = 48;

// Draws the marks of `atoms` (1-based, in the order picked, at most four) in
// a pixel projection with (0, 0) at the window's top-left corner, over
// everything before them: a white ring edged in black around
// each picked atom, and a dashed line of white and black dashes from each
// picked atom to the next, so both show on every colour. Leaves the GL state as it was.
void drawAtomMarks(const int* atoms, int count);
// The selection's marks are those of drawAtomMarks; the picture drawn without
// a window, which has no selection of its own, calls that with the window's.
inline void drawSelectionMarks() {
    keepSelectionWithin(molecule.atomCount);
    drawAtomMarks(selectedAtoms, selectedAtomCount);
}
