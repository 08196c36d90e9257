// The texts each kind of output file is known by, one table per kind.
#pragma once

// A program version that prints its texts differently is one more row: the
// counts follow the tables, and the checks at the end hold every row to what
// the searches need, as the program is compiled.

constexpr double bohrInAngstrom = 0.529177249;  // Å per bohr, the unit of GAMESS's bohr blocks

// Characters of a text, at compile time.
constexpr int textLength(const char* text) {
    int length = 0;
    while (text[length]) ++length;
    return length;
}

// Whether `part` stands in `text`, at compile time.
constexpr bool holdsText(const char* text, const char* part) {
    for (;; ++text) {
        int i = 0;
        while (part[i] && text[i] == part[i]) ++i;
        if (!part[i]) return true;
        if (!*text) return false;
    }
}

// YRMA: the keyword anywhere, with a coordinate header. The reader takes the
// header without its leading "> ", so every detected header is one for it.
constexpr const char* yrmaKeyword = "YRMA";
constexpr const char* yrmaHeaders[] = {
    "> Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:",
    "> Cartesian coordinates of all atoms (Angstroms) in principal axes:",
};
constexpr int yrmaHeaderCount = sizeof yrmaHeaders / sizeof yrmaHeaders[0];
constexpr int yrmaHeaderPrefix = 2;  // characters of "> " the reader does not need
constexpr const char* yrmaHeaderAnchor = "Cartesian coordinates of all atoms (Angstroms) in ";

// Gaussian: per program layout, the coordinate header and its column line;
// detection needs both of one row, and the reader opens a block at either header.
struct GaussianLayout {
    const char* header;
    const char* columns;
};
constexpr GaussianLayout gaussianLayouts[] = {
//   header                                                              column line
    {"Center     Atomic     Atomic              Coordinates (Angstroms)",
     "Number     Number      Type              X           Y           Z"},  // Gaussian 98, 03
    {"Center     Atomic      Atomic             Coordinates (Angstroms)",
     "Number     Number       Type             X           Y           Z"},  // Gaussian 09, 16
    {"Center     Atomic              Coordinates (Angstroms)",
     "Number     Number             X           Y           Z"},                  // Gaussian 92, 94: no type column
};
constexpr int gaussianLayoutCount = sizeof gaussianLayouts / sizeof gaussianLayouts[0];
// What every header, and every column line, above holds: one search finds them all.
constexpr const char* gaussianHeaderAnchor = "Coordinates (Angstroms)";
constexpr const char* gaussianColumnsAnchor = "Number     Number";

// GAMESS: per unit, the coordinate header and its column line. A piece
// holding both headers opens an Ångström block, the first row.
struct GamessUnit {
    const char* header;
    const char* columns;
    int skippedPieces;  // after the header: column line, and the dashed rule in Å
    double scale;       // Å per unit of the block's values
};
constexpr GamessUnit gamessUnits[] = {
//   header                                                     column line                                                           skipped  scale
    {"COORDINATES OF ALL ATOMS ARE (ANGS)",                     "  ATOM   CHARGE       X              Y              Z",              2,       1.0},
    {"ATOM      ATOMIC                      COORDINATES (BOHR)", "          CHARGE         X                   Y                   Z", 1,       bohrInAngstrom},
};
constexpr int gamessUnitCount = sizeof gamessUnits / sizeof gamessUnits[0];
constexpr const char* gamessHeaderAnchor = "COORDINATES ";
constexpr const char* gamessColumnsAnchor = "CHARGE";

// Priroda: a program line anywhere, or the banner its outputs open with: the
// file's first line piece, after at most one leading blank, "Priroda " and a digit.
constexpr const char* prirodaPrograms[] = {
    "program  Priroda",
};
constexpr int prirodaProgramCount = sizeof prirodaPrograms / sizeof prirodaPrograms[0];
constexpr const char* prirodaBanner = "Priroda ";
constexpr const char* prirodaAnchor = "Priroda";  // held by the program lines and the banner
constexpr const char* prirodaHeader = "Atomic Coordinates:";

// Each text is found through its anchor, and each YRMA header is read
// without its "> ", so every row must hold what its search looks for.
constexpr bool yrmaHeadersHoldTheirAnchor() {
    for (const char* header : yrmaHeaders) {
        if (header[0] != '>' || header[1] != ' ' || !holdsText(header + yrmaHeaderPrefix, yrmaHeaderAnchor)) return false;
    }
    return true;
}
constexpr bool gaussianLayoutsHoldTheirAnchors() {
    for (const GaussianLayout& layout : gaussianLayouts) {
        if (!holdsText(layout.header, gaussianHeaderAnchor) || !holdsText(layout.columns, gaussianColumnsAnchor)) return false;
    }
    return true;
}
constexpr bool gamessUnitsHoldTheirAnchors() {
    for (const GamessUnit& unit : gamessUnits) {
        if (!holdsText(unit.header, gamessHeaderAnchor) || !holdsText(unit.columns, gamessColumnsAnchor)) return false;
    }
    return true;
}
constexpr bool prirodaProgramsHoldTheirAnchor() {
    for (const char* program : prirodaPrograms) {
        if (!holdsText(program, prirodaAnchor)) return false;
    }
    return holdsText(prirodaBanner, prirodaAnchor);
}
static_assert(textLength("> ") == yrmaHeaderPrefix, "YRMA header prefix");
static_assert(yrmaHeadersHoldTheirAnchor(), "every YRMA header starts with \"> \" and holds its anchor");
static_assert(gaussianLayoutsHoldTheirAnchors(), "every Gaussian header and column line holds its anchor");
static_assert(gamessUnitsHoldTheirAnchors(), "every GAMESS header and column line holds its anchor");
static_assert(prirodaProgramsHoldTheirAnchor(), "every Priroda program line, and the banner, holds its anchor");
