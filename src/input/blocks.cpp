// The block scan: headers found by a fast search over the window, each
// block's end by one search where the kind allows it, else row by row.
#include "input/blocks.h"

#include <cstdlib>
#include <cstring>

#include "input/rows.h"
#include "model/molecule.h"

long long blockRowLimit() { return maxAtoms; }

// The bytes of a block's rows that the window moved past, grown as needed,
// bounded by the rows the table can take: one per scan, freed with it.
struct RowCopy {
    char* bytes;
    long capacity;  // bytes
    long count;     // bytes
};

// A whole line carries its columns beyond its text: room for rows of 64 KiB.
long blockCopyLimit(bool wholeLines) {
    return static_cast<long>(blockRowLimit()) * (wholeLines ? 1L << 16 : longestPieceBuffer);
}

// Appends to the copy, bounded where the copy is made; a copy that cannot
// grow keeps what it holds.
static void appendRows(RowCopy* copy, const char* from, long count, long most) {
    if (count <= 0 || copy->count >= most) return;
    if (count > most - copy->count) count = most - copy->count;
    if (copy->count + count > copy->capacity) {
        long capacity = copy->capacity > 0 ? copy->capacity : 1L << 16;
        while (capacity < copy->count + count) capacity *= 2;
        if (capacity > most) capacity = most;
        char* grown = static_cast<char*>(std::realloc(copy->bytes, static_cast<size_t>(capacity)));
        if (!grown) return;
        copy->bytes = grown;
        copy->capacity = capacity;
    }
    std::memcpy(copy->bytes + copy->count, from, static_cast<size_t>(count));
    copy->count += count;
}

void addHeaderText(BlockRules* rules, const char* text, int skippedPieces) {
    if (rules->headerCount >= maxHeaderTexts) return;
    SearchText& t = rules->headers[rules->headerCount];
    t.text = text;
    t.length = static_cast<int>(std::strlen(text));
    const char* anchor = std::strstr(text, rules->anchor);
    t.anchorOffset = anchor ? static_cast<int>(anchor - text) : 0;
    rules->skippedPieces[rules->headerCount] = skippedPieces;
    ++rules->headerCount;
}

int headerInPiece(const BlockRules& rules, const char* piece, int length) {
    const void* nul = std::memchr(piece, '\0', static_cast<size_t>(length));
    const long textLength = nul ? static_cast<const char*>(nul) - piece : length;
    // Every header text holds the kind's anchor: one search for the anchor's
    // first byte that is no blank, digit or dash (rare in rows and rules)
    // finds the pieces worth testing, where a library search per text costs
    // its set-up on every line.
    const char* anchor = rules.anchor ? rules.anchor : "";
    const long anchorLength = static_cast<long>(std::strlen(anchor));
    long key = 0;
    while (key < anchorLength && (anchor[key] == ' ' || anchor[key] == '-' || (anchor[key] >= '0' && anchor[key] <= '9'))) ++key;
    if (key == anchorLength) {
        for (int i = 0; i < rules.headerCount; ++i) {
            if (memmem(piece, static_cast<size_t>(textLength), rules.headers[i].text, static_cast<size_t>(rules.headers[i].length)))
                return i;
        }
        return -1;
    }
    int found = -1;
    for (long at = key; at < textLength;) {
        const void* hit = std::memchr(piece + at, anchor[key], static_cast<size_t>(textLength - at));
        if (!hit) break;
        const long place = static_cast<const char*>(hit) - piece - key;  // where the anchor would start
        at = place + key + 1;
        if (place < 0 || place + anchorLength > textLength || std::memcmp(piece + place, anchor, static_cast<size_t>(anchorLength)) != 0)
            continue;
        // The first text in precedence that stands around this anchor.
        const int before = found < 0 ? rules.headerCount : found;
        for (int i = 0; i < before; ++i) {
            const SearchText& h = rules.headers[i];
            const long start = place - h.anchorOffset;
            if (start >= 0 && start + h.length <= textLength && std::memcmp(piece + start, h.text, static_cast<size_t>(h.length)) == 0) {
                found = i;
                break;
            }
        }
        if (found == 0) break;
    }
    return found;
}

