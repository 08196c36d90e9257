// The fuzz targets' scratch file and the checks they run on every molecule.
#include "fuzz/fuzz_support.h"

#include <GL/gl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/bondrule.h"
#include "model/elements.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "tests/support/recorder.h"

// The scratch directory and file of this process; removed when it ends.
static char scratchDirectory[4096] = "";
// The 16 extra bytes leave room for the file name after the longest directory path.
static char scratchFile[4096 + 16] = "";

// An empty path means that nothing was made yet. The file goes first, since rmdir removes only an
// empty directory.
static void removeScratch() {
    if (scratchFile[0]) unlink(scratchFile);
    if (scratchDirectory[0]) rmdir(scratchDirectory);
}

// Every call overwrites the same file and returns the same static path, so an input must be used
// before the next one is written.
const char* writeInputFile(const std::uint8_t* data, std::size_t size) {
    if (!scratchDirectory[0]) {
        const char* base = std::getenv("TMPDIR");
        std::snprintf(scratchDirectory, sizeof scratchDirectory, "%s/zarvex-fuzz-XXXXXX",
                      base && *base ? base : "/tmp");
        requireThat(mkdtemp(scratchDirectory) != nullptr, "scratch directory");
        std::snprintf(scratchFile, sizeof scratchFile, "%s/input", scratchDirectory);
        std::atexit(removeScratch);
    }
    // Opening for writing truncates the file, so a short input keeps no tail of a longer one
    // before it.
    std::FILE* f = std::fopen(scratchFile, "wb");
    requireThat(f != nullptr, "scratch file");
    requireThat(std::fwrite(data, 1, size, f) == size, "scratch file written");
    std::fclose(f);
    return scratchFile;
}

// Aborting makes the fuzzer record the input as a crash, and unlike assert the check stays in
// builds with NDEBUG.
void requireThat(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Inputs share one process, so without this atoms and bonds of one would leak into the next.
void resetMolecule() {
    molecule = Molecule{};
    viewExtent = 0.0;
}

void checkPreparedMolecule() {
    // The counts are checked first because the loops below index the tables with them.
    requireThat(molecule.atomCount >= 0 && molecule.atomCount <= maxAtoms, "atom count in table");
    requireThat(molecule.bondCount >= 0 && molecule.bondCount <= maxBonds, "bond count in table");
    for (int i = 0; i < molecule.atomCount; ++i)
        requireThat(molecule.atoms[i].atomicNumber >= 0, "atomic number clamped");
    for (int i = 0; i < molecule.bondCount; ++i) {
        const Bond& b = molecule.bonds[i];
        // Bonds number atoms from 1, so a bond of 3 and 1 joins atoms[2] and atoms[0]. This check
        // has to precede the subtraction. The strict order also rules out an atom bonded to
        // itself.
        requireThat(1 <= b.second && b.second < b.first && b.first <= molecule.atomCount,
                    "bond between valid atoms, higher first");
        const Atom& p = molecule.atoms[b.first - 1];
        const Atom& q = molecule.atoms[b.second - 1];
        requireThat(!(p.atomicNumber == 1 && q.atomicNumber == 1), "no bond of two hydrogens");
        const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
        // A distance that is not a number fails this comparison, so a bond to such an atom is
        // caught too.
        requireThat(std::sqrt(dx * dx + dy * dy + dz * dz) < bondingDistance(p.atomicNumber, q.atomicNumber),
                    "bond shorter than its bonding distance");
    }
    requireThat(std::isfinite(viewExtent) && viewExtent >= 0.0, "finite view extent");
}

// Coordinates up to this size, in Å, keep every sum and square of the frame finite.
constexpr double modestCoordinate = 1.0e6;

static bool coordinatesModest() {
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& a = molecule.atoms[i];
        // Written as a negated <= so that NaN, for which every comparison is false, counts as not
        // modest.
        if (!(std::fabs(a.x) <= modestCoordinate && std::fabs(a.y) <= modestCoordinate &&
              std::fabs(a.z) <= modestCoordinate))
            return false;
    }
    return true;
}

