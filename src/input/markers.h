// The texts each kind of output file is known by, one table per kind.
#pragma once

// A program version that prints its texts differently is one more row.

#include "input/readers.h"

// YRMA: the keyword anywhere, with a coordinate header. The reader takes the
// header without its leading "> ", so every detected header is one for it.
constexpr const char* yrmaKeyword = "YRMA";
const char* const yrmaHeaders[] = {
    "> Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:",
    "> Cartesian coordinates of all atoms (Angstroms) in principal axes:",
};
constexpr int yrmaHeaderCount = 2;
constexpr int yrmaHeaderPrefix = 2;  // characters of "> " the reader does not need
constexpr const char* yrmaHeaderAnchor = "Cartesian coordinates of all atoms (Angstroms) in ";

// Gaussian: per program layout, the coordinate header and its column line;
// detection needs both of one row, and the reader opens a block at either header.
struct GaussianLayout {
    const char* header;
    const char* columns;
};
const GaussianLayout gaussianLayouts[] = {
//   header                                                              column line
    {"Center     Atomic     Atomic              Coordinates (Angstroms)",
     "Number     Number      Type              X           Y           Z"},  // Gaussian 98, 03
    {"Center     Atomic      Atomic             Coordinates (Angstroms)",
     "Number     Number       Type             X           Y           Z"},  // Gaussian 09, 16
};
constexpr int gaussianLayoutCount = 2;
// What every header, and every column line, above holds: one search finds them all.
constexpr const char* gaussianHeaderAnchor = "Coordinates (Angstroms)";
constexpr const char* gaussianColumnsAnchor = "             X           Y           Z";

// GAMESS: per unit, the coordinate header and its column line. A piece
// holding both headers opens an Ångström block, the first row.
struct GamessUnit {
    const char* header;
    const char* columns;
    int skippedPieces;  // after the header: column line, and the dashed rule in Å
    double scale;       // Å per unit of the block's values
};
const GamessUnit gamessUnits[] = {
//   header                                                     column line                                                           skipped  scale
    {"COORDINATES OF ALL ATOMS ARE (ANGS)",                     "  ATOM   CHARGE       X              Y              Z",              2,       1.0},
    {"ATOM      ATOMIC                      COORDINATES (BOHR)", "          CHARGE         X                   Y                   Z", 1,       bohrInAngstrom},
};
constexpr int gamessUnitCount = 2;
constexpr const char* gamessHeaderAnchor = "COORDINATES ";
constexpr const char* gamessColumnsAnchor = "CHARGE";

// Priroda: a program line anywhere, or the banner its outputs open with:
// after at most one leading blank, "Priroda " and a digit.
const char* const prirodaPrograms[] = {
    "program  Priroda",
};
constexpr int prirodaProgramCount = 1;
constexpr const char* prirodaBanner = "Priroda ";
constexpr const char* prirodaAnchor = "Priroda";  // held by the program lines and the banner
constexpr const char* prirodaHeader = "Atomic Coordinates:";
