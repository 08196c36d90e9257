// The file on screen, from its opening to the next: opened once, every
// reading of it through that one open, its kind found once.
#pragma once

#include <string>

#include "input/growth.h"
#include "input/list.h"
#include "input/readers.h"
#include "input/source.h"

struct Input {
    std::string path;  // what it was opened with
    Source source;     // the one open of the path, with the identity it was listed with
    int fileType = 0;  // what detection found; currentFileType mirrors it
    bool read = false; // a reading has gone through this open: a fresh reading opens the path again
    // The geometries the one reading of an input that cannot be read again
    // listed, until the first step key takes them.
    GeometryIndex listedOnce;
    bool haveListedOnce = false;
};

// Opens the path and detects its kind into the record: the FileType code
// (0 none), as detectFileType gives it; 1 when the path cannot be opened.
// What the record held before is closed.
int openInput(const char* path, Input* input);
// Opens the path again for the kind found before: Reload, or following a
// file made anew under the name. False, the record closed, when it cannot be opened.
bool reopenInput(const char* path, Input* input);
void closeInput(Input* input);

// Every geometry of the input as listed (threads when large).
bool listWholeInput(Input* input, GeometryIndex* index);
// Following: the geometries the file gained from `point` up to `size`
// bytes, as continueGrowingIndex reads them; reads go up to `size` from
// here on. False, nothing taken, when the file cannot be read there.
bool readOnInput(Input* input, const GeometryIndex& index, long long size, GrowthPoint* point,
                 std::vector<GeometryEntry>* added, EntryEnergy* lastEnergy);
// Geometry `number` of the list, its rows kept or read again through the record's open.
bool loadGeometry(const GeometryIndex& index, const Input& input, long number, Reading* reading);
