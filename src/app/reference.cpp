// The reference geometry: a copy of its prepared atoms and bonds, and its
// superposition onto the shown geometry, worked out once per shown geometry.
#include "app/reference.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <vector>

#include "app/geometries.h"
#include "model/molecule.h"
#include "model/superpose.h"

// The reference as it was shown, and what the shown geometry last made of it.
static bool kept = false;
static long long keptNumber = 0;             // 1-based in the file
static std::vector<Atom> keptAtoms;
static std::vector<Bond> keptBonds;
static bool compared = false;                // the fields below are the shown geometry's
static long long comparedNumber = 0;         // the shown geometry they were worked out for
static int comparedAtomCount = 0;
static Atom comparedFirstAtom = {};          // with the count, tells a geometry read again in its place
static Superposition comparedFit;
static std::vector<Atom> movedAtoms;         // the reference moved onto the shown geometry
static char captionText[comparisonCaptionSize] = "";

static void copyShownMolecule() {
    keptAtoms.assign(static_cast<size_t>(molecule.atomCount), Atom{});
    for (int i = 0; i < molecule.atomCount; ++i) keptAtoms[static_cast<size_t>(i)] = molecule.atoms[i];
    keptBonds.assign(static_cast<size_t>(molecule.bondCount), Bond{});
    for (int i = 0; i < molecule.bondCount; ++i) keptBonds[static_cast<size_t>(i)] = molecule.bonds[i];
}

void toggleReference() {
    if (!listGeometries()) return;
    const long long shown = geometryNumberShown();
    if (kept && keptNumber == shown) {
        dropReference();
    } else {
        copyShownMolecule();
        kept = true;
        keptNumber = shown;
        compared = false;
    }
    glutPostRedisplay();
}

bool haveReference() { return kept; }

long long referenceNumber() { return keptNumber; }

void dropReference() {
    kept = false;
    compared = false;
    keptAtoms.clear();
    keptBonds.clear();
    movedAtoms.clear();
}

static bool sameAtom(const Atom& a, const Atom& b) {
    return a.atomicNumber == b.atomicNumber && a.x == b.x && a.y == b.y && a.z == b.z;
}

// The superposition for the geometry on screen, worked out again only when another is shown.
static void compareShown(long long shown) {
    const Atom first = molecule.atomCount > 0 ? molecule.atoms[0] : Atom{};
    if (compared && comparedNumber == shown && comparedAtomCount == molecule.atomCount &&
        sameAtom(comparedFirstAtom, first))
        return;
    compared = true;
    comparedNumber = shown;
    comparedAtomCount = molecule.atomCount;
    comparedFirstAtom = first;
    comparedFit = Superposition();
    movedAtoms.clear();
    if (molecule.atomCount != static_cast<int>(keptAtoms.size()) || molecule.atomCount == 0) return;
    comparedFit = superpose(keptAtoms.data(), molecule.atoms.entries.data(), molecule.atomCount);
    if (!comparedFit.found) return;
    movedAtoms.resize(keptAtoms.size());
    for (size_t i = 0; i < keptAtoms.size(); ++i) movedAtoms[i] = superposedAtom(comparedFit, keptAtoms[i]);
}

const char* comparisonCaption() {
    if (!kept || !steppingGeometries()) return "";
    const long long shown = geometryNumberShown();
    if (shown == keptNumber) return "";
    compareShown(shown);
    if (molecule.atomCount != static_cast<int>(keptAtoms.size()))
        std::snprintf(captionText, sizeof captionText, "RMSD: other atoms than geometry %lld", keptNumber);
    else if (!comparedFit.found)
        std::snprintf(captionText, sizeof captionText, "RMSD undefined to geometry %lld", keptNumber);
    else
        std::snprintf(captionText, sizeof captionText, "RMSD %.4f \xC5 to geometry %lld", comparedFit.rmsd, keptNumber);
    return captionText;
}

bool referenceShape(ReferenceShape* shape) {
    if (!kept || !steppingGeometries()) return false;
    const long long shown = geometryNumberShown();
    if (shown == keptNumber) return false;
    compareShown(shown);
    if (movedAtoms.empty()) return false;
    shape->atoms = movedAtoms.data();
    shape->atomCount = static_cast<int>(movedAtoms.size());
    shape->bonds = keptBonds.data();
    shape->bondCount = static_cast<int>(keptBonds.size());
    return true;
}
