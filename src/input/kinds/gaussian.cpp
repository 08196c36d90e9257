// Gaussian logs: orientation tables (rows of centre, atomic number, type and x, y, z), their energies and normal modes.
#include <cstdio>
#include <cstring>

#include "input/kinds.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "input/rows.h"

static_assert(gaussianLayoutCount == 3 && gaussianLayoutCount <= maxHeaderTexts,
              "the third layout is Gaussian 92 and 94's, and every layout fits the kind's rules");
constexpr int gaussianBuffer = 80;     // bytes of the read buffer
constexpr int gaussianSkipped = 2;     // pieces after the header: column line, dashed rule
constexpr int gaussianDashes = 69;     // a run this long ends a Gaussian block
constexpr int gaussian94Dashes = 58;  // and one of Gaussian 92 and 94
static_assert(gaussian94Dashes <= gaussianDashes, "the rule that ends a Gaussian 98 to 16 table ends a Gaussian 94 one too");

static bool endsGaussianBlock(const char* text, int length) { return holdsDashes(text, length, gaussianDashes); }
// Gaussian 92 and 94 rule their tables with 58 dashes; every run that ends a Gaussian 98 to 16 table holds them.
static bool endsGaussian94Block(const char* text, int length) { return holdsDashes(text, length, gaussian94Dashes); }

// The row formats' fields, as plainFields names them.
constexpr char gaussianFields[] = "IIINNN";
constexpr char gaussian94Fields[] = "IINNN";

// Whether every field of the kind's row format converts: a piece that
// starts a line and is no such row ends the block. Plain fields settle it
// without the scanner; anything else goes through it.
static bool isGaussianRow(const char* text, int length) {
    if (plainFields(text, length, gaussianFields)) return true;
    char row[longestPieceBuffer];
    rowString(text, length, row);
    long centre, number, type;
    double x, y, z;
    return std::sscanf(row, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &x, &y, &z) == 6;
}

static bool isGaussian94Row(const char* text, int length) {
    if (plainFields(text, length, gaussian94Fields)) return true;
    char row[longestPieceBuffer];
    rowString(text, length, row);
    long centre, number;
    double x, y, z;
    return std::sscanf(row, "  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &x, &y, &z) == 5;
}

static void convertGaussianRow(const char* row, double, Atom* atom) {
    long centre, number = -1, type;
    // The common row, three whole numbers and three plain decimals, without the scanner.
    const char* p = row;
    double x, y, z;
    if (plainWhole(&p, &centre) && plainWhole(&p, &number) && plainWhole(&p, &type) && plainDecimal(&p, &x) &&
        plainDecimal(&p, &y) && plainDecimal(&p, &z)) {
        *atom = {atomicNumberOf(number), x, y, z};
        return;
    }
    number = -1;
    *atom = {-1, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &atom->x, &atom->y, &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

// Gaussian 92 and 94: centre, atomic number, x, y, z.
static void convertGaussian94Row(const char* row, double, Atom* atom) {
    long centre, number = -1;
    *atom = {-1, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &atom->x, &atom->y, &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText gaussianEnergyTexts[] = {
//   text                 number after   follows
    {"EUMP2 =",           "",            "", false},          // MP2, where the run prints it
    {"SCF Done:  E(",     ") =",         "", false},          // HF and DFT
    {" Energy= ",         "",            "NIter=", false},    // semi-empirical
};
static_assert(energyTextsHoldPairs(gaussianEnergyTexts), "each energy text is found through a pair of its bytes");

Kind gaussianKind() {
    Kind k;
    k.fileType = fileTypeGaussian;
    k.name = "Gaussian";
    k.bufferSize = gaussianBuffer;
    k.anchor = gaussianHeaderAnchor;
    for (int i = 0; i < gaussianLayoutCount; ++i) {
        k.headers[i].text = gaussianLayouts[i].header;
        k.headers[i].skippedPieces = gaussianSkipped;
    }
    // Gaussian 92 and 94: no type column, and a shorter rule.
    k.headers[2].convert = convertGaussian94Row;
    k.headers[2].endsBlock = endsGaussian94Block;
    k.headers[2].isRow = isGaussian94Row;
    k.headerCount = gaussianLayoutCount;
    k.endsBlock = endsGaussianBlock;
    k.findEnd = findEndOrNoRow<endsGaussianBlock, isGaussianRow, gaussianFields, false>;
    k.convert = convertGaussianRow;
    k.titled = true;
    k.isRow = isGaussianRow;
    setEnergies(&k, gaussianEnergyTexts, energyAfter);
    return k;
}

// Gaussian's normal modes: the high-precision table of freq=hpmodes (blocks
// of 5, one row per Cartesian coordinate) or the ordinary one (blocks of 3,
// one row per atom). With hpmodes both are printed, the precise one first:
// the reading stops where the first table ends, so the second is never added.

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
