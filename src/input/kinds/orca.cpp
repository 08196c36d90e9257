// ORCA outputs: Cartesian coordinate tables in Ångström, rows of symbol and x, y, z.
#include "input/kinds.h"
#include "input/markers.h"
#include "input/rows.h"

constexpr int orcaBuffer = 256;  // bytes of the read buffer: ORCA 3.0.1 prints rows of 113 characters

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText orcaEnergyTexts[] = {
//   text                         number after   follows
    {"FINAL SINGLE POINT ENERGY", "",            "", false},  // every method's total
};
static_assert(energyTextsHoldPairs(orcaEnergyTexts), "each energy text is found through a pair of its bytes");

Kind orcaKind() {
    Kind k;
    k.fileType = fileTypeOrca;
    k.name = "ORCA";
    k.bufferSize = orcaBuffer;
    k.wholeLines = true;
    k.anchor = orcaHeader;
    k.headers[0] = {orcaHeader, 1};
    k.headerCount = 1;
    k.endsBlock = endsOrcaBlock;
    k.findEnd = findOrcaEnd;
    k.convert = convertSymbolRow;
    k.endIsNoRow = true;
    setEnergies(&k, orcaEnergyTexts, energyAfter);
    return k;
}
