// Coordinate readers: the block to show of a file into the atom table.
#include "input/readers.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input/fileread.h"
#include "input/filetype.h"
#include "input/inflate.h"
#include "input/kinds.h"
#include "input/pieces.h"
#include "input/source.h"
#include "input/shownenergy.h"
#include "input/symbols.h"
#include "model/molecule.h"

bool readerRules(int fileType, BlockRules* rules) {
    const Kind* kind = kindOf(fileType);
    if (!kind) return false;
    *rules = {};
    rules->bufferSize = kind->bufferSize;
    rules->wholeLines = kind->wholeLines;
    rules->anchor = kind->anchor;
    for (int i = 0; i < kind->headerCount; ++i) addHeaderText(rules, kind->headers[i].text, kind->headers[i].skippedPieces);
    rules->endsBlock = kind->endsBlock;
    rules->findEnd = kind->findEnd;
    rules->titled = kind->titled;
    rules->headerGroups = kind->headerGroups;
    for (int i = 0; i < kind->headerCount; ++i) {
        rules->headerEnds[i] = kind->headers[i].endsBlock;
        rules->rowTests[i] = kind->headers[i].isRow ? kind->headers[i].isRow : kind->isRow;
    }
    rules->skipsPiece = kind->skipsPiece;
    rules->scan = kind->scan;
    rules->endIsNoRow = kind->endIsNoRow;
    return true;
}

constexpr int recentHeaderCount = 64;  // blocks whose headers a reading of a plain or gzip file keeps
constexpr long long replayedBytesLimit = 64LL << 20;  // bytes read again at most for the shown energy
// Bytes of a gzip file's text between the inflater's points kept for the
// shown energy: the text from a late header is inflated again from the point
// before it, at most this much more than a plain file reads again, for one
// copy of the inflater's state (about 54 KB) per spacing read.
constexpr long long energyPointSpacing = 1LL << 20;
// The latest points are all kept; before them one a sparse spacing, enough
// for the rare reading again from further back, so that few points are held
// and a freed one's memory serves the next.
constexpr size_t densePointCount = 4;
constexpr long long sparsePointSpacing = 8LL << 20;  // bytes of text

// The inflater's points of a gzip file, in text order, back to the last one
// at least replayedBytesLimit before the newest: any text that the shown
// energy reads again lies after one of them.
struct EnergyPoints {
    std::vector<InflatePoint*> points;  // owned
};

static void dropInflatePoint(void*, InflatePoint* point) { freeInflatePoint(point); }

static void freeEnergyPoints(EnergyPoints* kept) {
    for (InflatePoint* point : kept->points) freeInflatePoint(point);
    kept->points.clear();
}

// A point of zlib over a member igzip broke off in takes the place of
// igzip's points in that member: those would inflate the member from its start again.
static void keepEnergyPoint(void* context, InflatePoint* point) {
    std::vector<InflatePoint*>& points = static_cast<EnergyPoints*>(context)->points;
    if (inflatePointTakesOver(point)) {
        while (!points.empty() && !inflatePointTakesOver(points.back()) &&
               inflatePointText(points.back()) >= inflatePointMemberText(point)) {
            freeInflatePoint(points.back());
            points.pop_back();
        }
    }
    if (!points.empty() && inflatePointText(points.back()) >= inflatePointText(point)) {
        freeInflatePoint(point);
        return;
    }
    points.push_back(point);
    // The point that leaves the dense ones stays only where it opens a sparse stretch.
    if (points.size() > densePointCount + 1) {
        const size_t leaving = points.size() - densePointCount - 1;
        const long long stretch = inflatePointText(points[leaving]) / sparsePointSpacing;
        if (stretch == inflatePointText(points[leaving - 1]) / sparsePointSpacing) {
            freeInflatePoint(points[leaving]);
            points.erase(points.begin() + static_cast<long>(leaving));
        }
    }
    const long long reach = inflatePointText(point) - replayedBytesLimit;
    size_t passed = 0;
    while (passed + 1 < points.size() && inflatePointText(points[passed + 1]) <= reach) ++passed;
    for (size_t i = 0; i < passed; ++i) freeInflatePoint(points[i]);
    points.erase(points.begin(), points.begin() + static_cast<long>(passed));
}

