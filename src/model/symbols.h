// The chemical symbol of every atomic number, and an atom's name as labels and measurements show it.
#pragma once

constexpr int symbolCount = 119;       // atomic numbers 0 to 118
constexpr int atomNameSize = 16;       // characters with the terminator: a symbol and any int fit

extern const char* const elementSymbols[symbolCount];  // IUPAC; entry 0 "X"

// The symbol of an atomic number; 0 and any number outside 1 to 118 give "X".
const char* elementSymbol(int atomicNumber);
// The symbol followed by the 1-based atom number, e.g. "C17".
void formatAtomName(int atomicNumber, int atomNumber, char name[atomNameSize]);
