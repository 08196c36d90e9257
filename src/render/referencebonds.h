// The reference geometry's bonds as thin grey lines, moved onto the shown geometry.
#pragma once

#include "model/molecule.h"

// The reference as it is to be drawn: its atoms already moved onto the shown
// geometry, its bonds numbered from 1 into them.
struct ReferenceShape {
    const Atom* atoms;
    int atomCount;
    const Bond* bonds;
    int bondCount;
};

constexpr float referenceColour[3] = {0.6f, 0.6f, 0.6f};
constexpr float referenceLineWidth = 1.0f;  // pixels

// The reference to draw, given by the app (app/renderhooks.cpp): false when there is none.
extern bool (*shownReference)(ReferenceShape* shape);
// The lines, in the molecule's matrices, unlit, depth-tested against its spheres.
void drawReferenceBonds();
