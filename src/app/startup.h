// The program's entry: banner, window-system set-up, argument, read, prepare.
#pragma once

#include <climits>

constexpr int inputPathSize = PATH_MAX;  // characters with the terminator

extern char inputPath[inputPathSize];  // the command-line path, kept for Reload
extern bool fromDesktop;               // started by the desktop entry, with --from-desktop

int initPresentationManager(int bindingArgument);  // 0 ready for the window system
int runViewer(int argc, char** argv);              // the exit status