// The gzip file's text from the last kept point at or before `from` (else
// from the file's start) to `end`, inflated again on its descriptor into
// `text`, which then starts at `textFrom`; the descriptor's offset is put back.
static bool inflateAgain(int descriptor, const EnergyPoints& kept, long long from, long long end, std::string* text,
                         long long* textFrom) {
    const InflatePoint* point = nullptr;
    for (const InflatePoint* p : kept.points) {
        if (inflatePointText(p) > from) break;
        point = p;
    }
    const long long pointText = point ? inflatePointText(point) : 0;
    const off_t offset = lseek(descriptor, 0, SEEK_CUR);
    if (offset < 0 || pointText > from) return false;
    const char none = 0;
    GzipInflater* inflater = nullptr;
    if (point) {
        inflater = resumeInflate(descriptor, point);
    } else if (lseek(descriptor, 0, SEEK_SET) == 0) {
        inflater = openInflate(descriptor, &none, 0);
    }
    bool whole = false;
    if (inflater) {
        const long want = static_cast<long>(end - pointText);
        text->resize(static_cast<size_t>(want));
        bool finished = false;
        long got = 0;
        while (!finished && got < want) got += inflateInto(inflater, &(*text)[static_cast<size_t>(got)], want - got,
                                                           inflateInputSize, &finished);
        whole = inflatedText(inflater) == end && got == want;
        closeInflate(inflater);
    }
    *textFrom = pointText;
    return lseek(descriptor, offset, SEEK_SET) == offset && whole;
}

// The reading's record while the scan runs: the block to show so far.
struct LastBlockScan {
    char* rows;           // its row bytes, grown as needed
    long capacity;        // bytes
    long rowBytes;
    long long rowCount;
    int header;
    bool haveComplete;    // a complete block with rows was met
    bool haveCut;         // the rows of a block cut by the end of the file are kept
    void* observerContext;
    BlockSink observer;   // also sees every block, when given
    bool rereadable;      // a plain regular file: rows are read again at rowsOffset
    long long rowsOffset; // where the kept block's rows are in the file; -1: they are in `rows`
    ShownEnergyScan* energy; // the list rule over the same blocks, for an input read only once; null none
    long long recentHeaders[recentHeaderCount]; // of the latest blocks, by serial modulo the count: places to read again from
    long long blockCount;
};

static void keepRows(LastBlockScan* scan, const Block& block) {
    long bytes = block.rowBytes;
    if (bytes > scan->capacity) {
        char* grown = static_cast<char*>(std::realloc(scan->rows, static_cast<size_t>(bytes)));
        if (!grown) return;
        scan->rows = grown;
        scan->capacity = bytes;
    }
    if (bytes > 0) std::memcpy(scan->rows, block.rows, static_cast<size_t>(bytes));
    scan->rowBytes = bytes;
    scan->rowCount = block.rowCount;
    scan->header = block.header;
}

// Where its rows are, for a file that can be read again: they are read
// again once, at the end, rather than copied for every block on the way.
static void placeRows(LastBlockScan* scan, const Block& block) {
    scan->rowsOffset = block.rowsOffset;
    scan->rowBytes = block.rowBytes;
    scan->rowCount = block.rowCount;
    scan->header = block.header;
}

// A complete block with rows is the one to show until a later one; a block
// cut by the end of the file is shown only where the file holds no complete one.
static bool takeLastBlock(void* context, const Block& block) {
    LastBlockScan* scan = static_cast<LastBlockScan*>(context);
    if (scan->observer && !scan->observer(scan->observerContext, block)) return false;
    if (scan->energy) shownEnergyBlock(scan->energy, block);
    scan->recentHeaders[scan->blockCount++ % recentHeaderCount] = block.headerOffset;
    if (!showsInstead(block, scan->haveComplete)) return true;
    if (scan->rereadable) {
        placeRows(scan, block);
    } else {
        keepRows(scan, block);
        scan->rowsOffset = -1;
    }
    scan->haveComplete = scan->haveComplete || block.complete;
    scan->haveCut = !block.complete;
    return true;
}

void setReadingRows(Reading* reading, int fileType, int header, const char* rows, long rowBytes, long long rowCount,
                    bool complete) {
    if (rowCount < 0) rowCount = countRows(fileType, rows, rowBytes);
    const long long shown = rowCount < maxAtoms ? rowCount : maxAtoms;
    reading->atoms.resize(static_cast<size_t>(shown));
    const int n = convertRows(fileType, header, rows, rowBytes, rowCount, reading->atoms.data(), static_cast<int>(shown),
                              &reading->ghostOf);
    reading->atoms.resize(static_cast<size_t>(n));
    reading->droppedRows = rowCount - n;
    reading->header = header;
    reading->complete = complete;
    reading->found = n > 0;
}

static void takeLastGap(void* context, const char* bytes, long count) {
    shownEnergyGap(static_cast<LastBlockScan*>(context)->energy, bytes, count);
}

