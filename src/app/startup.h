// The program's entry: banner, window-system set-up, argument, read, prepare.
#pragma once

#include <climits>

constexpr int inputPathSize = PATH_MAX;  // characters with the terminator

extern char inputPath[inputPathSize];  // the command-line path, kept for Reload

int initPresentationManager(int bindingArgument);  // 0 ready for the window system
int runViewer(int argc, char** argv);              // the exit status

// After "Can't find cartesian coordinates.": why the path could not be
// opened at all, one line on standard error; nothing for a file that opens.
void reportUnopenedFile(const char* path);
