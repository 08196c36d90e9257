// Gaussian logs: orientation tables ruled by dashes, rows of centre, atomic number, type and x, y, z.
#include <cstdio>

#include "input/kinds.h"
#include "input/markers.h"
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
