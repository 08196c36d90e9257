// The reference geometry that every other shown geometry is compared with:
// the RMSD after the best superposition, and the reference moved onto it.
#pragma once

#include "render/referencebonds.h"

constexpr int comparisonCaptionSize = 96;  // characters with the terminator

// The `b` key: the shown geometry becomes the reference; on the reference,
// there is none again. Lists the file's geometries first, as a step key does.
void toggleReference();
// Whether a reference is kept, and its 1-based number in the file.
bool haveReference();
long long referenceNumber();
// "RMSD 0.1234 Å to geometry 3" (Latin-1 Å), "RMSD: other atoms than geometry
// 3" for another atom count, "" on the reference itself or without one.
const char* comparisonCaption();
// The reference moved onto the shown geometry, for drawing; false on the
// reference itself, without one, or for another atom count.
bool referenceShape(ReferenceShape* shape);
// Forgets the reference: for a new input.
void dropReference();
