// Molpro outputs: coordinates in bohr, xyz geometries, their energies and normal modes; the rows are rows.*'s charge and symbol rows, shared with other kinds.
#include <cmath>

#include "input/kinds.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "input/rows.h"
#include "input/symbols.h"

constexpr int molproBuffer = 256;  // bytes of the read buffer

// The lines that carry a geometry's energy, in order of precedence.
// Molpro prints "ENERGY" or "Energy" after the state, by version.
constexpr EnergyText molproEnergyTexts[] = {
//   text                     number after   follows
    {"!CCSD(T) total energy", "",            "", false},      // CCSD(T)
    {"!MP2 STATE",            "ENERGY",      "", true},       // MP2
    {"!RKS STATE",            "ENERGY",      "", true},       // DFT
    {"!RHF STATE",            "ENERGY",      "", true},       // HF
};
static_assert(energyTextsHoldPairs(molproEnergyTexts), "each energy text is found through a pair of its bytes");

Kind molproKind() {
    Kind k;
    k.fileType = fileTypeMolpro;
    k.name = "Molpro";
    k.bufferSize = molproBuffer;
    k.wholeLines = true;
    k.anchor = molproAnchor;
    k.headers[0] = {molproHeader, 3, bohrInAngstrom, convertChargeRow};
    k.headers[1] = {molproXyzHeader, 3, 1.0, convertSymbolRow};
    k.headerCount = 2;
    k.endsBlock = endsMolproBlock;
    k.findEnd = findMolproEnd;
    k.convert = convertChargeRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    setEnergies(&k, molproEnergyTexts, energyAfter);
    return k;
}

// Molpro's normal modes: the frequency program's own "Atomic Coordinates"
// list, in another atom order than the input's; then " Normal Modes" and
// " Normal Modes of low/zero frequencies", blocks of 5 with 3N rows labelled
// element, axis and the frequency program's atom number ("CX1"). Each row
// is put back at its atom in the geometry the modes belong to; the zero
// modes are the rotations and translations.

constexpr double sameCentre = 2.0e-6;  // Å; the two lists print the same bohr digits

// A column header: "1 Au  2 Bg ..." or "1  2  3" (low/zero modes); its mode count.
static int columnHeader(Line line) {
    Word words[maxWords];
    const int count = splitWords(line, words, maxWords);
    if (count < 1 || count > 10) return 0;
    long value;
    if (!wordInteger(words[0], &value)) return 0;
    bool allNumbers = true;
    for (int i = 0; i < count; ++i) allNumbers = allNumbers && wordInteger(words[i], &value);
    if (allNumbers) return count <= 5 ? count : 0;
    if (count % 2 != 0) return 0;
    for (int i = 0; i < count; i += 2) {
        if (!wordInteger(words[i], &value)) return 0;
    }
    return count / 2;
}

// "CX12": the axis (0, 1, 2) and the atom number; false where the label is none.
static bool rowLabel(Word word, int* axis, long* atom) {
    int digits = word.length;
    while (digits > 0 && word.begin[digits - 1] >= '0' && word.begin[digits - 1] <= '9') --digits;
    if (digits < 2 || digits == word.length) return false;
    const char letter = word.begin[digits - 1];
    if (letter < 'X' || letter > 'Z') return false;
    *axis = letter - 'X';
    return wordInteger(wordOf(word.begin + digits, word.length - digits), atom);
}

bool readMolproModes(const char* text, long size, VibrationSection* section) {
    const int atoms = static_cast<int>(section->geometry.size());
    TextLines lines = {text, text + size};
    Line line;
    // The frequency program's list: where each of its atoms is in the geometry.
    std::vector<int> place;
    bool listing = false;
    for (;;) {
        if (!nextLine(&lines, &line)) return true;
        if (lineContains(line, " Normal Modes")) break;
        if (lineContains(line, " Atomic Coordinates")) {
            listing = true;
            place.clear();
            continue;
        }
        Word words[maxWords];
        const int count = splitWords(line, words, maxWords);
        long number;
        double charge, x, y, z;
        if (!listing || count != 6 || !wordInteger(words[0], &number) || !wordNumber(words[2], &charge) ||
            !wordNumber(words[3], &x) || !wordNumber(words[4], &y) || !wordNumber(words[5], &z))
            continue;
        if (number != static_cast<long>(place.size()) + 1) return false;
        const int element = elementOfWord(words[1].begin, words[1].length);
        int found = -1;
        for (int i = 0; i < atoms && found < 0; ++i) {
            const Atom& atom = section->geometry[i];
            if (std::fabs(atom.x - x * bohrInAngstrom) < sameCentre && std::fabs(atom.y - y * bohrInAngstrom) < sameCentre &&
                std::fabs(atom.z - z * bohrInAngstrom) < sameCentre && (element < 0 || atom.atomicNumber == element))
                found = i;
        }
        if (found < 0) return false;
        place.push_back(found);
    }
    if (static_cast<int>(place.size()) != atoms) return false;
    std::vector<bool> placed(atoms, false);
    for (int p : place) {
        if (placed[p]) return false;
        placed[p] = true;
    }
    std::vector<ModeDraft> drafts;
    for (;;) {
        int columns = 0;
        for (int skipped = 0; columns == 0; ++skipped) {
            if (!nextLine(&lines, &line)) return true;
            if (lineContains(line, "Normal Modes")) continue;
            columns = columnHeader(line);
            if (columns == 0 && !lineIsBlank(line)) return true;
            if (skipped > 8) return true;
        }
        drafts.assign(columns, ModeDraft());
        for (ModeDraft& draft : drafts) draft.vibration.displacement.assign(3 * atoms, 0.0);
        {
            Word words[maxWords];
            const int count = splitWords(line, words, maxWords);
            if (count == 2 * columns) {
                for (int i = 0; i < columns; ++i) drafts[i].vibration.irrep.assign(words[2 * i + 1].begin, words[2 * i + 1].length);
            }
        }
        // Wavenumbers, absolute and relative intensities.
        for (int row = 0; row < 3; ++row) {
            if (!nextLine(&lines, &line)) return true;
            Word words[maxWords];
            const int count = splitWords(line, words, maxWords);
            if (count < columns + 1 || count > maxWords) return false;
            Word* values = words + count - columns;
            if (lineContains(line, "Wavenumbers")) {
                for (int i = 0; i < columns; ++i) takeFrequency(&drafts[i], values[i]);
            } else if (lineContains(line, "[km/mol]")) {
                for (int i = 0; i < columns; ++i) takeIntensity(&drafts[i], values[i], 1.0);
            }
        }
        for (int row = 0; row < 3 * atoms; ++row) {
            if (!nextLine(&lines, &line)) return true;
            Word words[maxWords];
            int axis;
            long atom;
            if (splitWords(line, words, maxWords) != columns + 1 || !rowLabel(words[0], &axis, &atom) ||
                axis != row % 3 || atom != row / 3 + 1)
                return false;
            const int at = 3 * place[row / 3] + axis;
            for (int i = 0; i < columns; ++i) takeDisplacement(&drafts[i], at, words[1 + i]);
        }
        for (ModeDraft& draft : drafts) {
            if (draft.vibration.frequency == 0.0) draft.ok = false;
        }
        keepDrafts(&drafts, section);
    }
}
