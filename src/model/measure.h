// Distances, angles and dihedral angles between atoms, in double precision.
#pragma once

#include "model/molecule.h"

// Å between the centres of a and b.
double atomDistance(const Atom& a, const Atom& b);
// Degrees, 0 to 180, between the bonds b-a and b-c at the middle atom b;
// NaN where a or c lies on b.
double bondAngle(const Atom& a, const Atom& b, const Atom& c);
// Degrees, above -180 and up to 180, of the turn about b-c that takes the
// plane of a, b, c onto that of b, c, d; positive when, looking from b to c,
// the bond b-a turns clockwise onto c-d. NaN where either plane is undefined
// (three of the atoms on one line, or b on c).
double dihedralAngle(const Atom& a, const Atom& b, const Atom& c, const Atom& d);
