// YRMA outputs: blocks ruled by dashes, rows of serial, name, atomic number, charge and x, y, z.
#include <cstdio>

#include "input/kinds.h"
#include "input/markers.h"
#include "input/rows.h"

static_assert(yrmaHeaderCount <= maxHeaderTexts, "every YRMA header text fits the kind's rules");
constexpr int yrmaBuffer = 200;  // bytes of the read buffer
constexpr int yrmaSkipped = 3;   // pieces after the header: three lines of headings
constexpr int yrmaDashes = 35;   // a run this long ends a YRMA block

static bool endsYrmaBlock(const char* text, int length) { return holdsDashes(text, length, yrmaDashes); }

constexpr char yrmaFields[] = "IWINNNN";  // the row format's fields, as plainFields names them

// Whether every field of the kind's row format converts: a piece that
// starts a line and is no such row ends the block. Plain fields settle it
// without the scanner; anything else goes through it.
static bool isYrmaRow(const char* text, int length) {
    if (plainFields(text, length, yrmaFields)) return true;
    char row[longestPieceBuffer];
    char name[longestPieceBuffer];
    rowString(text, length, row);
    long serial, number;
    double unused, x, y, z;
    return std::sscanf(row, "  %ld  %s  %ld  %lf  %lf  %lf  %lf \n", &serial, name, &number, &unused, &x, &y, &z) == 7;
}

static void convertYrmaRow(const char* row, double, Atom* atom) {
    char name[longestPieceBuffer];
    long serial, number = -1;
    double unused = 0.0;
    *atom = {-1, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %s  %ld  %lf  %lf  %lf  %lf \n", &serial, name, &number, &unused, &atom->x, &atom->y,
                &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

Kind yrmaKind() {
    Kind k;
    k.fileType = fileTypeYrma;
    k.name = "YRMA";
    k.bufferSize = yrmaBuffer;
    k.anchor = yrmaHeaderAnchor;
    for (int i = 0; i < yrmaHeaderCount; ++i) {
        k.headers[i].text = yrmaHeaders[i] + yrmaHeaderPrefix;
        k.headers[i].skippedPieces = yrmaSkipped;
    }
    k.headerCount = yrmaHeaderCount;
    k.endsBlock = endsYrmaBlock;
    k.findEnd = findEndOrNoRow<endsYrmaBlock, isYrmaRow, yrmaFields, false>;
    k.convert = convertYrmaRow;
    k.isRow = isYrmaRow;
    return k;
}
