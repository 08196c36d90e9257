// Test helpers: a molecule placed straight into the tables, seen in a known view.
#pragma once

#include <initializer_list>

#include "model/molecule.h"

// Fills the atom table with these atoms (no centring, no bonds), sets the view
// extent, the identity orientation and a window of width x height pixels, and
// puts labels, selection and notices back to their start.
void placeScene(std::initializer_list<Atom> atoms, double extent, int width = 600, int height = 600);
// One frame drawn, its recorded calls cut to the molecule's: the overlay pass
// after them, from its glPushAttrib to the glFlush, is the overlay tests' to check.
void drawMoleculeFrame();
