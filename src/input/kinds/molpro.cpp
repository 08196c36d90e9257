// Molpro outputs: atomic coordinates in bohr and xyz geometries in Ångström.
#include "input/kinds.h"
#include "input/markers.h"
#include "input/rows.h"

constexpr int molproBuffer = 256;  // bytes of the read buffer

// The lines that carry a geometry's energy, in order of precedence.
// Molpro prints "ENERGY" or "Energy" after the state, by version.
constexpr EnergyText molproEnergyTexts[] = {
//   text                     number after   follows
    {"!CCSD(T) total energy", "",            "", false},      // CCSD(T)
    {"!MP2 STATE",            "ENERGY",      "", true},       // MP2
    {"!RKS STATE",            "ENERGY",      "", true},       // DFT
    {"!RHF STATE",            "ENERGY",      "", true},       // HF
};
static_assert(energyTextsHoldPairs(molproEnergyTexts), "each energy text is found through a pair of its bytes");

Kind molproKind() {
    Kind k;
    k.fileType = fileTypeMolpro;
    k.name = "Molpro";
    k.bufferSize = molproBuffer;
    k.wholeLines = true;
    k.anchor = molproAnchor;
    k.headers[0] = {molproHeader, 3, bohrInAngstrom, convertChargeRow};
    k.headers[1] = {molproXyzHeader, 3, 1.0, convertSymbolRow};
    k.headerCount = 2;
    k.endsBlock = endsMolproBlock;
    k.findEnd = findMolproEnd;
    k.convert = convertChargeRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    setEnergies(&k, molproEnergyTexts, energyAfter);
    return k;
}
