// Recognising the kind of an input file from the marker texts it holds.
#pragma once

#include "input/filetype.h"

constexpr int detectionPieceSize = 100;  // bytes of the read buffer: pieces of 99 characters

constexpr long keptTopBytes = 256 * 1024;  // bytes of the file's start detection keeps

extern int currentFileType;  // written only by detectFileType; 0 until a file is scanned

// The FileType code found, also stored in currentFileType; 1 without storing
// anything when the file cannot be opened.
int detectFileType(const char* path);
struct Source;
// The same over the open input, which is left open: what a pipe gave is
// handed over in it to the input's next reading.
int detectFileTypeIn(Source* input);
// The first keptTopBytes (fewer in a shorter file) of the file detection
// read last, kept as its windows came: what scan detection looks at, so
// that it reads nothing more.
const char* detectedFileTop(long* count);
