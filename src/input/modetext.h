// Lines, words and numbers of a frequency section held in memory, and the
// per-program section readers that the kinds' table of vibrations.cpp names,
// each in its kind's file under kinds/.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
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
// A word of a line. Where `plain` (a decimal of at most 15 digits, no
// exponent) its value is ±digits / 10^decimals, the digits gathered while the
// line is split so that its bytes are looked at once. A word built by hand
// (wordOf) or cut shorter is not plain. No member has a default: a line's
// array of words is left unwritten until split.
struct Word {
    const char* begin;
    int length;
    bool plain;
    bool negative;
    int decimals;
    unsigned long long digits;
};

constexpr int maxWords = 48;                 // words of a line looked at; more make it no row
constexpr double mostFrequency = 1.0e5;      // cm-1; a larger magnitude is no vibration
constexpr double mostDisplacement = 1.0e3;   // a larger component is no displacement
constexpr double mostIntensity = 1.0e12;     // km/mol or Å^4/amu

// The next complete line; false when none is left, which is where a cut section ends.
bool nextLine(TextLines* text, Line* line);
bool lineContains(Line line, const char* part);
bool lineIsBlank(Line line);
// The words of a line when they are 1 to `most` whole numbers each one more
// than the one before (a mode table's column line): their count, the first
// in *first; 0 for any other line.
int consecutiveNumbers(Line line, int most, long* first);
// The words of a line split at blanks and where a minus sign follows a digit
// (Fortran joins "0.00000000-10.25628105"); at most `most` are kept, the count
// of all is returned.
int splitWords(Line line, Word* words, int most);
// A word of the given bytes, not plain: its value, if any, is read by strtod.
inline Word wordOf(const char* begin, int length) { return {begin, length, false, false, 0, 0}; }
bool wordIs(Word word, const char* text);
// A finite number that is the whole word.
inline bool wordNumber(Word word, double* value);
// The same for a word that is not plain: through strtod, Fortran's D as E.
bool wordNumberByStrtod(Word word, double* value);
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
inline void takeDisplacement(ModeDraft* draft, int index, Word word);
// Moves the sound drafts into the section's modes.
void keepDrafts(std::vector<ModeDraft>* drafts, VibrationSection* section);
// Of tables that print every Cartesian column, rotations and translations as
// zero frequencies among them: keeps the modes whose columns are whole and
// whose frequency is not zero.
void keepWhole(std::vector<ModeDraft>* drafts, const std::vector<bool>& whole, VibrationSection* section);

// What a reader's rows came to: every row there, the text ended inside them
// (a section cut by the end of a running job), or a row that does not fit.
enum RowsEnd { rowsWhole, rowsCut, rowsMisfit };

// Each program's section reader, in kinds/<program>.cpp: the text from the section's heading line to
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

// Inline: a table holds a number per word, and these run once for each.
inline bool wordNumber(Word word, double* value) {
    // The integer of the digits and the power of ten are both exact doubles,
    // so the one division rounds as strtod does.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (!word.plain) return wordNumberByStrtod(word, value);
    const double magnitude = static_cast<double>(word.digits) / powersOfTen[word.decimals];
    // The sign bit set without a branch, as negation sets it.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    bits ^= static_cast<std::uint64_t>(word.negative) << 63;
    std::memcpy(value, &bits, sizeof bits);
    return true;
}

inline void takeDisplacement(ModeDraft* draft, int index, Word word) {
    double value;
    if (!wordNumber(word, &value) || std::fabs(value) > mostDisplacement) {
        draft->ok = false;
        return;
    }
    draft->vibration.displacement[index] = value;
}
