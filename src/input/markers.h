// The texts each kind of output file is known by, one table per kind.
#pragma once

#include "input/filetype.h"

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

// ORCA, NWChem, Q-Chem, Psi4 and Molpro: a banner near the file's start with one
// of its coordinate headers; the Molpro log, which never names the program, by
// its coordinate header with that header's column line. XYZ has no texts: it is
// known by the shape of its whole first frame.

// How far into the file a banner is looked for, bytes: every program prints
// its banner in its first hundred lines, also after an echoed input deck.
constexpr long long bannerReach = 1LL << 20;

constexpr int maxProgramBanners = 2;
constexpr int maxProgramHeaders = 3;

// One program: its banner lines, and the headers of its coordinate blocks.
struct ProgramTexts {
    int fileType;
    const char* banners[maxProgramBanners];  // any one of them
    const char* headers[maxProgramHeaders];  // any one of them, after the banner
};

constexpr const char* orcaHeader = "CARTESIAN COORDINATES (ANGSTROEM)";
constexpr const char* nwchemHeader = "Output coordinates in angstroms";
constexpr const char* nwchemGradientHeader = "atom               coordinates                        gradient";
constexpr const char* nwchemAnchor = " coordinates ";  // the longest text both headers hold
constexpr const char* qchemHeader = "Standard Nuclear Orientation (Angstroms)";
constexpr const char* qchemOptimiserHeader = "Coordinates (Angstroms)";
constexpr const char* qchemAnchor = "(Angstroms)";
constexpr const char* psi4OptkingHeader = "Cartesian Geometry (in Angstrom)";
constexpr const char* psi4Header = "Geometry (in Angstrom)";
constexpr const char* psi4BohrHeader = "Geometry (in Bohr)";
constexpr const char* psi4Anchor = "Geometry (in ";
constexpr const char* molproHeader = " ATOMIC COORDINATES";
constexpr const char* molproColumns = " NR  ATOM    CHARGE       X              Y              Z";
constexpr const char* molproXyzHeader = " Current geometry (xyz format, in Angstrom)";
constexpr const char* molproAnchor = " A";  // the only text both headers hold

// In the order they are tried; between kinds whose texts complete in the
// same piece, the earlier row.
constexpr ProgramTexts programTexts[] = {
//   kind           banners                                                         headers
    {fileTypeOrca,   {"* O   R   C   A *"},                                         {orcaHeader}},
    {fileTypeNwchem, {"Northwest Computational Chemistry Package (NWChem)"},        {nwchemHeader, nwchemGradientHeader}},
    {fileTypeQchem,  {"Welcome to Q-Chem"},                                         {qchemHeader, qchemOptimiserHeader}},
    {fileTypePsi4,   {"Psi4: An Open-Source Ab Initio Electronic Structure Package",
                      "PSI4: An Open-Source Ab Initio Electronic Structure Package"}, {psi4Header, psi4BohrHeader}},
    {fileTypeMolpro, {"PROGRAM SYSTEM MOLPRO"},                                     {molproHeader, molproXyzHeader}},
};
constexpr int programCount = sizeof programTexts / sizeof programTexts[0];

constexpr bool programHeadersHoldTheirAnchors() {
    return holdsText(nwchemHeader, nwchemAnchor) && holdsText(nwchemGradientHeader, nwchemAnchor) &&
           holdsText(qchemHeader, qchemAnchor) && holdsText(qchemOptimiserHeader, qchemAnchor) &&
           holdsText(psi4OptkingHeader, psi4Anchor) && holdsText(psi4Header, psi4Anchor) &&
           holdsText(psi4BohrHeader, psi4Anchor) && holdsText(molproHeader, molproAnchor) &&
           holdsText(molproXyzHeader, molproAnchor);
}
static_assert(programHeadersHoldTheirAnchors(), "every program header holds its kind's anchor");
// A Q-Chem optimiser header is no standard orientation, and the optimiser's
// own Psi4 table no plain one: the reader tries the longer text first.
static_assert(!holdsText(qchemHeader, qchemOptimiserHeader) && holdsText(psi4OptkingHeader, psi4Header),
              "the order of the header texts within a kind");

