// The four coordinate readers: the last coordinate block of a file into the atom table.
#pragma once

constexpr double bohrInAngstrom = 0.529177249;

// Rows of the last block read that did not fit the atom table; the readers
// reset it at every header. Start-up reports it, Reload does not. A block may
// hold more rows than 32 bits count.
extern long long droppedAtomCount;

void readCoordinates(const char* path);  // the reader that currentFileType names
void readYrmaCoordinates(const char* path);
void readGaussianCoordinates(const char* path);
void readGamessCoordinates(const char* path);
void readPrirodaCoordinates(const char* path);