// Whether the line holds a run of the dashes that rule a Gaussian table.
static bool holdsRule(const char* line, long length) {
    constexpr int ruleDashes = 58;  // the shortest rule of a Gaussian table: Gaussian 92 and 94
    int run = 0;
    for (long i = 0; i < length; ++i) {
        run = line[i] == '-' ? run + 1 : 0;
        if (run >= ruleDashes) return true;
    }
    return false;
}

// The title above the header whose piece starts at window index `at`: the
// line above must be a dashed rule, and the title is the last line above
// that with more than blanks in it. Only the pieceHistory bytes before the
// piece are looked at, so the answer never depends on where the window stands.
static void findTitle(const PieceSource* source, long at, char* title) {
    title[0] = '\0';
    const long before = source->offset + at < pieceHistory ? static_cast<long>(source->offset + at) : pieceHistory;
    if (before > at + source->history) return;  // never so: the window keeps the history
    const char* bytes = source->bytes;
    const long first = at - before;  // the first byte that may be looked at
    const bool fileStart = source->offset + first == 0;
    if (at - 1 < first || bytes[at - 1] != '\n') return;
    // The lines above, from the nearest up; each ends at `end`, its newline.
    bool ruled = false;
    for (long end = at - 1; end >= first;) {
        long start = end;
        while (start > first && bytes[start - 1] != '\n') --start;
        if (start == first && !fileStart) return;  // the line runs on above what may be looked at
        if (!ruled) {
            if (!holdsRule(bytes + start, end - start)) return;
            ruled = true;
        } else {
            long last = end;
            while (last > start && isLineBlank(bytes[last - 1])) --last;
            if (last > start) {
                long length = last - start;
                if (length > blockTitleSize - 1) length = blockTitleSize - 1;
                std::memcpy(title, bytes + start, static_cast<size_t>(length));
                title[length] = '\0';  // a NUL byte in the line ends its text the same way
                return;
            }
        }
        end = start - 1;
    }
}

// The block with its rows into the sink.
static bool report(void* context, BlockSink sink, Block* block, const char* rows, long rowBytes) {
    block->rows = rows;
    block->rowBytes = rowBytes;
    return sink(context, *block);
}

// One scan's record: where it reads, what it looks for, where blocks go.
struct BlockScan {
    PieceSource* source;
    const BlockRules& rules;
    void* context;
    BlockSink sink;
    RowCopy copy;
    bool going;       // false once the sink ended the scan
    bool rowsWanted;  // rows the window moves past are copied for the sink
    long copyLimit;   // bytes of rows copied at most
    // The block's own end tests: the kind's, or its header's.
    bool (*endsBlock)(const char* text, int length);
    long (*findEnd)(const PieceSource* source, long from);
    bool (*isRow)(const char* text, int length);  // the block's complete row, nullptr: none asked for
};

bool endPieceOpen(const BlockRules& rules, const PieceSource* source, const char* piece, long length, bool atFileEnd) {
    return rules.endIsNoRow && atFileEnd && length < source->pieceLength && (length == 0 || piece[length - 1] != '\n');
}

// A piece that ends the block only by being no complete row, cut by the end
// of the file before its newline, may still become a row too.
static bool endStillOpen(const BlockScan* scan, const char* piece, long length, bool atFileEnd) {
    if (endPieceOpen(scan->rules, scan->source, piece, length, atFileEnd)) return true;
    if (!scan->isRow || !atFileEnd || length >= scan->source->pieceLength || (length > 0 && piece[length - 1] == '\n'))
        return false;
    const void* nul = std::memchr(piece, '\0', static_cast<size_t>(length));
    return !scan->endsBlock(piece, static_cast<int>(nul ? static_cast<const char*>(nul) - piece : length));
}

// Whether the piece ends the block: by the end test, or, starting a line, by being no complete row.
static bool endsRows(const BlockScan* scan, const char* piece, int textLength, bool lineStart) {
    return scan->endsBlock(piece, textLength) || (lineStart && scan->isRow && !scan->isRow(piece, textLength));
}

