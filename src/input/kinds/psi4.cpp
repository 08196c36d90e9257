// Psi4 outputs: geometry tables in Ångström or bohr, their energies and normal modes; the rows are rows.*'s symbol rows, shared with other kinds.
#include "input/kinds.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "input/rows.h"

constexpr int psi4Buffer = 256;  // bytes of the read buffer

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText psi4EnergyTexts[] = {
//   text                  number after   follows
    {"* MP2 total energy", "=",           "", false},         // MP2
    {"Total Energy =",     "",            "", false},         // HF and DFT
};
static_assert(energyTextsHoldPairs(psi4EnergyTexts), "each energy text is found through a pair of its bytes");

Kind psi4Kind() {
    Kind k;
    k.fileType = fileTypePsi4;
    k.name = "Psi4";
    k.bufferSize = psi4Buffer;
    k.wholeLines = true;
    k.anchor = psi4Anchor;
    k.headers[0] = {psi4OptkingHeader, 0};
    k.headers[1] = {psi4Header, 1};
    k.headers[2] = {psi4BohrHeader, 1, bohrInAngstrom};
    k.headerCount = 3;
    k.endsBlock = endsSymbolBlock;
    k.findEnd = findSymbolEnd;
    k.convert = convertSymbolRow;
    k.headerGroups = true;
    k.skipsPiece = skipsPsi4Piece;
    k.endIsNoRow = true;
    setEnergies(&k, psi4EnergyTexts, energyAfter);
    return k;
}

// Psi4's normal modes: only the vibrations, in blocks of 3 numbered from 7,
// property rows down to a dashed rule, one row per atom (number, symbol,
// x y z per mode, 2 decimals), a blank line after each block.

// The values at the end of a property row ("Freq [cm^-1]   46.6838  79.5765").
static bool lastValues(Line line, int columns, Word* into) {
    Word words[maxWords];
    const int count = splitWords(line, words, maxWords);
    if (count < columns + 1 || count > maxWords) return false;
    for (int i = 0; i < columns; ++i) into[i] = words[count - columns + i];
    return true;
}

bool readPsi4Modes(const char* text, long size, VibrationSection* section) {
    const int atoms = static_cast<int>(section->geometry.size());
    TextLines lines = {text, text + size};
    Line line;
    std::vector<ModeDraft> drafts;
    for (;;) {
        int columns = 0;
        while (columns == 0) {
            if (!nextLine(&lines, &line)) return true;
            if (lineContains(line, "==> Thermochemistry")) return true;
            Word words[maxWords];
            const int count = splitWords(line, words, maxWords);
            if (count >= 2 && count <= 4 && wordIs(words[0], "Vibration")) columns = count - 1;
        }
        drafts.assign(columns, ModeDraft());
        for (ModeDraft& draft : drafts) draft.vibration.displacement.assign(3 * atoms, 0.0);
        // Property rows down to the dashed rule.
        for (int row = 0;; ++row) {
            if (row > 16) return false;
            if (!nextLine(&lines, &line)) return true;
            if (lineContains(line, "-----")) break;
            Word values[4];
            if (!lastValues(line, columns, values)) continue;
            if (lineContains(line, "Freq [cm^-1]")) {
                for (int i = 0; i < columns; ++i) {
                    // An imaginary one ends in "i".
                    Word value = values[i];
                    const bool imaginary = value.length > 1 && value.begin[value.length - 1] == 'i';
                    if (imaginary) value = wordOf(value.begin, value.length - 1);
                    takeFrequency(&drafts[i], value);
                    if (imaginary) drafts[i].vibration.frequency = -drafts[i].vibration.frequency;
                }
            } else if (lineContains(line, "Irrep")) {
                for (int i = 0; i < columns; ++i) drafts[i].vibration.irrep.assign(values[i].begin, values[i].length);
            } else if (lineContains(line, "IR activ [km/mol]")) {
                for (int i = 0; i < columns; ++i) takeIntensity(&drafts[i], values[i], 1.0);
            }
        }
        for (int row = 0; row < atoms; ++row) {
            if (!nextLine(&lines, &line)) return true;
            Word words[maxWords];
            long index;
            if (splitWords(line, words, maxWords) != 2 + 3 * columns || !wordInteger(words[0], &index) ||
                index != row + 1)
                return false;
            for (int i = 0; i < columns; ++i) {
                for (int k = 0; k < 3; ++k) takeDisplacement(&drafts[i], 3 * row + k, words[2 + 3 * i + k]);
            }
        }
        // The blank line closes the block: a further row is a misfit.
        if (!nextLine(&lines, &line)) return true;
        if (!lineIsBlank(line)) return false;
        keepDrafts(&drafts, section);
    }
}
