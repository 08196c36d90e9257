// The one molecule on screen: atom and bond tables, view extent.
#pragma once

#include <cstddef>
#include <vector>

constexpr int maxAtoms = 1000000;         // a longer block keeps its first million rows
constexpr int bondsPerAtom = 8;           // the bond table holds this many per atom...
constexpr int fewAtomsBonds = 1024;       // ...and never fewer than this many
constexpr int maxBonds = bondsPerAtom * maxAtoms;
constexpr int pairwiseBondAtoms = 512;    // up to this many atoms every pair is tried
constexpr int bondTestsPerAtom = 64;      // beyond, the search looks at this many pairs per atom on average
constexpr double bondCutoff = 1.8;        // Å, strictly less
constexpr double bondRadius = 0.1;        // Å
constexpr double pointViewExtent = 2.0;   // Å; a molecule without size, or none, as if it reached 1 Å
constexpr int translationVectorNumber = -2;  // a periodic run's Tv rows, read as this atomic number
constexpr int maxCellVectors = 3;

struct Atom {
    int atomicNumber;
    double x, y, z;  // Å
};
struct Bond {
    int first, second;  // 1-based, first > second
    double radius;      // Å
};

// A table that grows with the molecule: writing entry i makes room for it, up
// to the table's limit; entries past the molecule's count are not valid.
template <typename Entry, int limit>
struct GrowingTable {
    std::vector<Entry> entries;
    Entry& operator[](int i) {
        static Entry beyondLimit;  // a write past the limit lands here and is never read
        if (i < 0 || i >= limit) return beyondLimit = Entry{};
        if (static_cast<std::size_t>(i) >= entries.size()) entries.resize(static_cast<std::size_t>(i) + 1);
        return entries[static_cast<std::size_t>(i)];
    }
    const Entry& operator[](int i) const { return entries[static_cast<std::size_t>(i)]; }
};

struct Molecule {
    GrowingTable<Atom, maxAtoms> atoms;
    int atomCount;
    GrowingTable<Bond, maxBonds> bonds;
    int bondCount;
    // The periodic cell the file's translation vectors span, drawn as lines:
    // no atoms, so they are kept here and not in the atom table.
    double cellVectors[maxCellVectors][3];  // Å, in the file's frame
    int cellVectorCount;                    // 0 for a molecule without a cell
    double cellOrigin[3];                   // Å; the file frame's origin, moved with the atoms
    // By atom, the element a ghost stands for where its file names one (0
    // none): beside the table, so an Atom keeps its fields. Empty when no
    // ghost names one; entries past it are 0.
    std::vector<int> ghostOf;
};

extern Molecule molecule;          // the readers fill atoms and atomCount
extern double viewExtent;          // Å; the zoom keys scale it
extern double computedViewExtent;  // Å; what computeViewExtent last gave for the shown geometry
extern bool bondSearchCut;         // the last bond search stopped at its bound of work

// Whether all three coordinates are finite: a file may hold "inf" or "nan",
// and such an atom has no place in the centroid, the extent or the picture.
bool hasFinitePosition(const Atom& atom);

// Sizes the atom table for `count` atoms (at most maxAtoms): a reader calls it
// before it writes atoms[0] to atoms[count - 1].
void setAtomCount(int count);
// The rows of a reading into the atom table, its translation-vector rows
// (the first three) into the cell instead, whose origin starts at the frame's;
// the count of the other rows, those past the table's limit included.
// `ghostOf` gives by row the element a ghost row names (empty: none).
long long setAtomsAndCell(const std::vector<Atom>& rows, const std::vector<int>& ghostOf);
// The element atom i's label gives: its own, or for a ghost the one its file names.
int labelElement(int i);
// The bonds a molecule of `atomCount` atoms may hold: 8 per atom, at least 1024.
int bondCapacity(int atomCount);
void prepareMolecule();  // clamp, centre, bond: after every read
void clampAtomicNumbers();
void centreMolecule();
// Rebuilds the bond table: every pair in order up to 512 atoms, a cell grid
// beyond, with the same bonds in the same order.
void findBonds();
void findBondsPairwise();  // every pair, lower index outer, whatever the count
void computeViewExtent();
