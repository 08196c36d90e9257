// Recognising the kind of an input file from the marker texts it holds.
#pragma once

#include "input/limits.h"

// FileType codes
constexpr int fileTypeNone = 0;
constexpr int fileTypeYrma = 1;
constexpr int fileTypeGaussian = 2;
constexpr int fileTypeGamess = 3;
constexpr int fileTypePriroda = 4;
// Today's programs, recognised only where none of the four above is.
constexpr int fileTypeOrca = 5;
constexpr int fileTypeNwchem = 6;
constexpr int fileTypeQchem = 7;
constexpr int fileTypePsi4 = 8;
constexpr int fileTypeMolpro = 9;
constexpr int fileTypeXyz = 10;

constexpr int detectionPieceSize = 100;  // bytes of the read buffer: pieces of 99 characters

extern int currentFileType;  // written only by detectFileType; 0 until a file is scanned


// The FileType code found, also stored in currentFileType; 1 without storing
// anything when the file cannot be opened.
int detectFileType(const char* path);
