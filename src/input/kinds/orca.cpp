// ORCA outputs: coordinate tables, their energies and normal modes; the rows are rows.*'s symbol rows, shared with other kinds.
#include "input/kinds.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "input/rows.h"

constexpr int orcaBuffer = 256;  // bytes of the read buffer: ORCA 3.0.1 prints rows of 113 characters

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText orcaEnergyTexts[] = {
//   text                         number after   follows
    {"FINAL SINGLE POINT ENERGY", "",            "", false},  // every method's total
};
static_assert(energyTextsHoldPairs(orcaEnergyTexts), "each energy text is found through a pair of its bytes");

Kind orcaKind() {
    Kind k;
    k.fileType = fileTypeOrca;
    k.name = "ORCA";
    k.bufferSize = orcaBuffer;
    k.wholeLines = true;
    k.anchor = orcaHeader;
    k.headers[0] = {orcaHeader, 1};
    k.headerCount = 1;
    k.endsBlock = endsOrcaBlock;
    k.findEnd = findOrcaEnd;
    k.convert = convertSymbolRow;
    k.endIsNoRow = true;
    setEnergies(&k, orcaEnergyTexts, energyAfter);
    return k;
}

// ORCA's normal modes: the frequency list "n: f cm**-1" (ORCA 6 adds each
// mode's irrep), then all 3N columns in blocks of 6 (ORCA 5) or 10 (ORCA 6,
// with a line of irreps under the column numbers), then the IR and Raman
// tables keyed by mode number. The zero modes are the rotations and translations.

// "6:" as a mode number.
static bool modeIndex(Word word, long* index) {
    if (word.length < 2 || word.begin[word.length - 1] != ':') return false;
    return wordInteger(wordOf(word.begin, word.length - 1), index);
}

// A mode table's column line: up to 12 mode numbers in a row.
static int columnNumbers(Line line, long* first) { return consecutiveNumbers(line, 12, first); }

// Rows are numbers only; the irreps' line has letters.
static bool hasLetter(Line line) {
    for (const char* at = line.begin; at < line.end; ++at) {
        if ((*at >= 'A' && *at <= 'Z' && *at != 'E') || (*at >= 'a' && *at <= 'z' && *at != 'e')) return true;
    }
    return false;
}

bool readOrcaModes(const char* text, long size, VibrationSection* section) {
    const int atoms = static_cast<int>(section->geometry.size());
    const int coordinates = 3 * atoms;
    TextLines lines = {text, text + size};
    Line line;
    std::vector<ModeDraft> drafts(coordinates);
    std::vector<bool> whole(coordinates, false);
    for (ModeDraft& draft : drafts) draft.vibration.displacement.assign(coordinates, 0.0);
    // The frequency list, up to the normal modes.
    int listed = 0;
    for (;;) {
        if (!nextLine(&lines, &line)) return true;
        if (lineContains(line, "NORMAL MODES")) break;
        Word words[maxWords];
        const int count = splitWords(line, words, maxWords);
        long index;
        if (count < 3 || !modeIndex(words[0], &index) || !wordIs(words[2], "cm**-1")) continue;
        if (index != listed || listed >= coordinates) return false;
        takeFrequency(&drafts[index], words[1]);
        // ORCA 6's irrep ("2-Au") is the rest of the line.
        if (count >= 4 && words[3].begin[0] != '*') {
            const char* end = line.end;
            while (end > words[3].begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
            drafts[index].vibration.irrep.assign(words[3].begin, end - words[3].begin);
        }
        ++listed;
    }
    if (listed != coordinates) return false;
    // The column blocks: column numbers, ORCA 6's irreps, 3N rows.
    long first = 0;
    int columns = 0;
    int done = 0;
    for (int skipped = 0; columns == 0; ++skipped) {
        if (skipped > 12 || !nextLine(&lines, &line)) return true;
        columns = columnNumbers(line, &first);
    }
    while (columns > 0) {
        if (first != done || first + columns > coordinates) return false;
        int row = 0;
        bool irrepsSkipped = false;
        while (row < coordinates) {
            if (!nextLine(&lines, &line)) {
                keepWhole(&drafts, whole, section);
                return true;
            }
            Word words[maxWords];
            const int count = splitWords(line, words, maxWords);
            long index;
            if (row == 0 && !irrepsSkipped && hasLetter(line)) {  // ORCA 6's irreps under the column numbers
                irrepsSkipped = true;
                continue;
            }
            if (count != columns + 1 || !wordInteger(words[0], &index) || index != row) return false;
            for (int i = 0; i < columns; ++i) takeDisplacement(&drafts[first + i], row, words[1 + i]);
            ++row;
        }
        for (int i = 0; i < columns; ++i) whole[first + i] = true;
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
    // The IR table's "Int" (km/mol) and the Raman table's activity, by mode number.
    int table = 0;  // 1 IR, 2 Raman
    while (nextLine(&lines, &line)) {
        if (lineContains(line, "IR SPECTRUM")) {
            table = 1;
            continue;
        }
        if (lineContains(line, "RAMAN SPECTRUM")) {
            table = 2;
            continue;
        }
        Word words[maxWords];
        const int count = splitWords(line, words, maxWords);
        long index;
        if (table == 0 || count < 3 || !modeIndex(words[0], &index) || index >= coordinates) continue;
        if (table == 1 && count >= 4) takeIntensity(&drafts[index], words[3], 1.0);
        if (table == 2) takeActivity(&drafts[index], words[2]);
    }
    keepWhole(&drafts, whole, section);
    return true;
}
