// A growing file's geometries: each reading stops where the next can start
// without looking back, so an appended geometry costs what was appended.
#include "input/growth.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "input/access.h"
#include "input/blocks.h"
#include "input/energies.h"
#include "input/fileread.h"
#include "input/list.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "input/source.h"

namespace {

// What the scan met that tells where the next reading starts.
struct GrowthScan {
    const PieceSource* source;
    int pieceLength;
    bool wholeLines = false;      // the kind's pieces are whole lines
    bool endPiece = true;         // a block ends at a piece of its own; XYZ frames end with their last row
    long long size;               // bytes of the file read
    long long resume = -1;        // after the last block's end, or at a cut block's header
    bool cutLast = false;         // the last block met was cut by the end
    bool anyBlock = false;
    int descriptor = -1;             // the file read
    bool lastOpen = false;        // the last block met ends in a line still being written
    bool plain = true;            // a plain file, whose bytes can be read at any offset
    AccessPoints* access = nullptr;  // a gzip file's list, which the blocks read on are noted in
    GeometryList* list = nullptr;    // continueGrowingIndex's: the list read on from the index's last geometry
};

// Where the piece that ends a block (starting at `endPiece`) ends: the
// forward reading looks for a header from there on; -1 when unknown. A
// piece that the end of the bytes read cuts before its newline may still be
// a row being written (a GAMESS block ends at a line that is no row), so
// the block is not yet known to be complete: *open tells.
long long afterEndPiece(const GrowthScan& scan, long long endPiece, bool* open) {
    *open = false;
    if (!scan.endPiece) return endPiece;  // the next frame starts right after the rows
    char bytes[longestPieceBuffer + 2];
    long most = scan.pieceLength;
    long want = most + 1;
    *open = false;
    if (scan.size - endPiece < want) want = static_cast<long>(scan.size - endPiece);
    if (want <= 0) {
        *open = true;
        return -1;
    }
    long got = readFileAt(scan.descriptor, endPiece, bytes, want);
    if (got != want) return -1;
    long taken = pieceBytes(bytes, got, most, endPiece + got >= scan.size);
    if (taken <= 0) return -1;
    *open = endPiece + taken >= scan.size && bytes[taken - 1] != '\n' && taken < most;
    if (!scan.wholeLines || bytes[taken - 1] == '\n' || *open) return endPiece + taken;
    // A whole line runs on past its text: the next piece starts after its newline,
    // unknown while the line is still being written.
    char more[4096];
    for (long long at = endPiece + taken; at < scan.size;) {
        const long ask = scan.size - at < static_cast<long long>(sizeof more) ? static_cast<long>(scan.size - at)
                                                                              : static_cast<long>(sizeof more);
        const long read = readFileAt(scan.descriptor, at, more, ask);
        if (read != ask) return -1;
        const void* newline = std::memchr(more, '\n', static_cast<size_t>(read));
        if (newline) return at + (static_cast<const char*>(newline) - more) + 1;
        at += read;
    }
    return -1;
}

// Bytes from the start of the piece that ends a block to the next piece,
// among `left` bytes held in memory (all there will be when `ended`); -1
// when they do not tell. *open: that piece is a last line still being
// written, which may yet be a row.
long heldEndPiece(const char* bytes, long left, long most, bool wholeLines, bool ended, bool* open) {
    *open = false;
    if (left <= 0) {
        *open = ended;
        return -1;
    }
    // Short of the bytes that tell where it ends, 0.
    const long taken = pieceBytes(bytes, left, most, ended);
    if (taken <= 0) return -1;
    *open = ended && taken >= left && bytes[taken - 1] != '\n' && taken < most;
    if (!wholeLines || bytes[taken - 1] == '\n' || *open) return taken;
    // A whole line runs on past its text: the next piece starts after its newline.
    const void* newline = std::memchr(bytes + taken, '\n', static_cast<size_t>(left - taken));
    return newline ? static_cast<const char*>(newline) - bytes + 1 : -1;
}

// afterEndPiece for gzip text, which cannot be read again at an offset: the
// piece from the window, where it is held whole; -1 when it is not (yet).
long long afterEndPieceHeld(const GrowthScan& scan, long long endPiece, bool* open) {
    const PieceSource* source = scan.source;
    *open = false;
    if (!scan.endPiece) return endPiece;  // the next frame starts right after the rows
    if (endPiece < source->offset - source->history || endPiece > source->offset + source->count) return -1;
    const long at = static_cast<long>(endPiece - source->offset);
    const long bytes = heldEndPiece(source->bytes + at, source->count - at, scan.pieceLength, scan.wholeLines,
                                    source->ended, open);
    return bytes < 0 ? -1 : endPiece + bytes;
}

// Notes a block's place for the next reading's start; false when the block
// is not yet known to be complete, and is read again next time.
bool notePlace(GrowthScan* scan, const Block& block) {
    scan->anyBlock = true;
    scan->cutLast = true;
    scan->resume = block.headerOffset;
    if (!block.complete) return false;
    // The rows are all there below the table's limit: the end piece follows them.
    long long after = -1;
    bool open = false;
    const long long endPiece = block.rowsOffset + block.rowBytes;
    if (block.rowCount < blockRowLimit() && block.rowBytes < blockCopyLimit(scan->wholeLines))
        after = scan->plain ? afterEndPiece(*scan, endPiece, &open) : afterEndPieceHeld(*scan, endPiece, &open);
    if (open) return false;
    scan->cutLast = false;
    // Else read the block again next time: it is then the same geometry, not a new one.
    scan->resume = after >= 0 ? after : block.headerOffset;
    return true;
}

bool observeBlock(void* context, const Block& block) {
    GrowthScan* scan = static_cast<GrowthScan*>(context);
    scan->lastOpen = !notePlace(scan, block) && block.complete;
    return true;
}

// Past the last block nothing holds a header: the reading looks for one from
// the last line start on, unless a block was cut (it is read again whole).
// After an XYZ frame any line may start the next one: the reading goes on
// right after the last frame's rows.
void moveResumeToLastLine(GrowthScan* scan, long long from) {
    if (scan->cutLast || !scan->endPiece) return;
    const PieceSource* source = scan->source;
    // The bytes held before the window count too: the scan moves the window
    // past whole lines between blocks.
    const char* held = source->bytes ? source->bytes - source->history : nullptr;
    const long heldCount = source->history + source->count;
    if (!held || heldCount <= 0) return;
    const void* newline = memrchr(held, '\n', static_cast<size_t>(heldCount));
    if (!newline) return;
    long long at = source->offset + (static_cast<const char*>(newline) - source->bytes) + 1;
    long long floor = scan->anyBlock ? scan->resume : from;
    if (at > floor && at <= scan->size) scan->resume = at;
}

// The energy lines between blocks, for the list.
void addGrowthGap(void* context, const char* bytes, long count) {
    addGap(static_cast<GrowthScan*>(context)->list, bytes, count);
}

// A block read on: its place noted, and into the list once it is known to be
// complete; one whose last line is still being written only ends the lines before it.
bool addGrowthBlock(void* context, const Block& block) {
    GrowthScan* scan = static_cast<GrowthScan*>(context);
    if (scan->access) noteAccessRows(scan->access, block);
    if (notePlace(scan, block)) return addBlock(scan->list, block);
    Block open = block;
    open.complete = false;
    return addBlock(scan->list, open);
}

// A piece start at or before `offset` with pieceHistory bytes before `offset`
// after it, so that a title above a header just after `offset` is seen; -1
// when none is near.
long long historyStart(int descriptor, long long offset) {
    if (offset <= pieceHistory) return 0;
    return lineStartBefore(descriptor, offset - pieceHistory);
}

}  // namespace

