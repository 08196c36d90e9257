// Gaussian's normal modes: the high-precision table of freq=hpmodes (blocks
// of 5, one row per Cartesian coordinate) or the ordinary one (blocks of 3,
// one row per atom). With hpmodes both are printed, the precise one first:
// the reading stops where the first table ends, so the second is never added.
#include <cstring>

#include "input/modetext.h"

// A line of mode numbers: 1 to `most` integers and nothing else.
static int modeNumbers(Line line, int most) {
    Word words[maxWords];
    const int count = splitWords(line, words, maxWords);
    if (count < 1 || count > most) return 0;
    for (int i = 0; i < count; ++i) {
        long value;
        if (!wordInteger(words[i], &value)) return 0;
    }
    return count;
}

// The last `columns` words of a property row ("Frequencies ---   52.7882 ...").
static bool lastWords(Line line, int columns, Word* into) {
    Word words[maxWords];
    const int count = splitWords(line, words, maxWords);
    if (count < columns + 1 || count > maxWords) return false;
    for (int i = 0; i < columns; ++i) into[i] = words[count - columns + i];
    return true;
}

bool readGaussianModes(const char* text, long size, VibrationSection* section) {
    const int atoms = static_cast<int>(section->geometry.size());
    TextLines lines = {text, text + size};
    Line line;
    // The heading's four lines, then the first block's mode numbers.
    int columns = 0;
    for (int skipped = 0; skipped < 8 && columns == 0; ++skipped) {
        if (!nextLine(&lines, &line)) return true;
        columns = modeNumbers(line, 5);
    }
    if (columns == 0) return false;
    int precise = -1;  // 1 for the hpmodes table, 0 for the ordinary one; fixed by the first block
    std::vector<ModeDraft> drafts;
    while (columns > 0) {
        drafts.assign(columns, ModeDraft());
        for (ModeDraft& draft : drafts) draft.vibration.displacement.assign(3 * atoms, 0.0);
        // Irreps, then the property rows up to the column headings.
        bool headed = false;
        for (int row = 0; row < 16 && !headed; ++row) {
            if (!nextLine(&lines, &line)) return true;
            Word values[5];
            if (lineContains(line, "Coord Atom Element:") || lineContains(line, "Atom  AN")) {
                const int thisTable = lineContains(line, "Coord Atom Element:") ? 1 : 0;
                if (precise >= 0 && precise != thisTable) return false;
                precise = thisTable;
                headed = true;
            } else if (lineContains(line, "Frequencies -")) {
                if (!lastWords(line, columns, values)) return false;
                for (int i = 0; i < columns; ++i) takeFrequency(&drafts[i], values[i]);
            } else if (lineContains(line, "IR Inten")) {
                if (!lastWords(line, columns, values)) return false;
                for (int i = 0; i < columns; ++i) takeIntensity(&drafts[i], values[i], 1.0);
            } else if (lineContains(line, "Raman Activ")) {
                if (!lastWords(line, columns, values)) return false;
                for (int i = 0; i < columns; ++i) takeActivity(&drafts[i], values[i]);
            } else if (row == 0) {
                Word words[maxWords];
                if (splitWords(line, words, maxWords) == columns) {
                    for (int i = 0; i < columns; ++i) drafts[i].vibration.irrep.assign(words[i].begin, words[i].length);
                }
            }
        }
        if (!headed) return false;
        // hpmodes: 3N rows "coordinate atom Z v1 .. v5"; ordinary: N rows "atom Z x y z ...".
        const int rows = precise ? 3 * atoms : atoms;
        for (int row = 0; row < rows; ++row) {
            if (!nextLine(&lines, &line)) return true;
            Word words[maxWords];
            const int count = splitWords(line, words, maxWords);
            long first, second;
            if (precise) {
                if (count != 3 + columns || !wordInteger(words[0], &first) || !wordInteger(words[1], &second) ||
                    first != row % 3 + 1 || second != row / 3 + 1)
                    return false;
                for (int i = 0; i < columns; ++i) takeDisplacement(&drafts[i], row, words[3 + i]);
            } else {
                if (count != 2 + 3 * columns || !wordInteger(words[0], &first) || first != row + 1) return false;
                for (int i = 0; i < columns; ++i) {
                    for (int k = 0; k < 3; ++k) takeDisplacement(&drafts[i], 3 * row + k, words[2 + 3 * i + k]);
                }
            }
        }
        keepDrafts(&drafts, section);
        // The next block's mode numbers, or the table's end.
        if (!nextLine(&lines, &line)) return true;
        columns = modeNumbers(line, precise ? 5 : 3);
    }
    return true;
}
