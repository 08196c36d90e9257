// Fuzz target: one reader on any file, then the molecule's preparation and a
// small molecule's frame. ZARVEX_FUZZ_KIND names the reader.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "input/filetype.h"
#include "input/readers.h"
#include "model/molecule.h"

// Frames of larger molecules are left to the drawing target: the recording
// double keeps every call, and a big frame costs many of them.
constexpr int drawnAtomLimit = 8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    resetMolecule();
    currentFileType = ZARVEX_FUZZ_KIND;
    readCoordinates(writeInputFile(data, size));
    requireThat(molecule.atomCount >= 0 && molecule.atomCount <= maxAtoms, "atom count in table");
    requireThat(droppedAtomCount >= 0, "dropped rows counted");
    prepareMolecule();
    computeViewExtent();
    checkPreparedMolecule();
    if (molecule.atomCount <= drawnAtomLimit) drawAndCheckFrame(600, 600);
    return 0;
}
