// The last complete block from the end of a file, proved to be the forward reading's.
//
// Call a piece synchronising when it ends a block by the kind's end test
// (and is no last line that may still become a row), holds no header text, and none of the k pieces before it does (k: the most
// pieces a header skips). Whatever the forward reading was doing when it met
// such a piece (looking for a header, or reading rows), it is looking for a
// header after it: it cannot be a skipped piece, since no header stands
// within the k pieces before it. So the forward reading from after the last
// synchronising piece finds the same blocks as the reading of the whole file.
// Where no complete block with rows follows it, the search goes on before it.
#include "input/backwards.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input/blocks.h"
#include "input/fileread.h"
#include "input/pieces.h"
#include "input/shownenergy.h"


constexpr long long heldBytes = 4LL << 20;  // bytes after a synchronising piece held for a read that may fail

// The start of the line that holds `offset`: just after the newline before it, or 0.
static long long lineStartAt(int descriptor, long long offset) {
    char chunk[4096];
    long long end = offset;
    while (end > 0) {
        const long long from = end > static_cast<long long>(sizeof chunk) ? end - static_cast<long long>(sizeof chunk) : 0;
        const long want = static_cast<long>(end - from);
        if (readFileAt(descriptor, from, chunk, want) != want) return -1;
        const void* newline = memrchr(chunk, '\n', static_cast<size_t>(want));
        if (newline) return from + (static_cast<const char*>(newline) - chunk) + 1;
        end = from;
    }
    return 0;
}

// The forward reading's record from a synchronising piece on.
struct BackwardsScan {
    std::string rows;
    long long rowCount = 0;
    int header = -1;
    bool complete = false;  // a complete block with rows was met
    bool cut = false;       // else a cut block's rows are kept
    ShownEnergyScan* list = nullptr;  // the list rule over the same blocks, while they are scanned
    ShownEnergy energy;               // the shown geometry's, where the blocks from the scan's start settle it
    EnergyRange lines;                // every energy line between the blocks, for a scan that met no geometry
    std::string stretch;              // the bytes of the stretch looked at, from stretchFrom to its end
    long long stretchFrom = -1;       // a synchronising piece's end, or the file's start; -1 none held
    std::vector<long long> syncEnds;  // the synchronising pieces' ends met in the stretch, in file order
};

static bool takeBlock(void* context, const Block& block) {
    BackwardsScan* scan = static_cast<BackwardsScan*>(context);
    if (scan->list) shownEnergyBlock(scan->list, block);
    if (!showsInstead(block, scan->complete)) return true;
    scan->rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
    scan->rowCount = block.rowCount;
    scan->header = block.header;
    scan->complete = scan->complete || block.complete;
    scan->cut = !block.complete;
    return true;
}

// What a failed read of the file leaves: where the file was read up to.
struct ReadFailure {
    int error = 0;         // errno, 0 none
    long long at = -1;     // bytes of the file before the read
};

static void noteFailure(const PieceSource& source, ReadFailure* failure) {
    if (source.readError == 0 || failure->error != 0) return;
    failure->error = source.readError;
    failure->at = source.readErrorAt;
}

