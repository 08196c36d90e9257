// Fuzz target: the whole start-up on any file, fed with output files whose blocks stay well formed.
//
// Detection, the reader of the kind found, the preparation and the view
// extent run on the file as start-up runs them. What is read must not depend
// on how the file is read: in reads too short for a line, and from the text
// the file stands for (a gzip file decoded as far as it decodes: zlib's text
// to its first error, and on where igzip decodes further, with plain
// newlines where text mode reads the same), the kind and every atom are the
// same, and a gzip file's geometries load again from access points kept
// every few hundred bytes of text as the forward reading saw them. The
// mutator (fuzz/output_mutator.h) changes numbers, row counts, row lengths,
// line ends, headers, block ends and the gzip framing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/coordinates.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/output_mutator.h"
#include "input/access.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/inflate.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "tests/support/limits.h"

// Texts up to this size are compared with their readings; a longer one, a
// gzip bomb, is only read once.
constexpr std::size_t comparedTextLimit = 16u << 20;  // bytes
// Short reads cost a read call per few bytes: only for texts up to this size.
constexpr std::size_t shortReadTextLimit = 1u << 20;  // bytes
constexpr std::size_t shortTextSize = 64u << 10;       // bytes: a text up to this size is read 1 to 97 bytes at a time

// What start-up knows after reading a file.
struct StartUpReading {
    int kind;
    int atomCount;
    long long dropped;
    std::vector<Atom> atoms;
    int cellVectorCount;  // the translation-vector rows the table left out
};

// Reads shorter than a piece for a short text; for a longer one, reads around
// the pieces' lengths and below a gzip match's 258 bytes: a read per byte of
// a long text costs seconds of the fuzzer's time and finds nothing more.
static long shortReadLength(const std::uint8_t* data, std::size_t size, std::size_t textSize) {
    const int last = size > 0 ? data[size - 1] : 0;
    return textSize <= shortTextSize ? 1 + last % 97 : 64 + last % 190;  // bytes
}

// Detection, then the reader of the kind found, as at the start of a process,
// in reads of at most `chunk` bytes.
static void readAsStartUp(const char* path, long chunk, StartUpReading* reading) {
    const ScopedReadLimits limits;
    readLimits.pieceChunkLimit = chunk;
    currentFileType = fileTypeNone;
    const int kind = detectFileType(path);
    requireThat(kind >= fileTypeNone && kind <= fileTypeXyz, "a known kind");
    requireThat(currentFileType == kind, "the kind kept for the readers");
    resetMolecule();
    droppedAtomCount = 0;
    if (kind != fileTypeNone) readCoordinates(path);
    requireThat(molecule.atomCount >= 0 && molecule.atomCount <= maxAtoms, "atom count in table");
    requireThat(droppedAtomCount >= 0, "dropped rows counted");
    reading->kind = kind;
    reading->atomCount = molecule.atomCount;
    reading->dropped = droppedAtomCount;
    reading->cellVectorCount = molecule.cellVectorCount;
    reading->atoms.resize(static_cast<std::size_t>(molecule.atomCount));
    for (int i = 0; i < molecule.atomCount; ++i) reading->atoms[static_cast<std::size_t>(i)] = molecule.atoms[i];
}

// Every atom field by field, bit for bit: the padding inside an Atom holds nothing.
static bool sameAtoms(const std::vector<Atom>& a, const std::vector<Atom>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Atom& p = a[i];
        const Atom& q = b[i];
        if (p.atomicNumber != q.atomicNumber || std::memcmp(&p.x, &q.x, sizeof p.x) != 0 ||
            std::memcmp(&p.y, &q.y, sizeof p.y) != 0 || std::memcmp(&p.z, &q.z, sizeof p.z) != 0)
            return false;
    }
    return true;
}

// Every atom as the list's reprint check compares them: numbers as numbers
// (-0 equals 0), or the same bits (a NaN reprinted), since a reprint of the
// list's last geometry is that geometry, shown at start-up as the file
// prints it last.
static bool sameCoordinate(double a, double b) { return a == b || std::memcmp(&a, &b, sizeof a) == 0; }
static bool sameListedAtoms(const std::vector<Atom>& a, const std::vector<Atom>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Atom& p = a[i];
        const Atom& q = b[i];
        if (p.atomicNumber != q.atomicNumber || !sameCoordinate(p.x, q.x) || !sameCoordinate(p.y, q.y) ||
            !sameCoordinate(p.z, q.z))
            return false;
    }
    return true;
}

// Same kind, count and dropped rows, and every atom field by field, bit for bit.
static void requireSameReading(const StartUpReading& a, const StartUpReading& b, const char* sameKind,
                               const char* sameAtomsText) {
    requireThat(a.kind == b.kind, sameKind);
    requireThat(a.atomCount == b.atomCount && a.dropped == b.dropped && sameAtoms(a.atoms, b.atoms), sameAtomsText);
}

