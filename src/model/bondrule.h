// Which two atoms are bonded: the distance rule, widened for the heavier
// elements by their covalent radii.
#pragma once

#include "model/molecule.h"

constexpr int covalentRadiusCount = 97;     // atomic numbers 0 to 96; 0 has none
constexpr int lightestWidened = 11;         // from sodium on, a pair may bond by the radii...
constexpr int heaviestWidened = 118;        // ...up to the last element
constexpr double covalentTolerance = 0.45;  // Å beyond the sum of the two radii

extern const double covalentRadii[covalentRadiusCount];  // Å; 0 where the table has none

// The covalent radius of an element, 0 when the table has none (0, above 96, negative).
double covalentRadius(int atomicNumber);
// Whether a pair with this atom may bond by the radii: a heavier element with a radius.
bool widensBonds(int atomicNumber);
// The distance below which the two are bonded, the hydrogen pair aside.
double bondingDistance(int firstNumber, int secondNumber);
// Whether atoms a and b are bonded, a being the one of lower table index:
// closer than 1.8 Å, or than their radii plus 0.45 Å when one of them is
// heavier than neon and both have a radius; two hydrogens never, nor a ghost
// (atomic number 0 or below) with anything.
bool atomsBonded(const Atom& a, const Atom& b);
