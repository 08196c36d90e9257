// The molecule read from the input: the one place a reading becomes the atoms on screen.
#include "app/coordinates.h"

#include "input/filetype.h"
#include "input/reading.h"
#include "model/molecule.h"

long long droppedAtomCount = 0;

void showReading(const Reading& reading) {
    if (!reading.found) return;
    const int n = static_cast<int>(reading.atoms.size());
    setAtomCount(n);
    for (int i = 0; i < molecule.atomCount; ++i) molecule.atoms[i] = reading.atoms[static_cast<size_t>(i)];
    droppedAtomCount = reading.droppedRows + (n - molecule.atomCount);
}

void readCoordinates(const char* path) {
    Reading reading;
    if (readInput(path, currentFileType, &reading)) showReading(reading);
}

void readYrmaCoordinates(const char* path) {
    Reading reading;
    if (readInput(path, fileTypeYrma, &reading)) showReading(reading);
}

void readGaussianCoordinates(const char* path) {
    Reading reading;
    if (readInput(path, fileTypeGaussian, &reading)) showReading(reading);
}

void readGamessCoordinates(const char* path) {
    Reading reading;
    if (readInput(path, fileTypeGamess, &reading)) showReading(reading);
}

void readPrirodaCoordinates(const char* path) {
    Reading reading;
    if (readInput(path, fileTypePriroda, &reading)) showReading(reading);
}