// Window index after the first `rows` pieces from `from`, all of them before `upTo`.
static long afterPieces(const PieceSource* source, long from, long upTo, long long rows) {
    long at = from;
    for (; rows > 0 && at < upTo; --rows) {
        at += cutBytes(source->bytes + at, upTo - at, source->pieceLength, source->wholeLines, true);
    }
    return at;
}

// The piece that ends the block, searched for from the cursor up to `reach`
// bytes on (all the window when that is less); *searched: the window index
// the search went up to.
static long searchEnd(BlockScan* scan, long reach, long* searched) {
    PieceSource* source = scan->source;
    if (source->count - source->cursor > reach) {
        PieceSource bounded = *source;
        bounded.count = source->cursor + reach;
        bounded.ended = false;
        *searched = bounded.count;
        return scan->findEnd(&bounded, source->cursor);
    }
    *searched = source->count;
    return scan->findEnd(source, source->cursor);
}

// Reports a block whose rows were taken: from the copy once the window moved
// past them (only where and how many, when no rows are wanted), else from the
// window, [rowStart, upTo).
static void reportTakenRows(BlockScan* scan, Block* block, bool copying, long long kept, long rowStart, long upTo) {
    if (copying && scan->rowsWanted) {
        scan->going = report(scan->context, scan->sink, block, scan->copy.bytes, scan->copy.count);
    } else if (copying) {
        const long bound = scan->copyLimit;
        scan->going = report(scan->context, scan->sink, block, nullptr, kept < bound ? static_cast<long>(kept) : bound);
    } else {
        scan->going = report(scan->context, scan->sink, block, scan->source->bytes + rowStart, upTo - rowStart);
    }
}

// A block whose end the kind finds by one search over the window. When that
// end is in the window and the rows fit the copy bound, the sink gets them
// there uncounted. Otherwise every stretch of rows that the window shows is
// counted by its newlines and, where the window moves on, copied at once
// (the table's rows at most), then the search goes on in the next window.
// *ended: the file ended on the way.
static void takeRowsBySearch(BlockScan* scan, Block* block, bool* ended) {
    PieceSource* source = scan->source;
    const long long rowLimit = blockRowLimit();
    const char* piece;
    int length;
    int textLength;
    const long rowStart = source->cursor;
    long rowsEnd = -1;       // window index after the last row the table can hold, while the window stays
    bool copying = false;    // the rows are copied: the window may move on
    bool full = false;       // the table's rows are all met
    long long kept = 0;      // bytes of the rows the table can hold, once copying
    scan->copy.count = 0;
    // Searched no further than a block taken whole may reach: beyond that
    // the rows are counted, and the search goes on from there.
    long searched;
    long found = searchEnd(scan, scan->copyLimit + longestPieceBuffer, &searched);
    if (found >= 0 && found - source->cursor <= scan->copyLimit) {
        // Counted only by the reading that needs the count: all the rows are there.
        block->rowCount = -1;
        // The end piece runs to the end of the file when no newline follows it there.
        const long left = source->count - found;
        const bool toFileEnd = source->ended && left < source->pieceLength &&
                               !std::memchr(source->bytes + found, '\n', static_cast<size_t>(left));
        block->complete = !endStillOpen(scan, source->bytes + found, left, toFileEnd);
        scan->going = report(scan->context, scan->sink, block, source->bytes + source->cursor, found - source->cursor);
        source->cursor = found;
        *ended = !nextPiece(source, &piece, &length);
        return;
    }
    for (;;) {
        const long upTo = found >= 0 ? found : searched;
        const bool whole = found >= 0 || (source->ended && searched == source->count);
        long used = 0;
        const long long rows =
            countPieces(source->bytes + source->cursor, upTo - source->cursor, source->pieceLength, whole, &used, source->wholeLines);
        const long stretchEnd = source->cursor + used;
        long tableEnd = stretchEnd;  // after the rows of this stretch that the table can hold
        if (full) {
            tableEnd = source->cursor;
        } else if (block->rowCount + rows >= rowLimit) {
            tableEnd = afterPieces(source, source->cursor, stretchEnd, rowLimit - block->rowCount);
            full = true;
            if (!copying) rowsEnd = tableEnd;
        }
        if (copying && tableEnd > source->cursor) {
            if (scan->rowsWanted) appendRows(&scan->copy, source->bytes + source->cursor, tableEnd - source->cursor, scan->copyLimit);
            kept += tableEnd - source->cursor;
        }
        block->rowCount += rows;
        source->cursor = stretchEnd;
        if (found >= 0) {
            block->complete = nextPiece(source, &piece, &length);
            *ended = !block->complete;
            if (block->complete && endStillOpen(scan, piece, length, source->ended && source->cursor == source->count)) {
                block->complete = false;
                *ended = true;
            }
            break;
        }
        if (searched == source->count && source->ended) {
            *ended = true;
            break;
        }
        if (searched == source->count && !copying) {
            // The window moves on: the rows it holds go into the copy first.
            const long upToRows = rowsEnd >= 0 ? rowsEnd : source->cursor;
            if (scan->rowsWanted) appendRows(&scan->copy, source->bytes + rowStart, upToRows - rowStart, scan->copyLimit);
            kept = upToRows - rowStart;
            copying = true;
        }
        if (used == 0 && searched == source->count) {
            // A piece longer than what the window holds of it: taken as a row
            // is, the window growing for a whole line.
            const bool lineStart = pieceStartsLine(source, source->cursor);
            if (!nextRow(source, &piece, &length, &textLength)) {
                *ended = true;
                break;
            }
            if (endsRows(scan, piece, textLength, lineStart)) {
                block->complete = !endStillOpen(scan, piece, length, source->ended && source->cursor == source->count);
                *ended = !block->complete;
                break;
            }
            if (!full) {
                if (scan->rowsWanted) appendRows(&scan->copy, piece, length, scan->copyLimit);
                kept += length;
            }
            ++block->rowCount;
            full = full || block->rowCount >= rowLimit;
        } else if (searched == source->count) {
            refillPieces(source, source->cursor);
        }
        found = searchEnd(scan, source->count, &searched);
    }
    reportTakenRows(scan, block, copying, kept, rowStart, rowsEnd >= 0 ? rowsEnd : source->cursor);
}