// The end offset of the last synchronising piece in [from, limit); -1 when
// none. `from` starts a line; before it the file's pieces are not looked at,
// so a piece within the first k of the stretch counts only at the file's start.
// Where a read fails, the bytes read since a synchronising piece (the first,
// or a later one once more than heldBytes follow it) are scanned as they are
// held into `inHand`: a file's reads may all fail from then on, and its last
// complete block may be among them.
static long long lastSynchronisingPiece(const char* path, const BlockRules& rules, long long from, long long limit,
                                        long long* pieceStart, ReadFailure* failure, BackwardsScan* inHand) {
    PieceSource source;
    if (!openPiecesAt(&source, path, rules.bufferSize, from, limit)) return -1;
    source.wholeLines = rules.wholeLines;
    int skipped = 0;
    for (int i = 0; i < rules.headerCount; ++i) skipped = rules.skippedPieces[i] > skipped ? rules.skippedPieces[i] : skipped;
    long long found = -1;
    long long sinceHeader = from == 0 ? skipped : 0;  // pieces since the last one holding a header text
    std::string held;         // the bytes since heldFrom
    long long heldFrom = from == 0 ? 0 : -1;  // the end of a synchronising piece, or the file's start; -1 none yet
    const char* piece;
    int length;
    for (;;) {
        const long long start = source.offset + source.cursor;
        if (!nextPiece(&source, &piece, &length)) break;
        if (heldFrom >= 0) held.append(piece, static_cast<size_t>(length));
        const int text = pieceTextLength(&source, piece, length);
        if (headerInPiece(rules, piece, pieceHead(piece, length, source.pieceLength, source.wholeLines)) >= 0) {
            sinceHeader = 0;
            continue;
        }
        // A last line still being written ends no block yet: the forward
        // reading may be inside the rows of a block there.
        if (sinceHeader >= skipped && rules.endsBlock(piece, text) &&
            !endPieceOpen(rules, &source, piece, length, source.ended && source.cursor == source.count)) {
            const long long end = source.offset + source.cursor;
            if (heldFrom < 0) {
                heldFrom = end;
            } else if (found >= heldFrom && static_cast<long long>(held.size()) > heldBytes) {
                held.erase(0, static_cast<size_t>(found - heldFrom));
                heldFrom = found;
            }
            found = end;
            *pieceStart = start;
            inHand->syncEnds.push_back(end);
        }
        ++sinceHeader;
    }
    noteFailure(source, failure);
    closePieces(&source);
    if (failure->error != 0 && heldFrom >= 0) {
        PieceSource kept;
        if (openPiecesOver(&kept, held.data(), static_cast<long>(held.size()), rules.bufferSize, heldFrom)) {
            kept.wholeLines = rules.wholeLines;
            scanBlocks(&kept, rules, inHand, takeBlock);
            closePieces(&kept);
        }
    }
    // What was read stays at hand: the blocks before the last synchronising piece may settle the shown energy.
    if (failure->error == 0 && heldFrom >= 0) {
        inHand->stretch = std::move(held);
        inHand->stretchFrom = heldFrom;
    }
    return found;
}

static void takeGap(void* context, const char* bytes, long count) {
    shownEnergyGap(static_cast<BackwardsScan*>(context)->list, bytes, count);
}

// The source's blocks into the record, with the shown energy they settle;
// `later`, the energy lines of the file after the source's end.
static void scanWithEnergy(PieceSource* source, const BlockRules& rules, int fileType, bool fromStart,
                           const EnergyRange& later, BackwardsScan* scan) {
    ShownEnergyScan list;
    startShownEnergy(&list, fileType, rules, fromStart);
    scan->list = list.active ? &list : nullptr;
    scanBlocks(source, rules, scan, takeBlock, true, list.active ? takeGap : nullptr);
    scan->list = nullptr;
    scan->lines = shownEnergyLines(list);
    shownEnergyLater(&list, later);
    scan->energy = finishShownEnergy(&list);
}

// The blocks from `from` (a piece start where the forward reading looks for
// a header) up to `limit` (-1: the end of the file) into the record, and the
// shown energy they settle with `later` after them.
static bool scanFrom(const char* path, const BlockRules& rules, int fileType, long long from, long long limit,
                     const EnergyRange& later, BackwardsScan* scan, ReadFailure* failure) {
    PieceSource source;
    if (!openPiecesAt(&source, path, rules.bufferSize, from, limit)) return false;
    scanWithEnergy(&source, rules, fileType, from == 0, later, scan);
    noteFailure(source, failure);
    closePieces(&source);
    return failure->error == 0;
}

// Where the blocks after the last synchronising piece leave the shown energy
// unsettled (the shown block may reprint one before it, or its energy stand
// before it): the list again from synchronising pieces before it, over the
// bytes held from looking at the stretch and the piece after it up to
// `scanLimit` (-1: the stretch reaches the file's end). No more is read than that piece.
static void settleFromStretch(int descriptor, int fileType, const BlockRules& rules, const BackwardsScan& inHand,
                              long long stretchEnd, long long scanLimit, const EnergyRange& later,
                              BackwardsScan* result) {
    if (result->energy.known || inHand.stretchFrom < 0) return;
    std::string bytes = inHand.stretch;
    if (scanLimit > stretchEnd) {
        const long more = static_cast<long>(scanLimit - stretchEnd);
        bytes.resize(bytes.size() + static_cast<size_t>(more));
        if (readFileAt(descriptor, stretchEnd, &bytes[bytes.size() - static_cast<size_t>(more)], more) != more) return;
    }
    result->energy = shownEnergyFromPoints(bytes.data(), static_cast<long>(bytes.size()), inHand.stretchFrom,
                                           inHand.syncEnds, fileType, rules, later);
}

