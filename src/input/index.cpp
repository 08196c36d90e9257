// The geometries of a file, found by the block scan in one forward reading.
#include "input/index.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "input/filetype.h"
#include "model/molecule.h"

long long keptRowsBudget = 1LL << 30;

// Bytes of the row that starts at `at`, cut as the kind cuts its pieces.
static long rowPiece(const char* rows, long bytes, long at, int pieceLength) {
    return pieceBytes(rows + at, bytes - at, pieceLength, true);
}

static bool sameAtom(const Atom& a, const Atom& b) {
    return a.atomicNumber == b.atomicNumber && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
           std::memcmp(&a.y, &b.y, sizeof a.y) == 0 && std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
}

bool sameBlockAtoms(int fileType, int headerA, const char* rowsA, long bytesA, long long countA, int headerB,
                    const char* rowsB, long bytesB, long long countB) {
    if (countA != countB) return false;
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    const int pieceLength = rules.bufferSize - 1;
    const long long rows = countA < maxAtoms ? countA : maxAtoms;
    // Row by row: the same text gives the same atom, so only rows whose text
    // differs are converted, and the first that differs in its atom settles it.
    long atA = 0, atB = 0;
    for (long long i = 0; i < rows && atA < bytesA && atB < bytesB; ++i) {
        const long lengthA = rowPiece(rowsA, bytesA, atA, pieceLength);
        const long lengthB = rowPiece(rowsB, bytesB, atB, pieceLength);
        if (headerA != headerB || lengthA != lengthB ||
            std::memcmp(rowsA + atA, rowsB + atB, static_cast<size_t>(lengthA)) != 0) {
            Atom a, b;
            if (convertRows(fileType, headerA, rowsA + atA, lengthA, 1, &a, 1) != 1 ||
                convertRows(fileType, headerB, rowsB + atB, lengthB, 1, &b, 1) != 1 || !sameAtom(a, b))
                return false;
        }
        atA += lengthA;
        atB += lengthB;
    }
    return true;
}

namespace {

// The index's record while the scan runs.
struct IndexScan {
    int fileType;
    bool titled;
    bool headerGroups;
    bool keepRows;                    // the input is read only once
    std::vector<std::string> titles;  // one per group of a titled kind
    struct Group {
        bool any = false;             // a geometry of the group was counted
        int header = -1;              // the last one's
        long long rowCount = 0;
        std::string rows;
        long long dropped = 0;        // of its geometries, the ones not kept
    };
    std::vector<Group> groups;
    std::deque<GeometryEntry> counted;  // of every group, in file order
    long long keptBytes = 0;
    int shownGroup = -1;                // the last complete block's with rows
    bool haveCut = false;
    GeometryEntry cut;                  // a block the end of the file cut, when no complete one came
    void* observerContext = nullptr;
    BlockSink observer = nullptr;       // also sees every block, when given
};

int groupOf(IndexScan* scan, const Block& block) {
    if (scan->headerGroups) {
        if (static_cast<int>(scan->groups.size()) <= block.header) scan->groups.resize(static_cast<size_t>(block.header) + 1);
        return block.header;
    }
    if (!scan->titled) {
        if (scan->groups.empty()) scan->groups.resize(1);
        return 0;
    }
    for (size_t i = 0; i < scan->titles.size(); ++i) {
        if (scan->titles[i] == block.title) return static_cast<int>(i);
    }
    scan->titles.push_back(block.title);
    scan->groups.resize(scan->titles.size());
    return static_cast<int>(scan->titles.size()) - 1;
}

GeometryEntry entryOf(const IndexScan& scan, const Block& block, int group) {
    GeometryEntry entry;
    entry.header = block.header;
    entry.group = group;
    entry.rowsOffset = block.rowsOffset;
    entry.rowBytes = block.rowBytes;
    entry.rowCount = block.rowCount >= 0 ? block.rowCount : countRows(scan.fileType, block.rows, block.rowBytes);
    entry.complete = block.complete;
    if (scan.keepRows) entry.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
    return entry;
}

bool indexBlock(void* context, const Block& block) {
    IndexScan* scan = static_cast<IndexScan*>(context);
    if (scan->observer && !scan->observer(scan->observerContext, block)) return false;
    if (!blockHasRows(block)) return true;  // an empty block is no geometry
    if (!block.complete) {
        if (scan->shownGroup < 0) {
            scan->cut = entryOf(*scan, block, -1);
            scan->haveCut = true;
        }
        return true;
    }
    const int group = groupOf(scan, block);
    scan->shownGroup = group;
    IndexScan::Group& g = scan->groups[static_cast<size_t>(group)];
    const long long rows = block.rowCount >= 0 ? block.rowCount : countRows(scan->fileType, block.rows, block.rowBytes);
    // A reprint of the group's last geometry is that geometry again.
    if (g.any && sameBlockAtoms(scan->fileType, g.header, g.rows.data(), static_cast<long>(g.rows.size()), g.rowCount,
                                block.header, block.rows, block.rowBytes, rows))
        return true;
    g.any = true;
    g.header = block.header;
    g.rowCount = rows;
    g.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
    scan->counted.push_back(entryOf(*scan, block, group));
    scan->keptBytes += static_cast<long long>(scan->counted.back().rows.size());
    // Beyond the budget the oldest kept geometries go.
    while (scan->keptBytes > keptRowsBudget && scan->counted.size() > 1) {
        const GeometryEntry& oldest = scan->counted.front();
        scan->keptBytes -= static_cast<long long>(oldest.rows.size());
        ++scan->groups[static_cast<size_t>(oldest.group)].dropped;
        scan->counted.pop_front();
    }
    return true;
}

}  // namespace