bool buildGrowingIndex(Source* input, int fileType, long long size, GeometryIndex* index, GrowthPoint* point) {
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    PieceSource source;
    // A plain file is read up to the size seen, so that what it holds and
    // where the next reading starts agree; gzip only from its start.
    const bool plain = input->regular && openPiecesOn(&source, input->descriptor, rules.bufferSize, 0, size);
    if (!plain && !openPieces(&source, input, rules.bufferSize)) return false;
    GrowthScan scan;
    scan.source = &source;
    scan.pieceLength = rules.bufferSize - 1;
    scan.wholeLines = rules.wholeLines;
    scan.endPiece = rules.scan == nullptr;
    // gzip is read to the end of its text, whatever its size.
    scan.size = plain ? size : LLONG_MAX;
    scan.descriptor = input->descriptor;
    scan.plain = plain;
    GeometryIndex listed;
    EnergyTrail energies;
    const bool found = buildGeometryIndexFrom(&source, fileType, &listed, &scan, observeBlock, &energies);
    if (found) moveResumeToLastLine(&scan, 0);
    AccessEnd end;
    const bool ended = found && !plain && scan.resume >= 0 &&
                       keepAccessEnd(&source, rules.titled ? scan.resume - pieceHistory : scan.resume, &end);
    closePieces(&source);
    if (!found) return false;
    point->resume = plain || ended ? scan.resume : -1;
    point->gzipEnd = nullptr;
    point->lastRows.clear();
    if (ended && !listed.geometries.empty() && listed.access) {
        // Read on from the end, the last geometry's rows at hand to tell a reprint of it.
        const GeometryEntry& last = listed.geometries.back();
        if (readAccessRows(*listed.access, input->descriptor, last.rowsOffset, last.rowBytes, &point->lastRows)) {
            point->gzipEnd = std::make_shared<const AccessEnd>(std::move(end));
        } else {
            point->resume = -1;
        }
    }
    point->otherGroupLast = false;
    point->lastOpen = scan.lastOpen;
    // The record's lines since the last geometry: what lies past `resume` is
    // read again, which a range holding them already takes as it was.
    point->energies = energies;
    *index = std::move(listed);
    return true;
}

