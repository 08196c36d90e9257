// The last complete block from the end of a file, proved to be the forward reading's.
//
// Call a piece synchronising when it ends a block by the kind's end test
// (and is no last line that may still become a row), holds no header text, and none of the k pieces before it does (k: the most
// pieces a header skips), and is no piece that the optional pieces after a
// header's skipped ones may be (Psi4's column line or rule). Whatever the
// forward reading was doing when it met such a piece (looking for a header,
// skipping, or reading rows), it is looking for a header after it: it cannot
// be a skipped piece, since no header stands within the k pieces before it,
// and it ends a run of optional pieces as the first row that ends the block.
// So the forward reading from after the last synchronising piece finds the
// same blocks as the reading of the whole file. Where no complete block with
// rows follows it, the search goes on before it; of the synchronising pieces
// only those with a header text before the next one can be followed by a
// block, so one forward reading is tried per block, not per line.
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
#include "input/source.h"
#include "input/shownenergy.h"


constexpr long long heldBytes = 4LL << 20;  // bytes after a synchronising piece held for a read that may fail

// The start of the line that holds `offset`: just after the newline before it,
// or 0. The reads grow as the line goes on, so that one long line costs few of them.
static long long lineStartAt(int descriptor, long long offset) {
    std::string chunk(4096, '\0');
    long long end = offset;
    while (end > 0) {
        const long long size = static_cast<long long>(chunk.size());
        const long long from = end > size ? end - size : 0;
        const long want = static_cast<long>(end - from);
        if (readFileAt(descriptor, from, &chunk[0], want) != want) return -1;
        const void* newline = memrchr(chunk.data(), '\n', static_cast<size_t>(want));
        if (newline) return from + (static_cast<const char*>(newline) - chunk.data()) + 1;
        end = from;
        if (chunk.size() < (1u << 20)) chunk.resize(chunk.size() * 2);
    }
    return 0;
}

