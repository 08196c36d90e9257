// Priroda outputs: "Atomic Coordinates:" blocks (rows of atomic number and x, y, z) and their energies.
#include <cstdio>

#include "input/kinds.h"
#include "input/markers.h"
#include "input/rows.h"

constexpr int prirodaBuffer = 80;  // bytes of the read buffer

static bool endsPrirodaBlock(const char* text, int length) { return length >= 2 && text[1] == '#'; }

constexpr char prirodaFields[] = "INNN";  // the row format's fields, as plainFields names them

// Whether every field of the kind's row format converts: a piece that
// starts a line and is no such row ends the block. Plain fields settle it
// without the scanner; anything else goes through it.
static bool isPrirodaRow(const char* text, int length) {
    if (plainFields(text, length, prirodaFields)) return true;
    char row[longestPieceBuffer];
    rowString(text, length, row);
    long number;
    double x, y, z;
    return std::sscanf(row, "  %ld  %lf  %lf  %lf \n", &number, &x, &y, &z) == 4;
}
static void convertPrirodaRow(const char* row, double, Atom* atom) {
    long number = 0;
    *atom = {0, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %lf  %lf  %lf \n", &number, &atom->x, &atom->y, &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText prirodaEnergyTexts[] = {
//   text                 number after   follows
    {"eng> E=",           "",            "", false},          // the total energy
};
static_assert(energyTextsHoldPairs(prirodaEnergyTexts), "each energy text is found through a pair of its bytes");

Kind prirodaKind() {
    Kind k;
    k.fileType = fileTypePriroda;
    k.name = "Priroda";
    k.bufferSize = prirodaBuffer;
    k.anchor = prirodaHeader;
    k.headers[0].text = prirodaHeader;
    k.headerCount = 1;
    k.endsBlock = endsPrirodaBlock;
    k.findEnd = findEndOrNoRow<endsPrirodaBlock, isPrirodaRow, prirodaFields, true>;
    k.convert = convertPrirodaRow;
    k.isRow = isPrirodaRow;
    setEnergies(&k, prirodaEnergyTexts, energyAfter);
    return k;
}
