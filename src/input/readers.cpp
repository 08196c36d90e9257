// Coordinate readers.
#include "input/readers.h"

int droppedAtomCount = 0;

void readCoordinates(const char*) {}
void readYrmaCoordinates(const char*) {}
void readGaussianCoordinates(const char*) {}
void readGamessCoordinates(const char*) {}
void readPrirodaCoordinates(const char*) {}