// The geometries the step keys go through end with the one start-up shows.
static void requireLastGeometryShown(const char* path, const StartUpReading& shown) {
    GeometryIndex index;
    const bool built = buildGeometryIndex(path, shown.kind, &index);
    requireThat(built == (shown.atomCount > 0 || shown.cellVectorCount > 0), "geometries listed when rows are shown");
    if (!built) return;
    requireThat(!index.geometries.empty(), "a listed geometry");
    Reading last;
    requireThat(loadGeometry(index, path, static_cast<long>(index.geometries.size()) - 1, &last),
                "the last geometry loads");
    // The table holds the rows that are atoms: translation vectors are the cell's.
    std::vector<Atom> atoms;
    int cellRows = 0;
    for (const Atom& row : last.atoms) {
        if (row.atomicNumber == translationVectorNumber)
            ++cellRows;
        else
            atoms.push_back(row);
    }
    requireThat(std::min(cellRows, maxCellVectors) == shown.cellVectorCount, "the cell is the last geometry's");
    requireThat(sameListedAtoms(atoms, shown.atoms) && last.droppedRows == shown.dropped,
                "the last geometry is the one shown");
}

// Access points every few hundred bytes of a short text (at most 64 of
// them, each some 54 KB), igzip making that much at a time: each geometry
// of a gzip file loads from the one before it, its rows what the forward
// reading saw with the same settings (the load checks them).
static void requireGeometriesLoadFromTheirPoints(const char* path, int kind, std::size_t textSize) {
    constexpr long most = 200;  // geometries loaded
    constexpr long long points = 64;
    const ScopedReadLimits limits;
    readLimits.accessPointSpacing = 1 + static_cast<long long>(textSize) / points;
    readLimits.inflateFillLimit = 300;
    readLimits.pieceChunkLimit = 333;
    GeometryIndex index;
    if (buildGeometryIndex(path, kind, &index)) {
        requireThat(index.access != nullptr, "a gzip file's index keeps access points");
        const long count = static_cast<long>(index.geometries.size());
        for (long g = count > most ? count - most : 0; g < count; ++g) {
            Reading reading;
            requireThat(loadGeometry(index, path, g, &reading), "every geometry loads from its access point");
        }
    }
}

// A gzip file's text as the inflater makes it, igzip given a room and the
// reading asking for sizes unlike any reading's: false when it outgrows `most`.
static bool inflatedFileText(const char* path, std::size_t most, std::string* text) {
    const ScopedReadLimits limits;
    readLimits.inflateFillLimit = 1021;
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    const char none = 0;
    GzipInflater* inflater = descriptor >= 0 ? openInflate(descriptor, &none, 0) : nullptr;
    text->clear();
    char chunk[997];
    bool fits = true;
    for (bool finished = !inflater; !finished && fits;) {
        const long made = inflateInto(inflater, chunk, sizeof chunk, inflateInputSize, &finished);
        text->append(chunk, static_cast<std::size_t>(made));
        fits = text->size() <= most;
    }
    closeInflate(inflater);
    if (descriptor >= 0) close(descriptor);
    requireThat(inflater != nullptr, "an inflater for the gzip file");
    return fits;
}

static StartUpReading first, again, fromText;  // kept between runs: their atoms' room is reused

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool gzip = isGzipFile(data, size);
    std::string text;
    // A gzip file holding a gzip file reads as the inner one's bytes: no text to compare with.
    bool comparable = decodedText(data, size, comparedTextLimit, &text) &&
                            !(gzip && isGzipFile(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));

    const char* path = writeInputFile(data, size);
    if (gzip && comparable) {
        // zlib's text starts the file's; igzip may take on what zlib refuses, to the symbol it refuses.
        const std::string zlibText = text;
        comparable = inflatedFileText(path, comparedTextLimit, &text);
        if (comparable)
            requireThat(text.compare(0, zlibText.size(), zlibText) == 0, "zlib's text starts the file's text");
    }
    readAsStartUp(path, pieceChunkSize, &first);
    if (first.kind != fileTypeNone) requireLastGeometryShown(path, first);
    if (first.kind != fileTypeNone && gzip && comparable) requireGeometriesLoadFromTheirPoints(path, first.kind, text.size());
    if (comparable && text.size() <= shortReadTextLimit) {
        readAsStartUp(path, shortReadLength(data, size, text.size()), &again);
        requireSameReading(first, again, "same kind in short reads", "same atoms in short reads");
    }
    if (comparable) {
        const std::string plain = plainNewlineCopy(text);
        if (gzip || plain.size() != size) {
            const char* plainPath =
                writeCompanionFile(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size());
            readAsStartUp(plainPath, pieceChunkSize, &fromText);
            requireSameReading(first, fromText, "same kind from the text the file stands for",
                               "same atoms from the text the file stands for");
        }
    }

    // Start-up ends here with its message when there is nothing to show.
    if (first.kind == fileTypeNone || first.atomCount == 0) return 0;
    resetMolecule();
    setAtomCount(first.atomCount);
    for (int i = 0; i < first.atomCount; ++i) molecule.atoms[i] = first.atoms[static_cast<std::size_t>(i)];
    prepareMolecule();
    computeViewExtent();
    checkPreparedMolecule();
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    return mutateOutputFile(data, size, maxSize, seed);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* first, std::size_t firstSize,
                                                 const std::uint8_t* second, std::size_t secondSize,
                                                 std::uint8_t* out, std::size_t maxOutSize, unsigned int seed) {
    return crossOutputFiles(first, firstSize, second, secondSize, out, maxOutSize, seed);
}