// The end of a gzip reading with its text from the last piece start at or
// before `from` on; false when the text held does not reach back so far.
bool endFrom(const AccessEnd& whole, long long from, AccessEnd* end) {
    const long long tailEnd = whole.tailOffset + static_cast<long long>(whole.tail.size());
    if (!whole.point || whole.tailOffset < 0 || from > tailEnd) return false;
    long long start = whole.tailOffset;
    if (from > whole.tailOffset) {
        const void* newline = memrchr(whole.tail.data(), '\n', static_cast<size_t>(from - whole.tailOffset));
        if (newline) start = whole.tailOffset + (static_cast<const char*>(newline) - whole.tail.data()) + 1;
    } else if (from < whole.tailOffset && whole.tailOffset != 0) {
        return false;
    }
    *end = whole;
    end->tailOffset = start;
    end->tail.erase(0, static_cast<size_t>(start - whole.tailOffset));
    return true;
}

// growthPointAfterLast for a gzip index: the piece after the last geometry
// is among the text its reading kept at its end.
bool gzipPointAfterLast(int descriptor, const GeometryIndex& index, const BlockRules& rules, GrowthPoint* point) {
    const AccessEnd& whole = index.access->end;
    const GeometryEntry& last = index.geometries.back();
    const long long endPiece = last.rowsOffset + last.rowBytes;
    const long long tailEnd = whole.tailOffset + static_cast<long long>(whole.tail.size());
    // A block that ends with its last row (XYZ) has no piece after it.
    const bool withRows = rules.scan != nullptr;
    if (!whole.point || whole.tailOffset < 0 || endPiece < whole.tailOffset || endPiece > tailEnd ||
        (endPiece == tailEnd && !withRows))
        return false;
    const long most = rules.bufferSize - 1;
    const char* bytes = whole.tail.data() + (endPiece - whole.tailOffset);
    const long left = static_cast<long>(tailEnd - endPiece);
    bool open = false;
    const long taken = withRows ? 0 : heldEndPiece(bytes, left, most, rules.wholeLines, true, &open);
    // A last line still being written may yet be a row.
    if (taken < 0 || open) return false;
    const long long after = endPiece + taken;
    AccessEnd end;
    std::string rows;
    if (!endFrom(whole, rules.titled ? after - pieceHistory : after, &end) ||
        !readAccessRows(*index.access, descriptor, last.rowsOffset, last.rowBytes, &rows))
        return false;
    point->resume = after;
    point->otherGroupLast = false;
    point->gzipEnd = std::make_shared<const AccessEnd>(std::move(end));
    point->lastRows = std::move(rows);
    startEnergyTrail(&point->energies, index.fileType, rules, last.header);
    return true;
}

bool growthPointAfterLast(const Source& input, const GeometryIndex& index, long long size, GrowthPoint* point) {
    BlockRules rules;
    if (index.geometries.empty() || !readerRules(index.fileType, &rules)) return false;
    const GeometryEntry& last = index.geometries.back();
    if (!last.complete || last.rowCount >= blockRowLimit() || last.rowBytes >= blockCopyLimit(rules.wholeLines)) return false;
    if (index.access) return gzipPointAfterLast(input.descriptor, index, rules, point);
    if (!index.rereadable) return false;
    GrowthScan scan;
    scan.pieceLength = rules.bufferSize - 1;
    scan.wholeLines = rules.wholeLines;
    scan.endPiece = rules.scan == nullptr;
    scan.size = size;
    scan.descriptor = input.descriptor;
    bool open = false;
    const long long endPiece = last.rowsOffset + last.rowBytes;
    const long long after = rules.scan ? endPiece : afterEndPiece(scan, endPiece, &open);
    if (after < 0 || open) return false;
    point->resume = after;
    point->otherGroupLast = false;
    point->gzipEnd = nullptr;
    point->lastRows.clear();
    startEnergyTrail(&point->energies, index.fileType, rules, last.header);
    return true;
}

