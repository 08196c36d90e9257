// Test helpers: small program outputs built from a step number, and atoms
// compared bit for bit.
#pragma once

#include <string>
#include <vector>

#include "model/molecule.h"

// A Gaussian "Standard orientation" block of one carbon atom at x = step Å.
std::string gaussianStandardBlock(int step);
// An NWChem "Output coordinates in angstroms" block: C and H, x = step Å.
std::string nwchemAngstrom(int step);
// An NWChem "DFT ENERGY GRADIENTS" block of the same two atoms.
std::string nwchemGradient(int step);
// Same count, and every atom's number and coordinates bit for bit.
bool sameAtoms(const std::vector<Atom>& a, const std::vector<Atom>& b);
