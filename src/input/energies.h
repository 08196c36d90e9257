// The energy of each geometry: the program's own lines between its block and the next.
#pragma once

constexpr int maxEnergyTexts = 4;  // per kind

// A line that carries a geometry's total energy, in hartree: it holds `text`,
// the number stands after `numberAfter` further on the line ("" right after
// the text), and `follows`, when not "", stands after the number.
struct EnergyText {
    const char* text;
    const char* numberAfter;
    const char* follows;
    bool anyCase;  // `numberAfter` (upper case) stands in any case
};

// One kind's lines in order of precedence: the first text that a range holds
// gives its energy, the last such line in the range winning.
struct EnergyKind {
    int fileType;
    EnergyText texts[maxEnergyTexts];
    int count;
};

// What one range of the file held so far: per text, whether a line came and the last one's value.
struct EnergyRange {
    bool found[maxEnergyTexts] = {};
    double value[maxEnergyTexts] = {};
};

// Whether the kind prints energies that are looked for at all.
bool kindHasEnergies(int fileType);

// Looks through whole lines of the file (bytes that start a line and end
// with one, or at the end of the file) for the kind's energy lines. A text
// the range holds already makes the later texts in precedence not looked
// for: the range's energy can no longer be theirs.
void searchEnergies(int fileType, const char* bytes, long count, EnergyRange* range);

// `later`, the lines of the bytes after the range, joined to the range.
void joinEnergyRange(EnergyRange* range, const EnergyRange& later);

// The range's energy: of the first text in precedence that it holds; false when none.
bool rangeEnergy(const EnergyRange& range, double* energy);

// A number as Fortran prints it, a D exponent taken as an E; false when the text starts with none.
bool readEnergyNumber(const char* text, long length, double* value);
