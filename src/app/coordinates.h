// The molecule read from the input: a reading's atoms into the atom table,
// and the four readers by kind that fill it.
#pragma once

#include "input/readers.h"

// Rows of the block shown that did not fit the atom table. Start-up reports
// it, Reload does not. A block may hold more rows than 32 bits count.
extern long long droppedAtomCount;

// The reading's atoms into the atom table, when it found any; else the table stays.
void showReading(const Reading& reading);

void readCoordinates(const char* path);  // the reader that currentFileType names, into the table
void readYrmaCoordinates(const char* path);
void readGaussianCoordinates(const char* path);
void readGamessCoordinates(const char* path);
void readPrirodaCoordinates(const char* path);
