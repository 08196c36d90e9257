// Recognising the kind of an input file from the marker texts it holds.
#pragma once

// FileType codes
constexpr int fileTypeNone = 0;
constexpr int fileTypeYrma = 1;
constexpr int fileTypeGaussian = 2;
constexpr int fileTypeGamess = 3;
constexpr int fileTypePriroda = 4;

constexpr int detectionPieceSize = 100;  // bytes of the read buffer: pieces of 99 characters

extern int currentFileType;  // written only by detectFileType; 0 until a file is scanned

// The FileType code found, also stored in currentFileType; 1 without storing
// anything when the file cannot be opened.
int detectFileType(const char* path);