// Row by row up to the piece that ends the block, for a kind that has no
// search for it; the end of the file ends it too. The rows stay in the window unless the window may move on first:
// then they are copied as they come, the table's rows at most.
static void takeRows(BlockScan* scan, Block* block, bool* ended) {
    PieceSource* source = scan->source;
    const long long rowLimit = blockRowLimit();
    const char* piece;
    int length;
    int textLength;
    long rowStart = source->cursor;
    long rowsEnd = -1;  // window index after the last row the table can hold
    bool copying = false;
    long long kept = 0;  // bytes of the rows the table can hold, once the window moved
    scan->copy.count = 0;
    for (;;) {
        if (!copying && !source->ended && !pieceInWindow(source)) {
            long upTo = rowsEnd >= 0 ? rowsEnd : source->cursor;
            if (scan->rowsWanted) appendRows(&scan->copy, source->bytes + rowStart, upTo - rowStart, scan->copyLimit);
            kept = upTo - rowStart;
            copying = true;
        }
        long pieceStart = source->cursor;
        const bool lineStart = pieceStartsLine(source, pieceStart);
        if (!nextRow(source, &piece, &length, &textLength)) {
            *ended = true;
            break;
        }
        if (endsRows(scan, piece, textLength, lineStart)) {
            // Without copying the window has not moved, so pieceStart still holds.
            if (!copying && rowsEnd < 0) rowsEnd = pieceStart;
            block->complete = !endStillOpen(scan, piece, length, source->ended && source->cursor == source->count);
            *ended = !block->complete;
            break;
        }
        if (copying && block->rowCount < rowLimit) {
            if (scan->rowsWanted) appendRows(&scan->copy, piece, length, scan->copyLimit);
            kept += length;
        }
        ++block->rowCount;
        if (!copying && block->rowCount == rowLimit) rowsEnd = source->cursor;
    }
    reportTakenRows(scan, block, copying, kept, rowStart, rowsEnd >= 0 ? rowsEnd : source->cursor);
}

