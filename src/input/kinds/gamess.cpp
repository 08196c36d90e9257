// GAMESS outputs: coordinate blocks in Ångström or bohr, rows of name, charge and x, y, z.
#include <climits>
#include <cstdio>
#include <cstring>

#include "input/kinds.h"
#include "input/markers.h"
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
