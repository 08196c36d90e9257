// The one molecule on screen: atom and bond tables, view extent.
#pragma once

constexpr int maxAtoms = 512;
constexpr int maxBonds = 1024;
constexpr double bondCutoff = 1.8;         // Å, strictly less
constexpr double bondRadius = 0.1;         // Å
constexpr double pointViewExtent = 2.0;    // Å; a molecule without size, or none, as if it reached 1 Å

struct Atom {
    int atomicNumber;
    double x, y, z;  // Å
};
struct Bond {
    int first, second;  // 1-based, first > second
    double radius;      // Å
};
struct Molecule {
    Atom atoms[maxAtoms];
    int atomCount;
    Bond bonds[maxBonds];
    int bondCount;
};

extern Molecule molecule;  // the readers fill atoms and atomCount
extern double viewExtent;  // Å; the zoom keys scale it
extern double computedViewExtent;  // Å; what computeViewExtent last gave for the shown geometry

// Whether all three coordinates are finite: a file may hold "inf" or "nan",
// and such an atom has no place in the centroid, the extent or the picture.
bool hasFinitePosition(const Atom& atom);

// Sizes the atom table for `count` atoms (at most maxAtoms): a reader calls it
// before it writes atoms[0] to atoms[count - 1].
void setAtomCount(int count);
void prepareMolecule();  // clamp, centre, bond: after every read
void clampAtomicNumbers();
void centreMolecule();
void findBonds();
void computeViewExtent();