// A big molecule's list carries each atom's colour by glColor4fv.
static bool isDiffuseColour(const RecordedCall& c) {
    return (c.name == "glMaterialfv" && c.args.size() == 6 && c.args[1] == GL_DIFFUSE) ||
           (c.name == "glColor4fv" && c.args.size() == 4);
}

static bool sameColour(const RecordedCall& c, const float* colour) {
    // glMaterialfv has the face and the parameter name before its four colour values; glColor4fv
    // has the values alone.
    const size_t first = c.name == "glColor4fv" ? 0 : 2;
    for (size_t k = 0; k < 4; ++k)
        if (c.args[first + k] != colour[k]) return false;
    return true;
}

void drawAndCheckFrame(int width, int height) {
    clearRecordedCalls();
    initScene();
    reshapeWindow(width, height);
    displayFrame();

    const bool modest = coordinatesModest();
    int pushes = 0, begins = 0, quadrics = 0, swaps = 0, diffuse = 0;
    // Ghosts are drawn apart, as wire frames with one colour for them all.
    int ghosts = 0;
    for (int i = 0; i < molecule.atomCount; ++i) ghosts += isGhost(molecule.atoms[i].atomicNumber) ? 1 : 0;
    const int coloured = molecule.atomCount - ghosts + (ghosts > 0 ? 1 : 0);  // colours before the bonds'
    int nextAtom = 0;  // the next atom, not a ghost, whose colour is due
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glPushMatrix") ++pushes;
        if (c.name == "glPopMatrix") requireThat(--pushes >= 0, "pop without push");
        if (c.name == "glBegin") requireThat(++begins == 1, "begin inside begin");
        if (c.name == "glEnd") requireThat(--begins == 0, "end without begin");
        if (c.name == "gluNewQuadric") ++quadrics;
        if (c.name == "gluDeleteQuadric") --quadrics;
        if (c.name == "glutSwapBuffers") ++swaps;
        if (modest)
            for (double v : c.args)
                if (!std::isfinite(v)) {
                    std::fprintf(stderr, "not finite: an argument of %s\n", c.name.c_str());
                    requireThat(false, "finite arguments for modest coordinates");
                }
        if (isDiffuseColour(c)) {
            // One colour per drawn atom, in table order, then the ghosts' and the bonds'.
            while (nextAtom < molecule.atomCount && isGhost(molecule.atoms[nextAtom].atomicNumber)) ++nextAtom;
            if (modest && nextAtom < molecule.atomCount) {
                const int e = elementStyleIndex(molecule.atoms[nextAtom++].atomicNumber);
                requireThat(e >= 0 && e < elementStyleCount, "style index in table");
                requireThat(sameColour(c, elementColours[e]), "atom colour of its style entry");
            } else {
                bool known = sameColour(c, bondColour);
                for (int e = 0; e < elementStyleCount && !known; ++e)
                    known = sameColour(c, elementColours[e]);
                requireThat(known, "diffuse colour from the style table");
            }
            ++diffuse;
        }
    }
    requireThat(pushes == 0, "matrix stack balanced");
    requireThat(begins == 0, "every begin ended");
    requireThat(quadrics == 0, "quadric freed");
    requireThat(swaps == 1, "one buffer swap");
    requireThat(diffuse <= coloured + 1, "one colour per atom, one for the ghosts and one for the bonds");
    if (modest) {
        requireThat(diffuse == coloured + 1, "every atom drawn");
        requireThat(countCalls("gluCylinder") <= molecule.bondCount, "at most one cylinder per bond");
    }
}

static char companionFile[4096 + 16] = "";

static void removeCompanion() {
    if (companionFile[0]) unlink(companionFile);
}

const char* writeCompanionFile(const std::uint8_t* data, std::size_t size) {
    // The companion shares the directory that writeInputFile makes, so that function must have
    // been called before.
    requireThat(scratchDirectory[0] != '\0', "scratch directory made first");
    if (!companionFile[0]) {
        std::snprintf(companionFile, sizeof companionFile, "%s/companion", scratchDirectory);
        std::atexit(removeCompanion);  // runs before the scratch directory's removal
    }
    std::FILE* f = std::fopen(companionFile, "wb");
    requireThat(f != nullptr, "companion file");
    requireThat(std::fwrite(data, 1, size, f) == size, "companion file written");
    std::fclose(f);
    return companionFile;
}
