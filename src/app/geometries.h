// Stepping through the geometries of the file: Page Down and Up, Home, End, and the caption.
#pragma once

#include "input/index.h"

// Page Down, Page Up, Home or End: shows the next, the previous, the first
// or the last geometry of the file, keeping the turn, the zoom and the
// lights. False, doing nothing, for any other key.
bool onGeometryKey(int specialKey);

// "Geometry K of N" from the first step key on; "" before it.
const char* geometryCaption();

// Whether a step key has come: Reload then lists the file's geometries again.
bool steppingGeometries();

// Reload while stepping: the file's geometries listed again and the last one
// put in the table, for Reload to prepare; where the file now holds no
// complete block, the list, the caption and the molecule stay as they were.
// False when nothing new was put there.
bool reloadGeometries(const char* path);

// The geometries that a Reload's one reading of a pipe listed: while
// stepping they replace the list when they end in a complete block, as
// reloadGeometries does, with the last shown; before, the first step key
// takes them. False when the list and the molecule stay as they were.
bool adoptGeometries(GeometryIndex&& listed);

// Forgets the list and the caption, as before the first step key: for a new input.
void stopSteppingGeometries();

// The 1-based number in the file of the geometry on screen: K from the first
// step key on; before it, N, the last, which start-up and Reload show.
long long geometryNumberShown();
