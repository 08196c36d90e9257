// Lines, words and numbers of a frequency section held in memory, and the
// per-program section readers that the kinds' table of vibrations.cpp names.
#pragma once

#include <string>
#include <vector>

#include "model/molecule.h"

// What the section readers give: the modes of one section and its geometry.
struct Vibration {
    double frequency = 0.0;           // cm-1; an imaginary one negative
    bool hasIntensity = false;
    double intensity = 0.0;           // IR, km/mol
    bool hasActivity = false;
    double activity = 0.0;            // Raman, Å^4/amu
    std::string irrep;                // as printed; "" where none is
    std::vector<double> displacement; // x, y, z of each atom, in the geometry's order and orientation
};

// One frequency section of a file and the geometry its modes belong to:
// that geometry, not the last block, where the two differ.
struct VibrationSection {
    long long sectionOffset = -1;     // file offset of the section's heading
    long long geometryOffset = -1;    // file offset of the first row of the geometry's block
    std::vector<Atom> geometry;       // its atoms, Å, as the file gives them (not centred)
    std::vector<Vibration> modes;     // the vibrations in the file's order; rotations and translations left out
};

// The text still to read: whole lines only, so a line cut by the end of a
// running job is never taken for a row.
struct TextLines {
    const char* at;
    const char* end;
};
struct Line {
    const char* begin;
    const char* end;  // before the line end ("\n" or "\r\n")
};
struct Word {
    const char* begin;
    int length;
};

constexpr int maxWords = 48;                 // words of a line looked at; more make it no row
constexpr double mostFrequency = 1.0e5;      // cm-1; a larger magnitude is no vibration
constexpr double mostDisplacement = 1.0e3;   // a larger component is no displacement
constexpr double mostIntensity = 1.0e12;     // km/mol or Å^4/amu

// The next complete line; false when none is left, which is where a cut section ends.
bool nextLine(TextLines* text, Line* line);
bool lineContains(Line line, const char* part);
bool lineIsBlank(Line line);
// The words of a line split at blanks and where a minus sign follows a digit
// (Fortran joins "0.00000000-10.25628105"); at most `most` are kept, the count
// of all is returned.
int splitWords(Line line, Word* words, int most);
bool wordIs(Word word, const char* text);
// A finite number that is the whole word.
bool wordNumber(Word word, double* value);
bool wordInteger(Word word, long* value);

// A value read for one mode: its frequency must be set and sane, every other
// value finite, or the mode is left out. ok starts true.
struct ModeDraft {
    Vibration vibration;
    bool ok = true;
    bool hasFrequency = false;
};
// Sets a field of a draft from a word, marking it broken where the word is no sane number.
void takeFrequency(ModeDraft* draft, Word word);
void takeIntensity(ModeDraft* draft, Word word, double factor);
void takeActivity(ModeDraft* draft, Word word);
void takeDisplacement(ModeDraft* draft, int index, Word word);
// Moves the sound drafts into the section's modes.
void keepDrafts(std::vector<ModeDraft>* drafts, VibrationSection* section);
// Of tables that print every Cartesian column, rotations and translations as
// zero frequencies among them: keeps the modes whose columns are whole and
// whose frequency is not zero.
void keepWhole(std::vector<ModeDraft>* drafts, const std::vector<bool>& whole, VibrationSection* section);

// What a reader's rows came to: every row there, the text ended inside them
// (a section cut by the end of a running job), or a row that does not fit.
enum RowsEnd { rowsWhole, rowsCut, rowsMisfit };

// Each program's section reader: the text from the section's heading line to
// its end, with section->geometry filled; it appends the complete modes.
// False where rows do not fit the geometry.
using SectionReader = bool (*)(const char* text, long size, VibrationSection* section);
bool readGaussianModes(const char* text, long size, VibrationSection* section);
bool readGamessModes(const char* text, long size, VibrationSection* section);
bool readOrcaModes(const char* text, long size, VibrationSection* section);
bool readNwchemModes(const char* text, long size, VibrationSection* section);
bool readQchemModes(const char* text, long size, VibrationSection* section);
bool readPsi4Modes(const char* text, long size, VibrationSection* section);
bool readMolproModes(const char* text, long size, VibrationSection* section);
