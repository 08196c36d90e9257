// A refused file's message in a small window of its own, for a run started from the desktop,
// where no one reads standard error.
#pragma once

constexpr int dialogLineCapacity = 8;    // lines of a message kept
constexpr int dialogLineSize = 256;      // characters of a line kept, with the terminator

// Keeps one line of a refusal message for the dialog; a line end at its end is not kept.
// Lines past the capacity, and characters past the size, are left out.
void keepDialogLine(const char* text);
// Shows the kept lines and an OK button until OK, Return, Esc or the window's close
// button ends it; then returns. Without an X display it returns at once.
void showRefusalDialog(int argc, char** argv);