// The shown energy of a plain file from the headers of its latest blocks
// on, read again: from further back while those do not settle it, at most
// replayedBytesLimit bytes at a time. A gzip file's text is inflated again
// from the points kept, so that it gives what its plain copy gives.
static ShownEnergy replayedEnergy(const PieceSource* source, int fileType, const BlockRules& rules,
                                  const LastBlockScan& scan, long long start, const EnergyPoints* kept) {
    const long long end = source->offset + source->count;
    std::string bytes;        // the text from bytesFrom to the end
    long long bytesFrom = end;
    for (long long back = 2;; back *= 4) {
        const bool reaches = back > scan.blockCount || back > recentHeaderCount;
        const long long from = reaches ? start : scan.recentHeaders[(scan.blockCount - back) % recentHeaderCount];
        if (end - from > replayedBytesLimit) return ShownEnergy();
        const long want = static_cast<long>(end - from);
        // The text inflated from a point serves every header after that point.
        if (kept && from < bytesFrom) {
            if (!inflateAgain(source->descriptor, *kept, from, end, &bytes, &bytesFrom)) return ShownEnergy();
        } else if (!kept) {
            bytes.resize(static_cast<size_t>(want));
            if (readFileAt(source->descriptor, from, &bytes[0], want) != want) return ShownEnergy();
            bytesFrom = from;
        }
        const ShownEnergy shown = shownEnergyOf(bytes.data() + (from - bytesFrom), want, from, fileType, rules);
        if (shown.known || reaches) return shown;
    }
}

// The kept block's rows from the file, at their offset.
static bool readRowsAgain(const PieceSource* source, LastBlockScan* scan) {
    if (scan->rowBytes > scan->capacity) {
        char* grown = static_cast<char*>(std::realloc(scan->rows, static_cast<size_t>(scan->rowBytes)));
        if (!grown) return false;
        scan->rows = grown;
        scan->capacity = scan->rowBytes;
    }
    return readFileAt(source->descriptor, scan->rowsOffset, scan->rows, scan->rowBytes) == scan->rowBytes;
}

void readLastBlockFrom(PieceSource* source, int fileType, Reading* reading, void* context, BlockSink observer) {
    *reading = Reading();
    reading->fileType = fileType;
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return;
    LastBlockScan scan = {};
    scan.observerContext = context;
    scan.observer = observer;
    scan.rereadable = source->seekable && !source->compressed && source->descriptor >= 0;
    scan.rowsOffset = -1;
    // An input read only once (a pipe) gives the list its blocks and lines
    // on the way; a plain file is read again from a late header once the
    // shown block is known, and a gzip file inflated again there from a point its inflater kept.
    const long long start = source->offset + source->cursor;
    ShownEnergyScan energy;
    startShownEnergy(&energy, fileType, rules, start == 0);
    const bool inflatesAgain = energy.active && source->compressed && source->inflater && !source->once &&
                               source->fileSize >= 0 && source->descriptor >= 0;
    EnergyPoints kept;
    if (inflatesAgain) keepInflatePoints(source->inflater, energyPointSpacing, &kept, keepEnergyPoint);
    scan.energy = energy.active && !scan.rereadable && !inflatesAgain ? &energy : nullptr;
    // A file read again needs no copies of the rows on the way; an observer sees them all.
    scanBlocks(source, rules, &scan, takeLastBlock, !scan.rereadable || observer != nullptr,
               scan.energy ? takeLastGap : nullptr);
    ShownEnergy shown;
    if (scan.energy) {
        scan.energy = nullptr;
        shown = finishShownEnergy(&energy);
    } else if (energy.active && (scan.haveComplete || scan.haveCut)) {
        shown = replayedEnergy(source, fileType, rules, scan, start, inflatesAgain ? &kept : nullptr);
    }
    if (inflatesAgain) {
        // Points the inflater still hands over, should the source be read on, are freed.
        keepInflatePoints(source->inflater, energyPointSpacing, nullptr, dropInflatePoint);
        freeEnergyPoints(&kept);
    }
    if ((scan.haveComplete || scan.haveCut) && scan.rowsOffset >= 0 && !readRowsAgain(source, &scan)) {
        scan.haveComplete = false;
        scan.haveCut = false;
    }
    if (scan.haveComplete || scan.haveCut)
        setReadingRows(reading, fileType, scan.header, scan.rows, scan.rowBytes, scan.rowCount, scan.haveComplete);
    // A read that failed ends the reading early: the list of the whole file may see other blocks.
    if (reading->found && shown.known && source->readError == 0) {
        reading->hasEnergy = shown.hasEnergy;
        reading->energy = shown.energy;
    }
    std::free(scan.rows);
    reading->readError = source->readError;
    reading->readErrorAt = source->readErrorAt;
}

bool readLastBlock(const char* path, int fileType, Reading* reading) {
    Source input;
    if (!openSource(&input, path)) {
        *reading = Reading();
        reading->fileType = fileType;
        return false;
    }
    const bool read = readLastBlock(&input, fileType, reading);
    closeSource(&input);
    return read;
}

bool readLastBlock(Source* input, int fileType, Reading* reading) {
    *reading = Reading();
    reading->fileType = fileType;
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    PieceSource source;
    if (!openPieces(&source, input, rules.bufferSize)) return false;
    readLastBlockFrom(&source, fileType, reading);
    closePieces(&source);
    return true;
}