// seekPieceText, the bytes it passes over shown to the gap sink first.
static bool seekHeader(PieceSource* source, const BlockRules& rules, int anchorLength, void* context, GapSink gap) {
    if (!gap) return seekPieceText(source, rules.anchor, anchorLength, rules.headers, rules.headerCount);
    int longest = anchorLength;
    for (int i = 0; i < rules.headerCount; ++i) {
        if (rules.headers[i].length > longest) longest = rules.headers[i].length;
    }
    for (;;) {
        long found = findPieceText(source, source->cursor, rules.anchor, anchorLength, rules.headers, rules.headerCount);
        if (found >= 0) {
            gap(context, source->bytes + source->cursor, found - source->cursor);
            source->cursor = found;
            return true;
        }
        if (source->ended) {
            gap(context, source->bytes + source->cursor, source->count - source->cursor);
            source->cursor = source->count;
            return false;
        }
        long from = source->count - longest;
        if (searchPassesLine(source, from)) {
            // The rest of a line whose text is behind: only what the window holds of it is shown.
            gap(context, source->bytes + source->cursor, from - source->cursor);
            source->cursor = from;
            passLongLine(source);
            continue;
        }
        long keep = from > source->cursor ? pieceStartAt(source, source->cursor, from) : source->cursor;
        // Whole lines hold no header that more bytes could complete: their
        // energies need not wait for them (a pipe's writer may pause there).
        const void* newline = keep < source->count ? memrchr(source->bytes + keep, '\n', static_cast<size_t>(source->count - keep)) : nullptr;
        if (newline) keep = static_cast<long>(static_cast<const char*>(newline) - source->bytes) + 1;
        gap(context, source->bytes + source->cursor, keep - source->cursor);
        source->cursor = keep;
        refillPieces(source, keep);
    }
}

bool scanBlocks(PieceSource* source, const BlockRules& rules, void* context, BlockSink sink, bool rowsWanted,
                GapSink gap) {
    source->wholeLines = rules.wholeLines;
    // A kind of its own scan gives every block's rows.
    if (rules.scan) return rules.scan(source, rules, context, sink, gap);
    BlockScan scan = {source, rules, context, sink, {}, true, rowsWanted, blockCopyLimit(rules.wholeLines),
                      rules.endsBlock, rules.findEnd, nullptr};
    int textLength;
    int anchorLength = static_cast<int>(std::strlen(rules.anchor));
    const char* piece;
    int length;
    Block block;
    while (scan.going && seekHeader(source, rules, anchorLength, context, gap)) {
        // Where the header stands and its title, while the window holds the
        // bytes above it: reading the header piece may move the window on.
        const long headerAt = source->cursor;
        block.headerOffset = source->offset + headerAt;
        block.title[0] = '\0';
        if (rules.titled) findTitle(source, headerAt, block.title);
        if (!nextPiece(source, &piece, &length)) break;
        int header = headerInPiece(rules, piece, pieceHead(piece, length, source->pieceLength, source->wholeLines));
        block.header = header < 0 ? rules.headerCount - 1 : header;
        block.rowCount = 0;
        block.complete = false;
        bool ended = false;
        for (int i = 0; i < rules.skippedPieces[block.header] && !ended; ++i) ended = !nextPiece(source, &piece, &length);
        // Optional pieces: each is read, and given back when it is a row.
        while (rules.skipsPiece && !ended) {
            const long long at = source->offset + source->cursor;
            if (!nextRow(source, &piece, &length, &textLength)) {
                ended = true;
            } else if (!rules.skipsPiece(piece, textLength)) {
                source->cursor = static_cast<long>(at - source->offset);
                break;
            }
        }
        // A header with its own end test has no search for the end.
        scan.endsBlock = rules.headerEnds[block.header] ? rules.headerEnds[block.header] : rules.endsBlock;
        scan.findEnd = rules.headerEnds[block.header] ? nullptr : rules.findEnd;
        scan.isRow = rules.rowTests[block.header];
        block.rowsOffset = source->offset + source->cursor;
        if (ended) {
            report(context, sink, &block, nullptr, 0);
            break;
        }
        if (scan.findEnd) {
            takeRowsBySearch(&scan, &block, &ended);
        } else {
            takeRows(&scan, &block, &ended);
        }
        if (ended) break;
    }
    std::free(scan.copy.bytes);
    return scan.going;
}
