// Recognising the kind of an input file from the marker texts it holds.
#pragma once

#include "input/filetype.h"

constexpr int detectionPieceSize = 100;  // bytes of the read buffer: pieces of 99 characters

extern int currentFileType;  // written only by detectFileType; 0 until a file is scanned

// The FileType code found, also stored in currentFileType; 1 without storing
// anything when the file cannot be opened.
int detectFileType(const char* path);
struct Source;
// The same over the open input, which is left open: what a pipe gave is
// handed over in it to the input's next reading.
int detectFileTypeIn(Source* input);