// The search over the file's first `size` bytes; `scanLimit` -1 reads a
// block on to the file's end. False, with a failed read in `failure`, when
// it found no answer.
static bool searchBackwards(const char* path, const BlockRules& rules, int fileType, int descriptor, long long size,
                            long long scanLimit, BackwardsScan* result, ReadFailure* failure) {
    BackwardsScan cutScan;   // what follows the last synchronising piece, up to the end
    EnergyRange later;       // the energy lines after the blocks scanned, from the scans before
    bool first = true;
    long long limit = size;  // the stretch looked at ends here
    long long span = readLimits.backwardsFirstSpan > 0 ? readLimits.backwardsFirstSpan : 1;
    bool done = false;
    bool answered = false;
    while (!done) {
        const long long wanted = limit - span > 0 ? limit - span : 0;
        const long long from = lineStartAt(descriptor, wanted);
        if (from < 0) break;
        long long start = -1;
        BackwardsScan inHand;
        const long long sync = lastSynchronisingPiece(path, rules, from, limit, &start, failure, &inHand);
        if (failure->error != 0) {
            // Read up to the failure from a synchronising piece: its last complete block is the answer.
            if (inHand.complete) {
                *result = inHand;
                answered = true;
            }
            break;
        }
        if (sync < 0) {
            if (from == 0) {
                // No such piece: the forward reading from the start, up to here.
                BackwardsScan scan;
                if (!scanFrom(path, rules, fileType, 0, scanLimit, later, &scan, failure)) break;
                if (first) cutScan = scan;
                *result = scan.complete ? scan : cutScan;
                answered = true;
                break;
            }
            span *= 2;
            continue;
        }
        BackwardsScan scan;
        if (!scanFrom(path, rules, fileType, sync, scanLimit, later, &scan, failure)) break;
        if (first) {
            cutScan = scan;
            first = false;
        }
        if (scan.complete) {
            settleFromStretch(descriptor, fileType, rules, inHand, limit, scanLimit, later, &scan);
            *result = scan;
            answered = true;
            break;
        }
        // Nothing complete after it: the blocks before it, up to its end, and
        // its lines after those blocks' lines.
        joinEnergyRange(&scan.lines, later);
        later = scan.lines;
        limit = start;
        scanLimit = sync;
        if (limit <= 0) {
            *result = cutScan;
            answered = true;
            break;
        }
    }
    return answered;
}

bool readLastBlockBackwards(const char* path, int fileType, Reading* reading) {
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    // XYZ frames have no header to search for, and optional pieces after a
    // header make its skip unbounded: such kinds are read forwards.
    if (rules.scan || rules.skipsPiece) return false;
    // Only a regular file is opened here: a pipe is never opened and closed by the way.
    struct stat named;
    if (stat(path, &named) != 0 || !S_ISREG(named.st_mode) || static_cast<long long>(named.st_size) < readLimits.backwardsLeastFile)
        return false;
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat status;
    unsigned char magic[2] = {0, 0};
    const bool plain = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                       !(pread(descriptor, magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b);
    const long long size = plain ? static_cast<long long>(status.st_size) : 0;
    if (!plain || size < readLimits.backwardsLeastFile || size == 0) {
        close(descriptor);
        return false;
    }
    // A read that fails ends the file there for the search, which then
    // starts again from that end; a second failure leaves it to the forward reading.
    ReadFailure failure;
    BackwardsScan result;
    bool answered = searchBackwards(path, rules, fileType, descriptor, size, -1, &result, &failure);
    ReadFailure again;
    if (!answered && failure.error != 0 && failure.at > 0)
        answered = searchBackwards(path, rules, fileType, descriptor, failure.at, failure.at, &result, &again) && again.error == 0;
    close(descriptor);
    if (!answered) return false;
    *reading = Reading();
    reading->fileType = fileType;
    if (result.complete || result.cut)
        setReadingRows(reading, fileType, result.header, result.rows.data(), static_cast<long>(result.rows.size()),
                       result.rowCount, result.complete);
    // After a failed read the list of the whole file may see other blocks: no energy then.
    if (reading->found && result.energy.known && failure.error == 0) {
        reading->hasEnergy = result.energy.hasEnergy;
        reading->energy = result.energy.energy;
    }
    reading->readError = failure.error;
    reading->readErrorAt = failure.at;
    return true;
}
