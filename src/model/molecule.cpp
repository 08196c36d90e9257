// The atom and bond tables, their preparation after a read, and the view extent.
#include "model/molecule.h"

#include <cfloat>
#include <cmath>

#include "model/bondgrid.h"
#include "model/bondrule.h"

// The one molecule and the length that sizes the scene.
Molecule molecule = {};
double viewExtent = 0.0;          // Å
double computedViewExtent = 0.0;  // Å
bool bondSearchCut = false;

// The atoms that may be read: a count outside the table never leads past it.
static int validAtomCount() {
    if (molecule.atomCount < 0) return 0;
    const int stored = static_cast<int>(molecule.atoms.entries.size());
    return molecule.atomCount < stored ? molecule.atomCount : stored;
}

bool hasFinitePosition(const Atom& atom) {
    return std::isfinite(atom.x) && std::isfinite(atom.y) && std::isfinite(atom.z);
}

void setAtomCount(int count) {
    molecule.ghostOf.clear();  // a table filled anew names no ghost until its filler says
    molecule.atomCount = count < 0 ? 0 : count < maxAtoms ? count : maxAtoms;
    molecule.atoms.entries.resize(static_cast<size_t>(molecule.atomCount));
}

long long setAtomsAndCell(const std::vector<Atom>& rows, const std::vector<int>& ghostOf) {
    int cellRows = 0;
    for (const Atom& row : rows) {
        if (row.atomicNumber != translationVectorNumber) continue;
        if (cellRows < maxCellVectors) {
            molecule.cellVectors[cellRows][0] = row.x;
            molecule.cellVectors[cellRows][1] = row.y;
            molecule.cellVectors[cellRows][2] = row.z;
        }
        ++cellRows;
    }
    molecule.cellVectorCount = cellRows < maxCellVectors ? cellRows : maxCellVectors;
    molecule.cellOrigin[0] = molecule.cellOrigin[1] = molecule.cellOrigin[2] = 0.0;
    const long long atomRows = static_cast<long long>(rows.size()) - cellRows;
    setAtomCount(atomRows < maxAtoms ? static_cast<int>(atomRows) : maxAtoms);
    molecule.ghostOf.clear();
    int n = 0;
    for (size_t r = 0; r < rows.size() && n < molecule.atomCount; ++r) {
        if (rows[r].atomicNumber == translationVectorNumber) continue;
        if (r < ghostOf.size() && ghostOf[r] > 0) {
            molecule.ghostOf.resize(static_cast<size_t>(molecule.atomCount), 0);
            molecule.ghostOf[static_cast<size_t>(n)] = ghostOf[r];
        }
        molecule.atoms[n++] = rows[r];
    }
    return atomRows;
}

int labelElement(int i) {
    const int own = molecule.atoms[i].atomicNumber;
    if (own > 0 || i < 0 || static_cast<size_t>(i) >= molecule.ghostOf.size()) return own;
    return molecule.ghostOf[static_cast<size_t>(i)] > 0 ? molecule.ghostOf[static_cast<size_t>(i)] : own;
}

int bondCapacity(int atomCount) {
    if (atomCount <= fewAtomsBonds / bondsPerAtom) return fewAtomsBonds;
    return atomCount < maxAtoms ? bondsPerAtom * atomCount : maxBonds;
}

void prepareMolecule() {
    clampAtomicNumbers();
    centreMolecule();
    findBonds();
}

void clampAtomicNumbers() {
    const int n = validAtomCount();
    for (int i = 0; i < n; ++i)
        if (molecule.atoms[i].atomicNumber < 0) molecule.atoms[i].atomicNumber = 0;
}

// The centroid is taken over the atoms whose coordinates are all finite: one
// row of "nan" or "inf" in a file would otherwise carry every atom away.
void centreMolecule() {
    const int n = validAtomCount();
    double sumX = 0.0, sumY = 0.0, sumZ = 0.0;  // Å
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        const Atom& a = molecule.atoms[i];
        if (!hasFinitePosition(a)) continue;
        sumX += a.x;
        sumY += a.y;
        sumZ += a.z;
        ++counted;
    }
    if (counted == 0) return;
    const double centreX = sumX / counted, centreY = sumY / counted, centreZ = sumZ / counted;  // Å
    for (int i = 0; i < n; ++i) {
        molecule.atoms[i].x -= centreX;
        molecule.atoms[i].y -= centreY;
        molecule.atoms[i].z -= centreZ;
    }
    molecule.cellOrigin[0] -= centreX;
    molecule.cellOrigin[1] -= centreY;
    molecule.cellOrigin[2] -= centreZ;
}

void findBonds() {
    if (validAtomCount() <= pairwiseBondAtoms)
        findBondsPairwise();
    else
        findBondsInGrid();
}

// Every pair in table order, so when the table fills the bonds between
// low-numbered atoms are the ones kept.
void findBondsPairwise() {
    molecule.bondCount = 0;
    molecule.bonds.entries.clear();
    bondSearchCut = false;
    const int n = validAtomCount();
    const int capacity = bondCapacity(n);
    for (int i = 0; i < n; ++i) {
        const Atom& a = molecule.atoms[i];
        for (int j = i + 1; j < n; ++j) {
            if (!atomsBonded(a, molecule.atoms[j])) continue;
            molecule.bonds[molecule.bondCount] = {j + 1, i + 1, bondRadius};
            if (++molecule.bondCount == capacity) return;
        }
    }
}

// Twice the largest absolute coordinate, that largest value held in single
// precision. Coordinates that are not finite are passed over and finite ones
// beyond single range are held as its largest value, so the extent stays finite.
// Atoms that all lie at one point, or none, get the extent of a molecule that
// reaches 1 Å: an extent of 0 would put the eye inside the atom.
void computeViewExtent() {
    const int n = validAtomCount();
    float largest = 0.0f;  // Å
    bool onePoint = true;
    for (int i = 0; i < n; ++i) {
        const Atom& a = molecule.atoms[i];
        const double coordinates[3] = {a.x, a.y, a.z};
        for (double c : coordinates) {
            double size = std::fabs(c);
            if (!std::isfinite(size)) continue;
            if (size > FLT_MAX) size = FLT_MAX;
            if (size > largest) largest = static_cast<float>(size);
        }
        const Atom& first = molecule.atoms[0];
        if (a.x != first.x || a.y != first.y || a.z != first.z) onePoint = false;
    }
    // The cell's corners are seen too: a cell reaches past its atoms.
    for (int corner = 1; corner < (1 << molecule.cellVectorCount); ++corner) {
        for (int axis = 0; axis < 3; ++axis) {
            double c = molecule.cellOrigin[axis];
            for (int v = 0; v < molecule.cellVectorCount; ++v)
                if (corner & (1 << v)) c += molecule.cellVectors[v][axis];
            double size = std::fabs(c);
            if (!std::isfinite(size)) continue;
            if (size > FLT_MAX) size = FLT_MAX;
            if (size > largest) largest = static_cast<float>(size);
        }
    }
    viewExtent = (onePoint && molecule.cellVectorCount == 0) || largest == 0.0f ? pointViewExtent : 2.0 * largest;
    computedViewExtent = viewExtent;
}
