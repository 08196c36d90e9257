// GAMESS (US) and Firefly normal modes: all 3N columns in blocks of 5, three
// rows per atom with 8 decimals. Which columns are rotations and translations
// only the note "MODES a TO b ARE TAKEN AS ROTATIONS AND TRANSLATIONS." says;
// an imaginary frequency is its magnitude and a separate "I"; IR intensities
// are printed in Debye²/amu·Å².
#include "input/modetext.h"

constexpr double debyeSquaredPerAmuAngstromSquaredInKmPerMol = 42.255;

static int modeNumbers(Line line, long* first) {
    Word words[maxWords];
    const int count = splitWords(line, words, maxWords);
    if (count < 1 || count > 5) return 0;
    for (int i = 0; i < count; ++i) {
        long value;
        if (!wordInteger(words[i], &value)) return 0;
        if (i == 0) *first = value;
    }
    return count;
}

// The values after a row's label ("FREQUENCY:", "IR INTENSITY:"), which ends in a colon.
static int valuesAfterColon(Line line, Word* words) {
    Word all[maxWords];
    const int count = splitWords(line, all, maxWords);
    int start = 0;
    while (start < count && start < maxWords && all[start].begin[all[start].length - 1] != ':') ++start;
    if (start >= count || count > maxWords) return 0;
    for (int i = start + 1; i < count; ++i) words[i - start - 1] = all[i];
    return count - start - 1;
}

bool readGamessModes(const char* text, long size, VibrationSection* section) {
    const int atoms = static_cast<int>(section->geometry.size());
    TextLines lines = {text, text + size};
    Line line;
    long rotationFirst = 0, rotationLast = -1;
    int columns = 0;
    long firstMode = 0;
    // The notes, up to the first block's mode numbers.
    while (columns == 0) {
        if (!nextLine(&lines, &line)) return true;
        if (lineContains(line, "ARE TAKEN AS ROTATIONS AND TRANSLATIONS")) {
            Word words[maxWords];
            if (splitWords(line, words, maxWords) >= 4) {
                wordInteger(words[1], &rotationFirst);
                wordInteger(words[3], &rotationLast);
            }
        }
        columns = modeNumbers(line, &firstMode);
    }
    std::vector<ModeDraft> drafts;
    while (columns > 0) {
        drafts.assign(columns, ModeDraft());
        for (ModeDraft& draft : drafts) draft.vibration.displacement.assign(3 * atoms, 0.0);
        // Property rows up to the blank line before the atoms.
        for (int row = 0;; ++row) {
            if (row > 12) return false;
            if (!nextLine(&lines, &line)) return true;
            if (lineIsBlank(line)) break;
            Word values[maxWords];
            const int count = valuesAfterColon(line, values);
            if (lineContains(line, "FREQUENCY:")) {
                // "825.18 I": the magnitude of an imaginary mode and its mark.
                int column = 0;
                for (int i = 0; i < count && column < columns; ++i) {
                    takeFrequency(&drafts[column], values[i]);
                    if (i + 1 < count && wordIs(values[i + 1], "I")) {
                        drafts[column].vibration.frequency = -drafts[column].vibration.frequency;
                        ++i;
                    }
                    ++column;
                }
                if (column != columns) return false;
            } else if (count != columns) {
                continue;
            } else if (lineContains(line, "SYMMETRY:")) {
                for (int i = 0; i < columns; ++i) drafts[i].vibration.irrep.assign(values[i].begin, values[i].length);
            } else if (lineContains(line, "IR INTENSITY:")) {
                for (int i = 0; i < columns; ++i)
                    takeIntensity(&drafts[i], values[i], debyeSquaredPerAmuAngstromSquaredInKmPerMol);
            } else if (lineContains(line, "RAMAN ACTIVITY:")) {
                for (int i = 0; i < columns; ++i) takeActivity(&drafts[i], values[i]);
            }
        }
        // Three rows an atom: "n name X v..", then "Y v..", "Z v..".
        for (int row = 0; row < 3 * atoms; ++row) {
            if (!nextLine(&lines, &line)) return true;
            Word words[maxWords];
            const int count = splitWords(line, words, maxWords);
            const int label = row % 3 == 0 ? 2 : 0;
            const char* axis = row % 3 == 0 ? "X" : row % 3 == 1 ? "Y" : "Z";
            if (count != label + 1 + columns || !wordIs(words[label], axis)) return false;
            for (int i = 0; i < columns; ++i) takeDisplacement(&drafts[i], row, words[label + 1 + i]);
        }
        for (int i = 0; i < columns; ++i) {
            const long mode = firstMode + i;
            if (mode >= rotationFirst && mode <= rotationLast) drafts[i].ok = false;
        }
        keepDrafts(&drafts, section);
        // The Sayvetz rows, then the next block's mode numbers or the closing note.
        columns = 0;
        for (int skipped = 0; skipped < 24 && columns == 0; ++skipped) {
            if (!nextLine(&lines, &line)) return true;
            if (lineContains(line, "NOTE - THE MODES") || lineContains(line, "REFERENCE ON SAYVETZ")) return true;
            columns = modeNumbers(line, &firstMode);
        }
    }
    return true;
}
