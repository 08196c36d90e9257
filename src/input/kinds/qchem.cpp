// Q-Chem outputs: orientations and optimiser tables, their energies and normal modes; the rows are rows.*'s numbered rows, read by field code shared with other kinds.
#include "input/kinds.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "input/rows.h"

constexpr int qchemBuffer = 256;  // bytes of the read buffer

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText qchemEnergyTexts[] = {
//   text                                     number after   follows
    {"MP2         total energy =",            "",            "au", false},  // MP2
    {"Total energy in the final basis set =", "",            "", false},    // HF and DFT
    {"Total energy =",                        "",            "", false},    // Q-Chem 7
};
static_assert(energyTextsHoldPairs(qchemEnergyTexts), "each energy text is found through a pair of its bytes");

Kind qchemKind() {
    Kind k;
    k.fileType = fileTypeQchem;
    k.name = "Q-Chem";
    k.bufferSize = qchemBuffer;
    k.wholeLines = true;
    k.anchor = qchemAnchor;
    k.headers[0] = {qchemHeader, 2};
    k.headers[1] = {qchemOptimiserHeader, 1};
    k.headerCount = 2;
    k.endsBlock = endsNumberedBlock;
    k.findEnd = findNumberedEnd;
    k.convert = convertNumberedRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    // The optimiser's table of a step comes after the energy of that step's standard orientation.
    setEnergies(&k, qchemEnergyTexts, energyAfter);
    k.energies.headerSides[0] = {qchemOptimiserHeader, energyBefore};
    k.energies.headerSideCount = 1;
    return k;
}

// Q-Chem's normal modes: only the vibrations, in blocks of 3 with their
// property rows, the "X Y Z" headings, one row per atom (its symbol, no
// number) with 3 decimals, and a closing "TransDip" row.

bool readQchemModes(const char* text, long size, VibrationSection* section) {
    const int atoms = static_cast<int>(section->geometry.size());
    TextLines lines = {text, text + size};
    Line line;
    std::vector<ModeDraft> drafts;
    bool anyBlock = false;
    for (;;) {
        // "Mode:  1  2  3", or the table's end.
        int columns = 0;
        for (int skipped = 0; columns == 0; ++skipped) {
            if (!nextLine(&lines, &line)) return true;
            Word words[maxWords];
            const int count = splitWords(line, words, maxWords);
            if (count >= 2 && count <= 4 && wordIs(words[0], "Mode:")) {
                columns = count - 1;
            } else if (anyBlock && !lineIsBlank(line)) {
                return true;
            } else if (skipped > 24) {
                return anyBlock;
            }
        }
        drafts.assign(columns, ModeDraft());
        for (ModeDraft& draft : drafts) draft.vibration.displacement.assign(3 * atoms, 0.0);
        // Property rows up to the "X Y Z" headings.
        for (int row = 0;; ++row) {
            if (row > 16) return false;
            if (!nextLine(&lines, &line)) return true;
            Word words[maxWords];
            const int count = splitWords(line, words, maxWords);
            if (count >= 1 && wordIs(words[0], "X")) break;
            if (count < columns) continue;
            Word* values = words + count - columns;
            if (lineContains(line, "Frequency:")) {
                for (int i = 0; i < columns; ++i) takeFrequency(&drafts[i], values[i]);
            } else if (lineContains(line, "IR Intens:")) {
                for (int i = 0; i < columns; ++i) takeIntensity(&drafts[i], values[i], 1.0);
            } else if (lineContains(line, "Raman Intens:")) {
                for (int i = 0; i < columns; ++i) takeActivity(&drafts[i], values[i]);
            }
        }
        for (int row = 0; row < atoms; ++row) {
            if (!nextLine(&lines, &line)) return true;
            Word words[maxWords];
            if (splitWords(line, words, maxWords) != 1 + 3 * columns || wordIs(words[0], "TransDip")) return false;
            for (int i = 0; i < columns; ++i) {
                for (int k = 0; k < 3; ++k) takeDisplacement(&drafts[i], 3 * row + k, words[1 + 3 * i + k]);
            }
        }
        if (!nextLine(&lines, &line)) return true;  // a block is whole with its TransDip row
        if (!lineContains(line, "TransDip")) return false;
        keepDrafts(&drafts, section);
        anyBlock = true;
    }
}
