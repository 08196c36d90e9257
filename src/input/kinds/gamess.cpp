// GAMESS and Firefly outputs: blocks in Ångström or bohr (rows of name, charge and x, y, z), their energies and normal modes.
#include <climits>
#include <cstdio>
#include <cstring>

#include "input/kinds.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "input/rows.h"

static_assert(gamessUnitCount <= maxHeaderTexts, "every GAMESS header text fits the kind's rules");
constexpr int gamessBuffer = 100;  // bytes of the read buffer

constexpr char gamessFields[] = "WNNNN";  // the row format's fields, as plainFields names them

// Whether every field of the kind's row format converts: a piece that
// starts a line and is no such row ends the block. Plain fields settle it
// without the scanner; anything else goes through it.
static bool isGamessRow(const char* text, int length) {
    if (plainFields(text, length, gamessFields)) return true;
    char row[longestPieceBuffer];
    char name[longestPieceBuffer];
    rowString(text, length, row);
    double charge, x, y, z;
    return std::sscanf(row, "  %s  %lf  %lf  %lf  %lf \n", name, &charge, &x, &y, &z) == 5;
}

// Whether the charge field converts as the row format reads it.
static bool gamessChargeConverts(const char* text, int length) {
    char row[longestPieceBuffer];
    char name[longestPieceBuffer];  // a word of the row: never longer than the row
    if (length > longestPieceBuffer - 1) length = longestPieceBuffer - 1;
    std::memcpy(row, text, static_cast<size_t>(length));
    row[length] = '\0';
    double charge = 0.0;
    return std::sscanf(row, "  %s  %lf", name, &charge) == 2;
}

// An empty piece, or a charge that does not convert, ends a GAMESS block; a
// charge of 0.0 is a ghost or dummy atom, atomic number 0. A charge written as
// plain digits settles the test at once; anything else goes through the row format.
static bool endsGamessBlock(const char* text, int length) {
    if (length == 0) return true;
    int at = skipBlanks(text, 0, length);
    while (at < length && !isBlank(text[at])) ++at;
    at = skipBlanks(text, at, length);
    int start = at;
    if (at < length && (text[at] == '-' || text[at] == '+')) ++at;
    int digits = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        ++digits;
        ++at;
    }
    if (at < length && text[at] == '.') {
        ++at;
        while (at < length && text[at] >= '0' && text[at] <= '9') {
            ++digits;
            ++at;
        }
    }
    if (digits > 0 && (at == length || isBlank(text[at]))) return false;
    if (start == length) return true;
    return !gamessChargeConverts(text, length);
}

static int chargeNumber(double charge) {
    if (charge != charge) return 0;
    if (charge >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (charge <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(charge);
}

static void convertGamessRow(const char* row, double scale, Atom* atom) {
    // The common row, a name and four plain decimals, without the scanner.
    const char* p = row;
    while (isBlank(*p)) ++p;
    const bool named = *p != '\0';
    while (*p != '\0' && !isBlank(*p)) ++p;
    double values[4];
    int read = 0;
    while (named && read < 4 && plainDecimal(&p, &values[read])) ++read;
    if (read == 4) {
        *atom = {chargeNumber(values[0]), values[1] * scale, values[2] * scale, values[3] * scale};
        return;
    }
    char name[longestPieceBuffer];
    double charge = 0.0, x = 0.0, y = 0.0, z = 0.0;
    std::sscanf(row, "  %s  %lf  %lf  %lf  %lf \n", name, &charge, &x, &y, &z);
    *atom = {chargeNumber(charge), x * scale, y * scale, z * scale};
}

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText gamessEnergyTexts[] = {
//   text                 number after   follows
    {"FINAL ",            "ENERGY IS",   "", false},          // the SCF's final energy
    {"TOTAL ENERGY =",    "",            "", false},          // the energy components' total
};
static_assert(energyTextsHoldPairs(gamessEnergyTexts), "each energy text is found through a pair of its bytes");

Kind gamessKind() {
    Kind k;
    k.fileType = fileTypeGamess;
    k.name = "(PC) GAMESS";
    k.bufferSize = gamessBuffer;
    k.anchor = gamessHeaderAnchor;
    for (int i = 0; i < gamessUnitCount; ++i) {
        k.headers[i].text = gamessUnits[i].header;
        k.headers[i].skippedPieces = gamessUnits[i].skippedPieces;
        k.headers[i].scale = gamessUnits[i].scale;
    }
    k.headerCount = gamessUnitCount;
    k.endsBlock = endsGamessBlock;
    k.findEnd = findEndOrNoRow<endsGamessBlock, isGamessRow, gamessFields, true>;
    k.convert = convertGamessRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    k.isRow = isGamessRow;
    setEnergies(&k, gamessEnergyTexts, energyAfter);
    return k;
}

// GAMESS (US) and Firefly normal modes: all 3N columns in blocks of 5, three
// rows per atom with 8 decimals. Which columns are rotations and translations
// only the note "MODES a TO b ARE TAKEN AS ROTATIONS AND TRANSLATIONS." says;
// an imaginary frequency is its magnitude and a separate "I"; IR intensities
// are printed in Debye²/amu·Å².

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
