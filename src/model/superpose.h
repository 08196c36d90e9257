// The best superposition of one geometry onto another of the same atoms, and
// their RMS deviation after it: unweighted, both centred, a proper rotation.
#pragma once

#include "model/molecule.h"

struct Superposition {
    bool found = false;             // both hold the same count of atoms, at least one, all finite
    double rmsd = 0.0;              // Å, after the best rotation
    double rotation[3][3] = {};     // row-major: from's centred atoms turned onto to's
    double fromCentre[3] = {};      // Å, the centroid of from's atoms
    double toCentre[3] = {};        // Å, the centroid of to's atoms
};

// The rotation that takes `from` (centred) nearest to `to` (centred) in the
// sum of squared distances, atom i onto atom i, and the RMSD it leaves. The
// rotation is proper (Horn's quaternion), so a mirror image keeps a deviation.
Superposition superpose(const Atom* from, const Atom* to, int count);
// Atom `a` of from's geometry moved as the superposition moves it onto to's.
Atom superposedAtom(const Superposition& s, const Atom& a);
