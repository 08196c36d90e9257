// What every fuzz target shares: the input as a file, and the checks of a prepared molecule.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the fuzz input to this process's own scratch file, made once in a
// fresh temporary directory, and returns its path.
const char* writeInputFile(const std::uint8_t* data, std::size_t size);

// Ends the run as a finding when a condition the program promises does not hold.
void requireThat(bool condition, const char* what);

// Empties the atom and bond tables, as at process start.
void resetMolecule();

// The tables after prepareMolecule and computeViewExtent: counts within
// capacity, no negative atomic number, bonds between valid atoms, a finite extent.
void checkPreparedMolecule();

// Draws one frame through the recording GL double and checks it: balanced
// stacks and begin/end pairs, one quadric made and freed, every style taken
// from the table, and only finite numbers when every coordinate is modest.
void drawAndCheckFrame(int width, int height);

// Writes bytes to a second scratch file beside the input's (writeInputFile
// must have run) and returns its path: a file to compare the input with.
const char* writeCompanionFile(const std::uint8_t* data, std::size_t size);
