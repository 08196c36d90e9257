// The block scan: every coordinate block of one kind in a file, in file order.
#pragma once

#include "input/pieces.h"

constexpr int maxHeaderTexts = 4;
constexpr int blockTitleSize = 100;  // bytes: the title above a header, with its terminator

struct Block;

// How one kind's blocks are found and where they end.
struct BlockRules {
    int bufferSize;                        // bytes of the read buffer
    // Every line is one piece, however long, whose text is what the read
    // buffer takes of it first; else a longer line is cut into several.
    bool wholeLines;
    const char* anchor;                    // held by every header text
    SearchText headers[maxHeaderTexts];    // in order of precedence within one piece
    int skippedPieces[maxHeaderTexts];     // per header text
    int headerCount;
    bool (*endsBlock)(const char* text, int length);  // a row's text, no NUL in it
    // Per header text, its own end test where its blocks end otherwise (then
    // row by row); nullptr for the kind's. A piece that the kind's test ends
    // must end a block of every header too, so that it still synchronises.
    bool (*headerEnds[maxHeaderTexts])(const char* text, int length);
    // Per header text, whether a piece is a complete row (every field of its
    // row format converts); a piece that starts a line and is none ends the
    // block, one that goes on a longer line is a row as the end test lets it.
    // nullptr where the end test alone ends the blocks.
    bool (*rowTests[maxHeaderTexts])(const char* text, int length);
    // The start of the piece that ends a block whose rows begin at `from`, found
    // by one search over the window; -1 when the window does not show it. nullptr
    // when every row must be tested.
    long (*findEnd)(const PieceSource* source, long from);
    bool titled;        // blocks carry the title of the table above their header
    bool headerGroups;  // the geometries to step through share the header text (the unit) of the last
    // Pieces after the skipped ones that this holds for are skipped too (a
    // column line that some versions print); nullptr when none are.
    bool (*skipsPiece)(const char* text, int length);
    // The kind's own scan, for a kind whose blocks have no header text; nullptr for the header scan.
    // It shows the lines between its blocks to `gap`, when given.
    bool (*scan)(PieceSource* source, const BlockRules& rules, void* context, bool (*sink)(void*, const Block&),
                 void (*gap)(void*, const char*, long));
    // Blocks end at a line that is no row (GAMESS, ORCA, NWChem, Q-Chem, Psi4, Molpro): a piece
    // that the end of the file cuts before its newline, shorter than a piece,
    // may be a row still being written, so the block it would end is cut.
    // Where the end is a rule or a marker, more bytes cannot undo it.
    bool endIsNoRow;
};

// One block as the scan meets it. Its row bytes are the scan's until the
// sink returns: the window's, or a copy of those that the window moved past.
struct Block {
    int header;               // the header text that opened it
    long long headerOffset;   // file offset of the header's piece (of the text, for gzip)
    long long rowsOffset;     // file offset of its first row
    long long rowCount;       // rows: the pieces after the skipped ones, before its end; -1 when
                              // the block was taken whole and not counted: all its rows are in `rows`
    const char* rows;         // the pieces of its first rows, at least the first rowLimit of them;
                              // nullptr when the scan was asked for none and the window moved past them
    long rowBytes;            // bytes of those pieces, from rowsOffset on
    bool complete;            // the piece that ends it was read; else the file ended inside it, or
                              // inside that piece where it may still become a row (endIsNoRow)
    // The last non-blank line above the dashed rule above the header, trailing
    // blanks dropped, when the kind is titled; "" without one.
    char title[blockTitleSize];
};

// Whether the block has rows, counted or not.
inline bool blockHasRows(const Block& block) { return block.rowCount > 0 || (block.rowCount < 0 && block.rowBytes > 0); }
// Whether the block is shown in place of the one shown so far: a complete
// block with rows until a later one; a block cut by the end of the file only
// where no complete one came before it. Every reading shows by this rule.
inline bool showsInstead(const Block& block, bool completeMet) {
    return blockHasRows(block) && (block.complete || !completeMet);
}

// Rows of a block that the scan keeps the bytes of, at least: the table's.
long long blockRowLimit();
// Bytes of a block's rows that a scan copies at most.
long blockCopyLimit(bool wholeLines);

// Called for every block, complete or cut by the end of the file (then the
// last); false ends the scan there.
using BlockSink = bool (*)(void* context, const Block& block);

// Adds a header text with the pieces it skips to the rules.
void addHeaderText(BlockRules* rules, const char* text, int skippedPieces);

// Scans the source from its cursor to its end, cutting its pieces as the
// rules say; every header starts a block,
// and the pieces inside a block are never tested for one. False when the
// sink ended the scan. Without `rowsWanted` a block whose rows the window
// moved past comes with no row bytes (nullptr), only where they are and
// how many: for a reading that reads them again from the file.
// `gap`, when given, sees the bytes looked through between blocks, whole
// pieces in file order, before the window moves past them.
using GapSink = void (*)(void* context, const char* bytes, long count);
bool scanBlocks(PieceSource* source, const BlockRules& rules, void* context, BlockSink sink, bool rowsWanted = true,
                GapSink gap = nullptr);

// Whether a piece that the kind's test ends a block at may still be a row
// being written: the kind's end is a line that is no row, and the end of the
// file (atFileEnd: the piece reaches it) cuts the piece before its newline,
// shorter than a piece. Such a piece ends no block yet.
bool endPieceOpen(const BlockRules& rules, const PieceSource* source, const char* piece, long length, bool atFileEnd);

// The index of the header text that the piece holds, as the scan chooses it
// (the first in precedence, else the last); -1 when it holds none.
int headerInPiece(const BlockRules& rules, const char* piece, int length);
