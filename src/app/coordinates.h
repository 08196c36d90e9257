// The molecule read from the input: a reading's atoms into the atom table,
// and the four readers by kind that fill it.
#pragma once

#include "input/list.h"
#include "input/readers.h"

// Rows of the block shown that did not fit the atom table. Start-up reports
// it, Reload does not. A block may hold more rows than 32 bits count.
extern long long droppedAtomCount;

// The energy of the geometry in the atom table, as the reading that put it there gives it.
extern bool shownHasEnergy;
extern double shownEnergy;  // hartree

// The geometries that the one reading of a pipe listed, kept for the first
// step key, which takes them once; false when none are kept.
void keepOnePassGeometries(GeometryIndex&& listed);
bool takeOnePassGeometries(GeometryIndex* listed);
// How many geometries those are, the ones no longer kept among them; -1 when none are kept.
long long onePassGeometryCount();

struct Input;
// The one record of the file on screen, opened at start-up.
Input& shownInput();
// The record on `path`: opened again (its kind kept) when it holds another
// path or its open is gone; a pipe's first reading handed over stays.
Input& inputAt(const char* path);

// The reading's atoms into the atom table, when it found any; else the table stays.
void showReading(const Reading& reading);

// The block to show of the input, read into `reading`, into the atom table;
// a pipe's geometries, listed meanwhile, kept for the first step key. False
// when the path cannot be opened or the kind has no reader.
bool showInput(const char* path, int fileType, Reading* reading);

void readCoordinates(const char* path);  // the reader that currentFileType names, into the table
void readYrmaCoordinates(const char* path);
void readGaussianCoordinates(const char* path);
void readGamessCoordinates(const char* path);
void readPrirodaCoordinates(const char* path);
