// Fuzz target: one reader on any file, the preparation, a small molecule's frame.
//
// ZARVEX_FUZZ_KIND names the reader. The file is read twice, once in reads
// too short for a line, so that pieces and header texts fall across the
// reader's read boundaries; both readings must agree, and so must the
// search from the end of the file, and the index of its geometries read in
// shares as on several threads.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/coordinates.h"
#include "fuzz/fuzz_support.h"
#include "input/backwards.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/parallelindex.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "tests/support/limits.h"

// Frames of larger molecules are left to the drawing target: the recording
// double keeps every call, and a big frame costs many of them.
constexpr int drawnAtomLimit = 8;

static Molecule firstReading;  // too large for the stack of every run

static int shortReadLength(const std::uint8_t* data, std::size_t size) {
    return 1 + (size > 0 ? data[size - 1] % 97 : 0);  // bytes
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* path = writeInputFile(data, size);
    currentFileType = ZARVEX_FUZZ_KIND;
    // Every run starts from the default limits, whatever the one before set:
    // an input found failing fails again when run alone.
    const ScopedReadLimits runLimits;

    resetMolecule();
    readLimits.pieceChunkLimit = pieceChunkSize;
    readCoordinates(path);
    const long long firstDropped = droppedAtomCount;
    firstReading = molecule;

    resetMolecule();
    {
        const ScopedReadLimits shortReads;
        readLimits.pieceChunkLimit = shortReadLength(data, size);
        readCoordinates(path);
    }
    requireThat(molecule.atomCount == firstReading.atomCount, "same atom count in short reads");
    requireThat(droppedAtomCount == firstDropped, "same dropped rows in short reads");
    // Field by field, bit for bit: the padding inside an Atom holds nothing.
    for (int i = 0; i < molecule.atomCount && i < maxAtoms; ++i) {
        const Atom& a = molecule.atoms[i];
        const Atom& b = firstReading.atoms[i];
        requireThat(a.atomicNumber == b.atomicNumber && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
                        std::memcmp(&a.y, &b.y, sizeof a.y) == 0 && std::memcmp(&a.z, &b.z, sizeof a.z) == 0,
                    "same atoms in short reads");
    }

    // The search from the end of the file gives the forward reading bit for
    // bit, from a first stretch of any size.
    readLimits.backwardsLeastFile = 0;
    readLimits.backwardsFirstSpan = 1 + (size > 1 ? data[size - 2] % 251 : 0);
    Reading forward, backward;
    const bool read = readLastBlock(path, ZARVEX_FUZZ_KIND, &forward);
    if (read && readLastBlockBackwards(path, ZARVEX_FUZZ_KIND, &backward)) {
        bool same = forward.found == backward.found && forward.complete == backward.complete &&
                    forward.droppedRows == backward.droppedRows && forward.atoms.size() == backward.atoms.size();
        for (size_t i = 0; same && i < forward.atoms.size(); ++i) {
            const Atom& a = forward.atoms[i];
            const Atom& b = backward.atoms[i];
            same = a.atomicNumber == b.atomicNumber && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
                   std::memcmp(&a.y, &b.y, sizeof a.y) == 0 && std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
        }
        requireThat(same, "the backwards search gives the forward reading");
    }

    // The index read in shares gives the forward one field by field; one
    // thread takes every share, so that the run stays as quick as the others.
    GeometryIndex forwardIndex, sharedIndex;
    readLimits.parallelIndexLeastFile = LLONG_MAX;
    const bool listed = buildGeometryIndex(path, ZARVEX_FUZZ_KIND, &forwardIndex);
    readLimits.parallelIndexLeastFile = 0;
    readLimits.parallelIndexLeastShare = 1;
    bool sharedListed = false;
    const int shares = 1 + (size > 2 ? data[size - 3] % 16 : 0);
    if (buildParallelIndex(path, ZARVEX_FUZZ_KIND, 1, shares, &sharedIndex, &sharedListed)) {
        bool same = listed == sharedListed;
        if (same && listed) {
            same = forwardIndex.fileType == sharedIndex.fileType && forwardIndex.built == sharedIndex.built &&
                   forwardIndex.rereadable == sharedIndex.rereadable && forwardIndex.title == sharedIndex.title &&
                   forwardIndex.droppedGeometries == sharedIndex.droppedGeometries &&
                   forwardIndex.geometries.size() == sharedIndex.geometries.size();
            for (size_t i = 0; same && i < forwardIndex.geometries.size(); ++i) {
                const GeometryEntry& a = forwardIndex.geometries[i];
                const GeometryEntry& b = sharedIndex.geometries[i];
                same = a.header == b.header && a.group == b.group && a.rowsOffset == b.rowsOffset &&
                       a.rowBytes == b.rowBytes && a.rowCount == b.rowCount && a.complete == b.complete &&
                       a.hasEnergy == b.hasEnergy && std::memcmp(&a.energy, &b.energy, sizeof a.energy) == 0 &&
                       a.rows == b.rows;
            }
        }
        requireThat(same, "the index read in shares gives the forward one");
    }

    requireThat(molecule.atomCount >= 0 && molecule.atomCount <= maxAtoms, "atom count in table");
    requireThat(droppedAtomCount >= 0, "dropped rows counted");
    prepareMolecule();
    computeViewExtent();
    checkPreparedMolecule();
    if (molecule.atomCount <= drawnAtomLimit) drawAndCheckFrame(600, 600);
    return 0;
}