// A piece start at or before `offset`, within the line that holds it: pieces
// of a line that goes on are all as long as a piece may be, so that the
// search need not start at the line's start. Whole lines start at the line.
static long long pieceStartNear(int descriptor, const BlockRules& rules, long long offset) {
    const long long line = lineStartAt(descriptor, offset);
    if (line < 0 || rules.wholeLines) return line;
    const long long most = rules.bufferSize - 1;
    long long start = line + (offset - line) / most * most;
    // Only the line's newline ends a piece before its full length.
    char at = 0;
    if (start > line && (readFileAt(descriptor, start, &at, 1) != 1 || at == '\n')) start -= most;
    return start;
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
    std::string stretch;              // the stretch's bytes from stretchFrom, on to where the blocks looked at end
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

// A synchronising piece with a header text before the next one: the forward
// reading from its end may find a block before that next piece, which ends
// any block begun after it. The others are followed by no block there.
struct Candidate {
    long long start;    // file offsets of the piece
    long long end;
    long long scanEnd;  // the next synchronising piece's end; -1 none in the stretch
};

// What one pass over a stretch of the file found.
struct Stretch {
    std::vector<Candidate> candidates;  // in file order
    long long firstStart = -1;          // the first synchronising piece; -1 none
    long long firstEnd = -1;
    std::string firstPiece;             // its bytes: the piece after the stretch before this one
    bool lastIsCandidate = false;       // the last synchronising piece is the last candidate
};

// Whether the piece synchronises: it ends a block by the kind's end test, is
// no piece that a header's optional pieces may skip, and no last line still
// being written, which ends no block yet (the forward reading may be inside
// the rows of a block there).
static bool synchronises(const BlockRules& rules, PieceSource* source, const char* piece, int length, int text) {
    return rules.endsBlock(piece, text) && !(rules.skipsPiece && rules.skipsPiece(piece, text)) &&
           !endPieceOpen(rules, source, piece, length, source->ended && source->cursor == source->count);
}

// The synchronising pieces of [from, limit) that the search may go on from.
// `from` is a piece start; before it the file's pieces are not looked at, so
// a piece within the first k of the stretch counts only at the file's start.
// Where a read fails, the bytes read since a synchronising piece (the first,
// or a later one once more than heldBytes follow it) are scanned as they are
// held into `inHand`: a file's reads may all fail from then on, and its last
// complete block may be among them.
static bool synchronisingPieces(int descriptor, const BlockRules& rules, long long from, long long limit,
                                Stretch* stretch, ReadFailure* failure, BackwardsScan* inHand) {
    PieceSource source;
    if (!openPiecesOn(&source, descriptor, rules.bufferSize, from, limit)) return false;
    source.wholeLines = rules.wholeLines;
    int skipped = 0;
    for (int i = 0; i < rules.headerCount; ++i) skipped = rules.skippedPieces[i] > skipped ? rules.skippedPieces[i] : skipped;
    long long lastStart = -1;  // the last synchronising piece so far
    long long lastEnd = -1;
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
            if (lastStart >= 0 && !stretch->lastIsCandidate) {
                stretch->candidates.push_back({lastStart, lastEnd, -1});
                stretch->lastIsCandidate = true;
            }
            continue;
        }
        if (sinceHeader >= skipped && synchronises(rules, &source, piece, length, text)) {
            const long long end = source.offset + source.cursor;
            if (heldFrom < 0) {
                heldFrom = end;
            } else if (lastEnd >= heldFrom && static_cast<long long>(held.size()) > heldBytes) {
                held.erase(0, static_cast<size_t>(lastEnd - heldFrom));
                heldFrom = lastEnd;
            }
            if (stretch->firstStart < 0) {
                stretch->firstStart = start;
                stretch->firstEnd = end;
                stretch->firstPiece.assign(piece, static_cast<size_t>(length));
            }
            if (stretch->lastIsCandidate) stretch->candidates.back().scanEnd = end;
            stretch->lastIsCandidate = false;
            lastStart = start;
            lastEnd = end;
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
    return true;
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
// a header) up to `limit` (-1: the end of the file) into the record; with
// `later`, also the shown energy they settle with those lines after them.
static bool scanFrom(int descriptor, const BlockRules& rules, int fileType, long long from, long long limit,
                     const EnergyRange* later, BackwardsScan* scan, ReadFailure* failure) {
    PieceSource source;
    if (!openPiecesOn(&source, descriptor, rules.bufferSize, from, limit)) return false;
    source.wholeLines = rules.wholeLines;
    if (later) {
        scanWithEnergy(&source, rules, fileType, from == 0, *later, scan);
    } else {
        scanBlocks(&source, rules, scan, takeBlock);
    }
    noteFailure(source, failure);
    closePieces(&source);
    return failure->error == 0;
}

// Where the blocks after the answering synchronising piece leave the shown
// energy unsettled (the shown block may reprint one before it, or its energy
// stand before it): the list again from synchronising pieces before it, over
// the bytes held, with `later` after those. Where those do not settle it
// either, the file before the stretch is looked at back to `reachFrom` (a
// stretch's length before the piece after the answering one, as the search
// holds it) and the list tried from its synchronising pieces too: only then
// is any byte read again.
static void settleFromStretch(int descriptor, int fileType, const BlockRules& rules, const Stretch& stretch,
                              const BackwardsScan& inHand, long long reachFrom, const EnergyRange& later,
                              BackwardsScan* result) {
    if (result->energy.known || inHand.stretchFrom < 0) return;
    const std::string& bytes = inHand.stretch;
    result->energy = shownEnergyFromPoints(bytes.data(), static_cast<long>(bytes.size()), inHand.stretchFrom,
                                           inHand.syncEnds, fileType, rules, later);
    // The bytes before the first synchronising piece join the held ones only where those start at its end.
    if (result->energy.known || inHand.stretchFrom != stretch.firstEnd || stretch.firstStart <= 0) return;
    const long long from = pieceStartNear(descriptor, rules, reachFrom > 0 ? reachFrom : 0);
    if (from < 0 || from >= stretch.firstStart) return;
    Stretch before;
    BackwardsScan earlier;
    ReadFailure failure;
    if (!synchronisingPieces(descriptor, rules, from, stretch.firstStart, &before, &failure, &earlier) ||
        failure.error != 0 || earlier.stretchFrom < 0)
        return;
    std::string reaching = std::move(earlier.stretch);
    reaching += stretch.firstPiece;
    reaching += bytes;
    std::vector<long long> points = std::move(earlier.syncEnds);
    points.insert(points.end(), inHand.syncEnds.begin(), inHand.syncEnds.end());
    result->energy = shownEnergyFromPoints(reaching.data(), static_cast<long>(reaching.size()), earlier.stretchFrom,
                                           points, fileType, rules, later);
}

// The energy lines between blocks from `from`, the first synchronising
// piece's end, to where the blocks looked at end, followed by `later`; false
// where the bytes from there are no longer held. A stretch without
// candidates holds no block after that piece: all of it lies between blocks.
static bool stretchLines(int fileType, const BlockRules& rules, const Stretch& stretch, const BackwardsScan& inHand,
                         long long from, EnergyRange* later) {
    if (!kindHasEnergies(fileType)) return true;
    if (inHand.stretchFrom < 0 || inHand.stretchFrom > from) return false;
    const long skipped = static_cast<long>(from - inHand.stretchFrom);
    const char* bytes = inHand.stretch.data() + skipped;
    const long count = static_cast<long>(inHand.stretch.size()) - skipped;
    EnergyRange lines;
    if (stretch.candidates.empty()) {
        ShownEnergyScan list;
        startShownEnergy(&list, fileType, rules, false);
        shownEnergyGap(&list, bytes, count);
        lines = shownEnergyLines(list);
    } else {
        PieceSource source;
        if (!openPiecesOver(&source, bytes, count, rules.bufferSize, from)) return false;
        source.wholeLines = rules.wholeLines;
        BackwardsScan scan;
        scanWithEnergy(&source, rules, fileType, false, EnergyRange(), &scan);
        closePieces(&source);
        lines = scan.lines;
    }
    joinEnergyRange(&lines, *later);
    *later = lines;
    return true;
}

// The shown energy of the blocks from `from`, the last candidate's end, up
// to `limit`, the end of the search (-1: of the file), where no complete
// block stands in the file: that reading again, with the list. Read only
// when it is the answer, as the whole file was then looked at.
static void settleCutScan(int descriptor, const BlockRules& rules, int fileType, long long from, long long limit,
                          BackwardsScan* cutScan) {
    if (from < 0 || !(cutScan->complete || cutScan->cut)) return;
    BackwardsScan again;
    ReadFailure failure;
    const EnergyRange none;
    if (scanFrom(descriptor, rules, fileType, from, limit, &none, &again, &failure)) cutScan->energy = again.energy;
}

// The search over the file's first `size` bytes; `scanLimit` -1 reads a
// block on to the file's end. Each stretch is read once; the candidates in
// it are tried from the last, one forward reading per block, so the search
// costs as many of them as blocks it passes, however many lines end them.
// False, with a failed read in `failure`, when it found no answer.
static bool searchBackwards(const BlockRules& rules, int fileType, int descriptor, long long size, long long scanLimit,
                            BackwardsScan* result, ReadFailure* failure) {
    const long long searchEnd = scanLimit;
    BackwardsScan cutScan;   // what follows the last synchronising piece, up to the end
    long long cutFrom = -1;  // where cutScan's reading starts, while its energy is not sought; -1 sought or none
    EnergyRange later;       // the energy lines after the blocks scanned, from the stretches before
    bool laterKnown = true;  // else the bytes after the blocks scanned were not all held: no shown energy
    std::string after;       // the piece from `limit` to `scanLimit`: the first synchronising one of the stretch before
    bool first = true;
    long long limit = size;  // the stretch looked at ends here
    long long span = readLimits.backwardsFirstSpan > 0 ? readLimits.backwardsFirstSpan : 1;
    for (;;) {
        const long long wanted = limit - span > 0 ? limit - span : 0;
        const long long from = pieceStartNear(descriptor, rules, wanted);
        if (from < 0) return false;
        Stretch stretch;
        BackwardsScan inHand;
        if (!synchronisingPieces(descriptor, rules, from, limit, &stretch, failure, &inHand)) return false;
        if (failure->error != 0) {
            // Read up to the failure from a synchronising piece: its last complete block is the answer.
            if (!inHand.complete) return false;
            *result = inHand;
            return true;
        }
        // The held bytes go on to where the blocks looked at end.
        if (inHand.stretchFrom >= 0) inHand.stretch += after;
        if (stretch.firstStart < 0) {
            if (from == 0) {
                // No such piece: the forward reading from the start, up to here.
                BackwardsScan scan;
                if (!scanFrom(descriptor, rules, fileType, 0, scanLimit, &later, &scan, failure)) return false;
                if (first) {
                    cutScan = scan;
                    cutFrom = -1;
                }
                if (scan.complete && !laterKnown) scan.energy = ShownEnergy();
                if (!scan.complete) settleCutScan(descriptor, rules, fileType, cutFrom, searchEnd, &cutScan);
                *result = scan.complete ? scan : cutScan;
                return true;
            }
            span *= 2;
            continue;
        }
        // The last synchronising piece with no header after it is followed by no block.
        if (!stretch.lastIsCandidate) first = false;
        for (size_t i = stretch.candidates.size(); i-- > 0;) {
            const Candidate& c = stretch.candidates[i];
            BackwardsScan scan;
            // The blocks after the candidate alone seldom settle the shown energy: it is sought in the held bytes.
            if (!scanFrom(descriptor, rules, fileType, c.end, c.scanEnd >= 0 ? c.scanEnd : scanLimit, nullptr, &scan,
                          failure))
                return false;
            if (first) {
                cutScan = scan;
                cutFrom = c.end;
                first = false;
            }
            if (scan.complete) {
                const long long reachFrom = (c.scanEnd >= 0 ? c.scanEnd : limit) - span;
                if (laterKnown)
                    settleFromStretch(descriptor, fileType, rules, stretch, inHand, reachFrom, later, &scan);
                *result = scan;
                return true;
            }
        }
        // Nothing complete after any of them: the blocks before the first, up to
        // its end, and the stretch's lines after those blocks' lines.
        if (laterKnown) laterKnown = stretchLines(fileType, rules, stretch, inHand, stretch.firstEnd, &later);
        after = std::move(stretch.firstPiece);
        limit = stretch.firstStart;
        scanLimit = stretch.firstEnd;
        if (limit <= 0) {
            settleCutScan(descriptor, rules, fileType, cutFrom, searchEnd, &cutScan);
            *result = cutScan;
            return true;
        }
    }
}

bool readLastBlockBackwards(const char* path, int fileType, Reading* reading) {
    Source input;
    if (!openSource(&input, path)) return false;
    const bool read = readLastBlockBackwards(input, fileType, reading);
    closeSource(&input);
    return read;
}

bool readLastBlockBackwards(const Source& input, int fileType, Reading* reading) {
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    // XYZ frames have no header to search for: they are read forwards.
    if (rules.scan) return false;
    // Only a regular file: a pipe's bytes are never read by the way.
    if (!input.regular || input.listedSize < readLimits.backwardsLeastFile || input.listedSize == 0 ||
        !sourceUnchanged(input))
        return false;
    const int descriptor = input.descriptor;
    unsigned char magic[2] = {0, 0};
    if (pread(descriptor, magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b) return false;
    // The file as listed; the last block is read on to the file's end, as the forward reading reads it.
    const long long size = input.listedSize;
    // A read that fails ends the file there for the search, which then
    // starts again from that end; a second failure leaves it to the forward reading.
    ReadFailure failure;
    BackwardsScan result;
    bool answered = searchBackwards(rules, fileType, descriptor, size, -1, &result, &failure);
    ReadFailure again;
    if (!answered && failure.error != 0 && failure.at > 0)
        answered =
            searchBackwards(rules, fileType, descriptor, failure.at, failure.at, &result, &again) && again.error == 0;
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
