// NWChem outputs: geometry and gradient tables, their energies and normal modes; the rows are rows.*'s charge and label rows, shared with other kinds.
#include "input/kinds.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "input/rows.h"

constexpr int nwchemBuffer = 256;  // bytes of the read buffer

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText nwchemEnergyTexts[] = {
//   text                  number after   follows
    {"Total MP2 energy",   "",            "", false},         // MP2
    {"Total DFT energy =", "",            "", false},         // DFT
    {"Total SCF energy =", "",            "", false},         // HF
};
static_assert(energyTextsHoldPairs(nwchemEnergyTexts), "each energy text is found through a pair of its bytes");

Kind nwchemKind() {
    Kind k;
    k.fileType = fileTypeNwchem;
    k.name = "NWChem";
    k.bufferSize = nwchemBuffer;
    k.wholeLines = true;
    k.anchor = nwchemAnchor;
    k.headers[0] = {nwchemHeader, 3, 1.0, convertChargeRow};
    k.headers[1] = {nwchemGradientHeader, 1, bohrInAngstrom, convertLabelRow};
    k.headerCount = 2;
    k.endsBlock = endsNwchemBlock;
    k.findEnd = findNwchemEnd;
    k.convert = convertChargeRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    // The Angstrom table of an optimisation step comes before its energy, and
    // the line search after it prints the energies of trial geometries that
    // are never printed; the gradient table (all of a dynamics run's geometries)
    // comes after the energy of its geometry.
    setEnergies(&k, nwchemEnergyTexts, energyFirstAfter);
    k.energies.headerSides[0] = {nwchemGradientHeader, energyBefore};
    k.energies.headerSideCount = 1;
    return k;
}

// NWChem's projected normal modes: all 3N columns in blocks of 6 with their
// "P.Frequency" row, 3N rows numbered from 1, then the projected IR table
// whose km/mol column is the sixth word (the "||" counted). The zero modes
// are the rotations and translations.

// A mode table's column line: up to 6 mode numbers in a row.
static int columnNumbers(Line line, long* first) { return consecutiveNumbers(line, 6, first); }

bool readNwchemModes(const char* text, long size, VibrationSection* section) {
    const int atoms = static_cast<int>(section->geometry.size());
    const int coordinates = 3 * atoms;
    TextLines lines = {text, text + size};
    Line line;
    std::vector<ModeDraft> drafts(coordinates);
    std::vector<bool> whole(coordinates, false);
    for (ModeDraft& draft : drafts) draft.vibration.displacement.assign(coordinates, 0.0);
    long first = 0;
    int columns = 0;
    int done = 0;
    for (int skipped = 0; columns == 0; ++skipped) {
        if (skipped > 6 || !nextLine(&lines, &line)) return true;
        columns = columnNumbers(line, &first);
    }
    while (columns > 0) {
        if (first != done + 1 || done + columns > coordinates) return false;
        // A line holding one space, the frequencies, another such line.
        bool frequencies = false;
        for (int skipped = 0; !frequencies; ++skipped) {
            if (skipped > 3) return false;
            if (!nextLine(&lines, &line)) {
                keepWhole(&drafts, whole, section);
                return true;
            }
            if (!lineContains(line, "Frequency")) continue;
            Word words[maxWords];
            if (splitWords(line, words, maxWords) != columns + 1) return false;
            for (int i = 0; i < columns; ++i) takeFrequency(&drafts[done + i], words[1 + i]);
            frequencies = true;
        }
        for (int row = 0; row < coordinates;) {
            if (!nextLine(&lines, &line)) {
                keepWhole(&drafts, whole, section);
                return true;
            }
            if (row == 0 && lineIsBlank(line)) continue;
            Word words[maxWords];
            long index;
            if (splitWords(line, words, maxWords) != columns + 1 || !wordInteger(words[0], &index) || index != row + 1)
                return false;
            for (int i = 0; i < columns; ++i) takeDisplacement(&drafts[done + i], row, words[1 + i]);
            ++row;
        }
        for (int i = 0; i < columns; ++i) whole[done + i] = true;
        done += columns;
        if (done == coordinates) break;
        columns = 0;
        for (int skipped = 0; columns == 0; ++skipped) {
            if (skipped > 4 || !nextLine(&lines, &line)) {
                keepWhole(&drafts, whole, section);
                return true;
            }
            columns = columnNumbers(line, &first);
        }
    }
    // "    7       49.010 ||    0.000030           0.001         0.030       0.068"
    bool table = false;
    while (nextLine(&lines, &line)) {
        if (lineContains(line, "Projected Infra Red Intensities")) {
            table = true;
            continue;
        }
        Word words[maxWords];
        long index;
        if (!table || splitWords(line, words, maxWords) != 7 || !wordIs(words[2], "||") ||
            !wordInteger(words[0], &index) || index < 1 || index > coordinates)
            continue;
        takeIntensity(&drafts[index - 1], words[5], 1.0);
    }
    keepWhole(&drafts, whole, section);
    return true;
}
