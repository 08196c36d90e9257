// File type detection.
#include "input/filetype.h"

int currentFileType = 0;

int detectFileType(const char*) { return 0; }
