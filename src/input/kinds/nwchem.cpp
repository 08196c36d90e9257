// NWChem outputs: geometry tables in Ångström and gradient tables in bohr, rows of number, label, x, y, z (a charge before x in the geometry table).
#include "input/kinds.h"
#include "input/markers.h"
#include "input/rows.h"

constexpr int nwchemBuffer = 256;  // bytes of the read buffer

// The lines that carry a geometry's energy, in order of precedence.
constexpr EnergyText nwchemEnergyTexts[] = {
//   text                  number after   follows
    {"Total MP2 energy",   "",            "", false},         // MP2
    {"Total DFT energy =", "",            "", false},         // DFT
    {"Total SCF energy =", "",            "", false},         // HF
};
static_assert(energyTextsHoldPairs(nwchemEnergyTexts), "each energy text is found through a pair of its bytes");

Kind nwchemKind() {
    Kind k;
    k.fileType = fileTypeNwchem;
    k.name = "NWChem";
    k.bufferSize = nwchemBuffer;
    k.wholeLines = true;
    k.anchor = nwchemAnchor;
    k.headers[0] = {nwchemHeader, 3, 1.0, convertChargeRow};
    k.headers[1] = {nwchemGradientHeader, 1, bohrInAngstrom, convertLabelRow};
    k.headerCount = 2;
    k.endsBlock = endsNwchemBlock;
    k.findEnd = findNwchemEnd;
    k.convert = convertChargeRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    // The Angstrom table of an optimisation step comes before its energy, and
    // the line search after it prints the energies of trial geometries that
    // are never printed; the gradient table (all of a dynamics run's geometries)
    // comes after the energy of its geometry.
    setEnergies(&k, nwchemEnergyTexts, energyFirstAfter);
    k.energies.headerSides[0] = {nwchemGradientHeader, energyBefore};
    k.energies.headerSideCount = 1;
    return k;
}
