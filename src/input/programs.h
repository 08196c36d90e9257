// Today's programs: the texts their outputs are known by, and how their rows read.
#pragma once

// A kind is recognised only when none of the four older kinds is, by a
// banner near the file's start with one of its coordinate headers; the
// Molpro log, which never names the program, by its coordinate header with
// that header's column line; XYZ only by the shape of its whole first frame.

#include "input/filetype.h"
#include "input/markers.h"
#include "model/molecule.h"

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
static_assert(programHeadersHoldTheirAnchors(), "every header of today's programs holds its kind's anchor");
// A Q-Chem optimiser header is no standard orientation, and the optimiser's
// own Psi4 table no plain one: the reader tries the longer text first.
static_assert(!holdsText(qchemHeader, qchemOptimiserHeader) && holdsText(psi4OptkingHeader, psi4Header),
              "the order of the header texts within a kind");

// The row tests and converters of the readers: a row that cannot be read
// ends the block. Texts are a piece's characters; rows given to a converter
// are C strings.
bool endsOrcaBlock(const char* text, int length);     // symbol, x, y, z
bool endsSymbolBlock(const char* text, int length);   // the same, any columns after
bool endsNumberedBlock(const char* text, int length); // number, symbol, x, y, z
bool endsChargeBlock(const char* text, int length);   // number, label, charge, x, y, z
bool endsLabelBlock(const char* text, int length);    // number, label, x, y, z
bool endsNwchemBlock(const char* text, int length);   // a charge row, or a label row
bool endsMolproBlock(const char* text, int length);   // a charge row, or a symbol row
bool skipsPsi4Piece(const char* text, int length);    // a column line or a rule before the rows
// The same tests over the window at once, as the block scan's search for
// a block's end: the first piece from `from` on that ends it, -1 when the
// window does not show it.
struct PieceSource;
long findOrcaEnd(const PieceSource* source, long from);
long findSymbolEnd(const PieceSource* source, long from);
long findNumberedEnd(const PieceSource* source, long from);
long findNwchemEnd(const PieceSource* source, long from);
long findMolproEnd(const PieceSource* source, long from);
void convertSymbolRow(const char* row, double scale, Atom* atom);
void convertNumberedRow(const char* row, double scale, Atom* atom);
void convertChargeRow(const char* row, double scale, Atom* atom);
void convertLabelRow(const char* row, double scale, Atom* atom);
