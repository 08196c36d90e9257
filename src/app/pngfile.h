// Pictures as PNG files: the window's p key and the off-screen picture write them alike.
#pragma once

#include <cstdio>

// Writes rows of 8-bit RGB, bottom row first as GL reads them, as a PNG; false
// with errno set where the file could not be written.
bool writePng(std::FILE* file, const unsigned char* rows, int width, int height);
