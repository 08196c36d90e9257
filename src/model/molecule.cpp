// The atom and bond tables.
#include "model/molecule.h"

Molecule molecule = {};
double viewExtent = 0.0;

void prepareMolecule() {}
void clampAtomicNumbers() {}
void centreMolecule() {}
void findBonds() {}
void computeViewExtent() {}
