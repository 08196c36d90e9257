// The molecule read from the input: the one place a reading becomes the atoms
// on screen, and where a pipe's geometries wait for the first step key.
#include "app/coordinates.h"

#include <sys/stat.h>

#include <utility>

#include "input/detect.h"
#include "input/input.h"
#include "input/reading.h"
#include "model/molecule.h"

long long droppedAtomCount = 0;
bool shownHasEnergy = false;
double shownEnergy = 0.0;


void showReading(const Reading& reading) {
    if (!reading.found) return;
    const long long atomRows = setAtomsAndCell(reading.atoms, reading.ghostOf);
    droppedAtomCount = reading.droppedRows + (atomRows - molecule.atomCount);
    shownHasEnergy = reading.hasEnergy;
    shownEnergy = reading.energy;
}

// The file on screen; one record, from start-up's opening to the next.
static Input shown;

Input& shownInput() { return shown; }

long long onePassGeometryCount() {
    return shown.haveListedOnce ? static_cast<long long>(shown.listedOnce.geometries.size()) + shown.listedOnce.droppedGeometries
                                : -1;
}

void keepOnePassGeometries(GeometryIndex&& listed) {
    shown.listedOnce = std::move(listed);
    shown.haveListedOnce = true;
}

bool takeOnePassGeometries(GeometryIndex* listed) {
    if (!shown.haveListedOnce) return false;
    *listed = std::move(shown.listedOnce);
    shown.haveListedOnce = false;
    return true;
}

Input& inputAt(const char* path) {
    // A pipe is never opened again by the way: its one reading holds it,
    // and its rows are kept.
    const Source& open = shown.source;
    bool again = shown.path != path;
    if (!again && open.descriptor < 0 && !open.once && !open.handedOver) {
        struct stat status;
        again = !(stat(path, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)));
    }
    if (again) reopenInput(path, &shown);
    // The readers are chosen by the kind that currentFileType names.
    shown.fileType = currentFileType;
    return shown;
}

bool showInput(const char* path, int fileType, Reading* reading) {
    GeometryIndex listed;
    Input& input = inputAt(path);
    // A reading anew of a file read before: what the file holds now.
    if (input.read) reopenInput(path, &input);
    input.read = true;
    if (!readInput(&input.source, fileType, reading, &listed)) return false;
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
