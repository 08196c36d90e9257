// Q-Chem outputs: standard orientations and optimiser tables, rows of number, symbol and x, y, z.
#include "input/kinds.h"
#include "input/markers.h"
#include "input/rows.h"

constexpr int qchemBuffer = 256;  // bytes of the read buffer

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText qchemEnergyTexts[] = {
//   text                                     number after   follows
    {"MP2         total energy =",            "",            "au", false},  // MP2
    {"Total energy in the final basis set =", "",            "", false},    // HF and DFT
    {"Total energy =",                        "",            "", false},    // Q-Chem 7
};
static_assert(energyTextsHoldPairs(qchemEnergyTexts), "each energy text is found through a pair of its bytes");

Kind qchemKind() {
    Kind k;
    k.fileType = fileTypeQchem;
    k.name = "Q-Chem";
    k.bufferSize = qchemBuffer;
    k.wholeLines = true;
    k.anchor = qchemAnchor;
    k.headers[0] = {qchemHeader, 2};
    k.headers[1] = {qchemOptimiserHeader, 1};
    k.headerCount = 2;
    k.endsBlock = endsNumberedBlock;
    k.findEnd = findNumberedEnd;
    k.convert = convertNumberedRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    // The optimiser's table of a step comes after the energy of that step's standard orientation.
    setEnergies(&k, qchemEnergyTexts, energyAfter);
    k.energies.headerSides[0] = {qchemOptimiserHeader, energyBefore};
    k.energies.headerSideCount = 1;
    return k;
}
