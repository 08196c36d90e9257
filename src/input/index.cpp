// The geometries of a file, found by the block scan in one forward reading.
#include "input/index.h"

#include <cstring>

#include "input/energies.h"
#include "input/filetype.h"
#include "input/list.h"
#include "input/parallelindex.h"
#include "input/source.h"
#include "model/molecule.h"

// A gzip file's blocks are noted for their access points, then shown to the caller's observer.
struct AccessWatch {
    AccessPoints* access;
    void* context;
    BlockSink observer;
};

static bool watchBlock(void* context, const Block& block) {
    AccessWatch* watch = static_cast<AccessWatch*>(context);
    noteAccessRows(watch->access, block);
    return !watch->observer || watch->observer(watch->context, block);
}

bool buildGeometryIndexFrom(PieceSource* source, int fileType, GeometryIndex* index, void* context,
                            BlockSink observer, EnergyTrail* trail) {
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    // A regular gzip file keeps access points rather than rows: its rows count against no budget.
    std::shared_ptr<AccessPoints> access = startAccessPoints(source);
    AccessWatch watch = {access.get(), context, observer};
    GeometryList scan;
    startList(&scan, fileType, rules, !source->seekable && !access);
    scan.observerContext = access ? &watch : context;
    scan.observer = access ? watchBlock : observer;
    // The energy lines between blocks go to the record as the scan looks through them.
    scanBlocks(source, rules, &scan, addBlock, true, kindHasEnergies(fileType) ? addGap : nullptr);
    if (!finishList(&scan, index, trail)) return false;
    if (access) {
        finishAccessPoints(source, access.get());
        index->rereadable = false;
        index->access = std::move(access);
    }
    return true;
}

bool buildGeometryIndex(const char* path, int fileType, GeometryIndex* index) {
    Source input;
    if (!openSource(&input, path)) return false;
    const bool found = buildGeometryIndex(&input, fileType, index);
    closeSource(&input);
    return found;
}

bool buildGeometryIndex(Source* input, int fileType, GeometryIndex* index) {
    // A large plain file on every core, at most four; four shares a thread at
    // least, so that the threads end at about the same time.
    constexpr int sharesPerThread = 4;
    const int threads = parallelIndexThreads();
    bool listed;
    if (threads > 1 && buildParallelIndex(*input, fileType, threads, threads * sharesPerThread, index, &listed)) return listed;
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    PieceSource source;
    if (!openPieces(&source, input, rules.bufferSize)) return false;
    bool found = buildGeometryIndexFrom(&source, fileType, index);
    closePieces(&source);
    return found;
}

// The bytes at `offset` of the file, read again; false when they cannot all be had.
static bool readAgain(const Source& input, long long offset, long bytes, std::string* into) {
    into->resize(static_cast<size_t>(bytes));
    return bytes == 0 || readSourceAt(input, offset, &(*into)[0], bytes) == bytes;
}

bool loadGeometry(const GeometryIndex& index, const char* path, long number, Reading* reading) {
    // Rows kept (a pipe's) need no file: a pipe is never opened by the way.
    Source input;
    if ((index.access || index.rereadable) && !openSource(&input, path)) return false;
    const bool loaded = loadGeometry(index, input, number, reading);
    closeSource(&input);
    return loaded;
}

bool loadGeometry(const GeometryIndex& index, const Source& input, long number, Reading* reading) {
    if (number < 0 || number >= static_cast<long>(index.geometries.size())) return false;
    const GeometryEntry& entry = index.geometries[static_cast<size_t>(number)];
    std::string reread;
    const char* rows = entry.rows.data();
    size_t bytes = entry.rows.size();
    if (index.access || index.rereadable) {
        if (index.access ? !readAccessRows(*index.access, input.descriptor, entry.rowsOffset, entry.rowBytes, &reread)
                         : !readAgain(input, entry.rowsOffset, entry.rowBytes, &reread))
            return false;
        rows = reread.data();
        bytes = reread.size();
    }
    *reading = Reading();
    reading->fileType = index.fileType;
    setReadingRows(reading, index.fileType, entry.header, rows, static_cast<long>(bytes), entry.rowCount,
                   entry.complete);
    return reading->found;
}
