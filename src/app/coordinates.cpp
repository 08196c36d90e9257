// The molecule read from the input: the one place a reading becomes the atoms
// on screen, and where a pipe's geometries wait for the first step key.
#include "app/coordinates.h"

#include <utility>

#include "input/detect.h"
#include "input/reading.h"
#include "model/molecule.h"

long long droppedAtomCount = 0;
bool shownHasEnergy = false;
double shownEnergy = 0.0;

// The geometries that the one reading of an input that cannot be read again
// listed, until the first step key takes them.
static GeometryIndex onePass;
static bool haveOnePass = false;

void keepOnePassGeometries(GeometryIndex&& listed) {
    onePass = std::move(listed);
    haveOnePass = true;
}

bool takeOnePassGeometries(GeometryIndex* listed) {
    if (!haveOnePass) return false;
    *listed = std::move(onePass);
    haveOnePass = false;
    return true;
}

long long onePassGeometryCount() {
    return haveOnePass ? static_cast<long long>(onePass.geometries.size()) + onePass.droppedGeometries : -1;
}

void showReading(const Reading& reading) {
    if (!reading.found) return;
    const long long atomRows = setAtomsAndCell(reading.atoms, reading.ghostOf);
    droppedAtomCount = reading.droppedRows + (atomRows - molecule.atomCount);
    shownHasEnergy = reading.hasEnergy;
    shownEnergy = reading.energy;
}

bool showInput(const char* path, int fileType, Reading* reading) {
    GeometryIndex listed;
    if (!readInput(path, fileType, reading, &listed)) return false;
    showReading(*reading);
    if (listed.built) keepOnePassGeometries(std::move(listed));
    return true;
}

// The four readers by kind and the one that currentFileType names: each the reading of its kind, shown.
static void showKind(const char* path, int fileType) {
    Reading reading;
    showInput(path, fileType, &reading);
}

void readCoordinates(const char* path) { showKind(path, currentFileType); }
void readYrmaCoordinates(const char* path) { showKind(path, fileTypeYrma); }
void readGaussianCoordinates(const char* path) { showKind(path, fileTypeGaussian); }
void readGamessCoordinates(const char* path) { showKind(path, fileTypeGamess); }
void readPrirodaCoordinates(const char* path) { showKind(path, fileTypePriroda); }