bool continueGrowingIndex(const Source& input, const GeometryIndex& index, long long size, GrowthPoint* point,
                          std::vector<GeometryEntry>* added, EntryEnergy* lastEnergy) {
    const bool gzip = point->gzipEnd != nullptr;
    if (point->resume < 0 || index.geometries.empty() || !index.geometries.back().complete ||
        (!gzip && (!index.rereadable || size < point->resume)))
        return false;
    BlockRules rules;
    if (!readerRules(index.fileType, &rules)) return false;
    GrowthScan scan;
    scan.pieceLength = rules.bufferSize - 1;
    scan.wholeLines = rules.wholeLines;
    scan.endPiece = rules.scan == nullptr;
    scan.size = size;
    scan.descriptor = input.descriptor;
    // The last geometry's rows, to tell a reprint of it.
    const GeometryEntry& last = index.geometries.back();
    std::string lastRows;
    PieceSource source;
    if (gzip) {
        // From the inflater's state at the end, the text kept before it given again first.
        lastRows = point->lastRows;
        scan.plain = false;
        scan.size = LLONG_MAX;
        if (!openAccessEnd(&source, input.descriptor, rules.bufferSize, *point->gzipEnd)) return false;
        if (index.access) {
            keepAccessPoints(&source, index.access.get());
            scan.access = index.access.get();
        }
    } else {
        lastRows.resize(static_cast<size_t>(last.rowBytes));
        if (last.rowBytes > 0 && readFileAt(input.descriptor, last.rowsOffset, &lastRows[0], last.rowBytes) != last.rowBytes)
            return false;
        // From a piece start far enough back for a title, cut into the same pieces.
        const long long start = rules.titled ? historyStart(input.descriptor, point->resume) : point->resume;
        if (start < 0 || !openPiecesOn(&source, input.descriptor, rules.bufferSize, start, size)) return false;
    }
    // The list goes on from the index's last geometry; the line still being
    // written at the last reading's end is read again.
    EnergyTrail energies = point->energies;
    energies.openLine = EnergyRange();
    GeometryList list;
    const int group = resumeList(&list, index.fileType, rules, last, lastRows, index.title, energies,
                                 point->otherGroupLast);
    scan.list = &list;
    scan.source = &source;
    source.wholeLines = rules.wholeLines;
    const char* piece;
    int length;
    while (source.offset + source.cursor < point->resume && nextPiece(&source, &piece, &length)) {
    }
    if (source.offset + source.cursor != point->resume) {
        closePieces(&source);
        return false;
    }
    scanBlocks(&source, rules, &scan, addGrowthBlock, true, kindHasEnergies(index.fileType) ? addGrowthGap : nullptr);
    if (list.outOfMemory) {
        closePieces(&source);
        return false;
    }
    if (!scan.anyBlock) scan.resume = point->resume;
    moveResumeToLastLine(&scan, point->resume);
    const GeometryList::Group& g = list.groups[static_cast<size_t>(group)];
    if (gzip) {
        // The next reading goes on from where this one ended; without such
        // an end the file can only be read again from its start.
        AccessEnd end;
        if (keepAccessEnd(&source, rules.titled ? scan.resume - pieceHistory : scan.resume, &end,
                          point->gzipEnd.get())) {
            point->gzipEnd = std::make_shared<const AccessEnd>(std::move(end));
        } else {
            point->gzipEnd = nullptr;
            scan.resume = -1;
        }
        point->lastRows = g.rows;
    }
    closePieces(&source);
    point->resume = scan.resume;
    point->otherGroupLast = list.shownGroup != group;
    groupTrail(list, group, &point->energies);
    const size_t before = added->size();
    listedSince(list, group, 0, added);
    for (size_t i = before; i < added->size(); ++i) (*added)[i].group = last.group;
    if (lastEnergy) {
        GeometryEntry settled;
        listedEntry(list, 0, &settled);
        lastEnergy->hasEnergy = settled.hasEnergy;
        lastEnergy->energy = settled.energy;
    }
    return true;
}

bool buildGrowingIndex(const char* path, int fileType, long long size, GeometryIndex* index, GrowthPoint* point) {
    Source input;
    if (!openSource(&input, path)) return false;
    const bool found = buildGrowingIndex(&input, fileType, size, index, point);
    closeSource(&input);
    return found;
}

bool growthPointAfterLast(const char* path, const GeometryIndex& index, long long size, GrowthPoint* point) {
    Source input;
    if (!openSource(&input, path)) return false;
    const bool found = growthPointAfterLast(input, index, size, point);
    closeSource(&input);
    return found;
}

bool continueGrowingIndex(const char* path, const GeometryIndex& index, long long size, GrowthPoint* point,
                          std::vector<GeometryEntry>* added, EntryEnergy* lastEnergy) {
    Source input;
    if (!openSource(&input, path)) return false;
    const bool read = continueGrowingIndex(input, index, size, point, added, lastEnergy);
    closeSource(&input);
    return read;
}