bool buildGeometryIndexFrom(PieceSource* source, int fileType, GeometryIndex* index, void* context,
                            BlockSink observer) {
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    IndexScan scan;
    scan.observerContext = context;
    scan.observer = observer;
    scan.fileType = fileType;
    scan.titled = rules.titled;
    scan.headerGroups = rules.headerGroups;
    scan.keepRows = !source->seekable;
    scanBlocks(source, rules, &scan, indexBlock);
    if (scan.shownGroup < 0 && !scan.haveCut) return false;
    GeometryIndex built;
    built.fileType = fileType;
    built.built = true;
    built.rereadable = !scan.keepRows;
    if (scan.shownGroup >= 0) {
        for (GeometryEntry& entry : scan.counted) {
            if (entry.group == scan.shownGroup) built.geometries.push_back(std::move(entry));
        }
        built.droppedGeometries = scan.groups[static_cast<size_t>(scan.shownGroup)].dropped;
    } else {
        built.geometries.push_back(std::move(scan.cut));
    }
    *index = std::move(built);
    return true;
}

bool buildGeometryIndex(const char* path, int fileType, GeometryIndex* index) {
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    PieceSource source;
    if (!openPieces(&source, path, rules.bufferSize)) return false;
    bool found = buildGeometryIndexFrom(&source, fileType, index);
    closePieces(&source);
    return found;
}

// The start-up reading's index of an input read only once, until the first step key takes it.
static GeometryIndex onePassIndex;
static bool haveOnePassIndex = false;

void keepOnePassIndex(GeometryIndex&& index) {
    onePassIndex = std::move(index);
    haveOnePassIndex = true;
}

bool takeOnePassIndex(GeometryIndex* index) {
    if (!haveOnePassIndex) return false;
    *index = std::move(onePassIndex);
    haveOnePassIndex = false;
    return true;
}

// The bytes at `offset` of the file, read again; false when they cannot all be had.
static bool readAgain(const char* path, long long offset, long bytes, std::string* into) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    into->resize(static_cast<size_t>(bytes));
    long got = 0;
    while (got < bytes) {
        ssize_t n = pread(descriptor, &(*into)[static_cast<size_t>(got)], static_cast<size_t>(bytes - got),
                          static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    close(descriptor);
    return got == bytes;
}

bool loadGeometry(const GeometryIndex& index, const char* path, long number, Reading* reading) {
    if (number < 0 || number >= static_cast<long>(index.geometries.size())) return false;
    const GeometryEntry& entry = index.geometries[static_cast<size_t>(number)];
    std::string reread;
    const std::string* rows = &entry.rows;
    if (index.rereadable) {
        if (!readAgain(path, entry.rowsOffset, entry.rowBytes, &reread)) return false;
        rows = &reread;
    }
    *reading = Reading();
    reading->fileType = index.fileType;
    setReadingRows(reading, index.fileType, entry.header, rows->data(), static_cast<long>(rows->size()),
                   entry.rowCount, entry.complete);
    return reading->found;
}
