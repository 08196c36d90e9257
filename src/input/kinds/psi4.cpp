// Psi4 outputs: geometry tables in Ångström or bohr, rows of symbol and x, y, z.
#include "input/kinds.h"
#include "input/markers.h"
#include "input/rows.h"

constexpr int psi4Buffer = 256;  // bytes of the read buffer

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText psi4EnergyTexts[] = {
//   text                  number after   follows
    {"* MP2 total energy", "=",           "", false},         // MP2
    {"Total Energy =",     "",            "", false},         // HF and DFT
};
static_assert(energyTextsHoldPairs(psi4EnergyTexts), "each energy text is found through a pair of its bytes");

Kind psi4Kind() {
    Kind k;
    k.fileType = fileTypePsi4;
    k.name = "Psi4";
    k.bufferSize = psi4Buffer;
    k.wholeLines = true;
    k.anchor = psi4Anchor;
    k.headers[0] = {psi4OptkingHeader, 0};
    k.headers[1] = {psi4Header, 1};
    k.headers[2] = {psi4BohrHeader, 1, bohrInAngstrom};
    k.headerCount = 3;
    k.endsBlock = endsSymbolBlock;
    k.findEnd = findSymbolEnd;
    k.convert = convertSymbolRow;
    k.headerGroups = true;
    k.skipsPiece = skipsPsi4Piece;
    k.endIsNoRow = true;
    setEnergies(&k, psi4EnergyTexts, energyAfter);
    return k;
}
