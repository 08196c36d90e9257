// The energy of each geometry: the program's own lines beside its block, after it or before it by kind.
#pragma once

#include "input/kinds.h"

// What one range of the file held so far: per text, whether a line came and the first and last one's value.
struct EnergyRange {
    bool found[maxEnergyTexts] = {};
    double value[maxEnergyTexts] = {};  // the last line's
    double first[maxEnergyTexts] = {};  // the first line's
};

// The kind's lines; nullptr for a kind whose energies are not looked for.
const EnergyKind* energyKindOf(int fileType);
// Whether the kind prints energies that are looked for at all.
bool kindHasEnergies(int fileType);

// The side of the block that the energy of a geometry stands on, whose block opens with `headerText`.
EnergySide energySide(int fileType, const char* headerText);

// Looks through whole lines of the file (bytes that start a line and end
// with one, or at the end of the file) for the kind's energy lines, in one
// pass over the bytes. A text the range holds already makes the later texts
// in precedence not looked for: the range's energy can no longer be theirs.
void searchEnergies(int fileType, const char* bytes, long count, EnergyRange* range);

// `later`, the lines of the bytes after the range, joined to the range.
void joinEnergyRange(EnergyRange* range, const EnergyRange& later);

// The range's energy: the last line of the first text in precedence that it holds; false when none.
bool rangeEnergy(const EnergyRange& range, double* energy);
// The same from that text's first line in the range.
bool rangeFirstEnergy(const EnergyRange& range, double* energy);

// A number as Fortran prints it, a D exponent taken as an E: the field after
// the leading blanks, up to a blank or the line's end, all of it one finite
// number of fewer than 48 bytes; false when the field is anything else.
bool readEnergyNumber(const char* text, long length, double* value);

// An XYZ comment line's energy: the number after a word E or energy (any case)
// and blanks, ":" or "="; none in a comment of key=value pairs (extended XYZ,
// whose energies are in eV).
bool xyzCommentEnergy(const char* line, long length, double* value);
