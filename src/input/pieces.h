// Line pieces cut from large block reads of a plain or gzip-compressed file.
#pragma once

// The pieces are exactly those a bounded line read in text mode into a
// buffer of the same size would give: up to and including a newline, at most
// the buffer size less one characters. As in text mode, a carriage return
// followed by a newline is one line end, so such a piece may hold one byte
// more than its characters.
//
// A source may instead cut whole lines: each line is one piece, however
// long, whose text is what the bounded read would give of the line first
// (at most the buffer size less one characters); the rest of the line, up
// to and including its newline, is carried along and never tested.

#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "input/limits.h"

constexpr int longestPieceBuffer = 256;    // bytes, the largest read buffer any kind uses

struct GzipInflater;
struct Source;

// One open input file and the window of its bytes held in memory. Each
// source owns its buffers, so readings on two threads never share one.
struct PieceSource {
    int descriptor;            // the open file, -1 when closed
    bool ownsDescriptor;       // closePieces closes it: the reading opened the path itself
    bool compressed;           // a gzip file, its bytes decompressed as they are read
    bool seekable;             // a regular file: its bytes can be read again at any offset
    long long fileSize;        // bytes of a regular file when opened, else -1
    const char* bytes;         // the window
    long long offset;          // bytes of the file (of its text, for gzip) before the window
    long count;                // bytes held in the window
    long cursor;               // window index where the next piece starts
    long history;              // bytes before the window's start still held at bytes[-history..-1]
    bool ended;                // no more bytes: end of file, a read error, or a gzip stream's end
    int readError;             // the errno of a read that failed and ended it, 0 none
    long long readErrorAt;     // bytes of the file before that read
    int pieceLength;           // longest piece (with whole lines: longest text), characters: buffer size minus 1
    bool wholeLines;           // every line is one piece; set by the reading that cuts the pieces
    long windowSize;           // bytes of the window's memory; grows for a whole line longer than it
    long nulSearchFrom;        // window index the last search for NUL bytes began at, -1 none
    long nextNul;              // the first NUL byte it found, or the end of what it looked through
    bool nulFound;             // whether nextNul is a NUL byte
    char* buffer;              // the window's memory: slack, then the read area
    GzipInflater* inflater;    // for a gzip file
    bool once;                 // a pipe or socket: its bytes can be read only once
    bool recording;            // every byte read is kept in `recorded`, for a second reading
    char* recorded;
    long long recordedCount;
    long long recordedCapacity;
    char* replay;              // bytes a first reading kept, given before the file's next ones
    long long replayCount;
    long long replayAt;
    long long limit;           // file offset where the source ends as if the file ended there; -1 none
    long firstReadLimit;       // bytes the first read of a plain file asks for at most; 0 as every read
    // Told before a read of a pipe that may wait for its writer (true) and
    // after it (false): how a reading on another thread tells a silent
    // writer from one still writing. nullptr: no one asks.
    void (*waitNotice)(void* context, bool waiting);
    void* waitContext;
};

constexpr long long replayBudget = 1LL << 30;  // bytes a first reading of a pipe keeps at most

// Bytes before every piece start that the window keeps: what a header's
// title above it is looked for in.
constexpr long pieceHistory = 1024;

// A text looked for through an anchor that it holds at anchorOffset.
struct SearchText {
    const char* text;
    int length;        // characters
    int anchorOffset;  // characters from the text's start to the anchor's
};

// A reading of the open input from its start; a file that starts with the
// gzip magic bytes is decompressed as it is read. A regular file is read at
// offsets, up to its listed size; a pipe's first reading handed over in the
// input is given again from its start. closePieces leaves the input open.
// False when the input is closed or no longer the file listed.
// `firstRead`, when not 0, bounds the first read of a plain file: a reading
// that is likely done within the file's first bytes reads no more of it.
bool openPieces(PieceSource* source, Source* input, int bufferSize, long firstRead = 0);
// The same for a reading of its own: the path opened for it, and closed with it.
bool openPieces(PieceSource* source, const char* path, int bufferSize);
// Pieces of the plain regular file open at `descriptor` (no gzip) from
// `offset` on, which must start a piece, up to `limit` when that is not -1.
// closePieces leaves the descriptor open. False when it is no such file.
bool openPiecesOn(PieceSource* source, int descriptor, int bufferSize, long long offset, long long limit = -1);
// A gzip file's source that goes on from an inflater already under way
// (which it then owns; closePieces leaves the descriptor open): the `count`
// bytes at `first` as the text from `offset` on, then what the inflater
// gives. False, the inflater closed, when there is no memory.
bool openPiecesInflating(PieceSource* source, int descriptor, GzipInflater* inflater, int bufferSize,
                         long long offset, const char* first, long count);
// A source of `count` bytes held in memory, as the text of a file from
// `offset` on that ends after them. False when there is no memory.
bool openPiecesOver(PieceSource* source, const char* bytes, long count, int bufferSize, long long offset);
void closePieces(PieceSource* source);

// Detection and reading in one pass over what can be read only once: the
// first reading records every byte, and closing it hands them over in the
// input, where the next openPieces of that input gives them again from the
// start and then reads on. A first reading that had to read more than
// replayBudget bytes hands over only the rest of the input.
void recordPieces(PieceSource* source);
void keepPiecesForReplay(PieceSource* source, Source* input);
// The reading takes the input's descriptor: closing it closes the input,
// which is then closed to every other reading.
void takeDescriptor(PieceSource* source, Source* input);

// A pipe whose writer lives but has given nothing more for `ms`: no byte
// waits to be read and the writer has not closed it. False for any other
// source, and as soon as a byte comes.
bool pipeFellSilent(const PieceSource* source, long ms);

// The next piece: its start and length in bytes in the window, the cursor
// moved past it. False at the end of the file (or at a read error, which ends it too).
bool nextPiece(PieceSource* source, const char** piece, int* length);

// Characters of a piece that nextPiece gave before its first NUL byte: what
// every test of a piece sees. One search serves the pieces up to that byte.
int pieceTextLength(PieceSource* source, const char* piece, int length);

// Bytes of the piece that starts at `start`, with `left` bytes at hand, as a
// bounded line read of `most` characters cuts it: up to and including a
// newline (a carriage return before it not counted), else `most`. When the
// bytes at hand are all there will be (`complete`) a shorter rest is a piece
// too; otherwise 0 means more bytes are needed to tell.
inline long pieceBytes(const char* start, long left, long most, bool complete) {
    const long look = left < most + 1 ? left : most + 1;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(look)));
    if (newline && (newline - start < most || start[most - 1] == '\r')) return newline - start + 1;
    if (left > most || (left == most && (start[most - 1] != '\r' || complete))) return most;
    return complete ? left : 0;
}

// Bytes of the whole line that starts at `start`, as a source that cuts
// whole lines takes it: the piece pieceBytes gives and the rest of the line
// up to and including its newline. 0 as for pieceBytes.
inline long lineBytes(const char* start, long left, long most, bool complete) {
    const long head = pieceBytes(start, left, most, complete);
    if (head == 0 || start[head - 1] == '\n') return head;
    const char* newline = static_cast<const char*>(std::memchr(start + head, '\n', static_cast<size_t>(left - head)));
    if (newline) return newline - start + 1;
    return complete ? left : 0;
}

// Bytes of the next piece, as a source of either cut takes it.
inline long cutBytes(const char* start, long left, long most, bool wholeLines, bool complete) {
    return wholeLines ? lineBytes(start, left, most, complete) : pieceBytes(start, left, most, complete);
}

// Bytes of a piece's text: all of it, or for a whole line what the bounded
// read gives of it first. Its NUL bytes are not looked at.
inline int pieceHead(const char* piece, int length, long most, bool wholeLines) {
    return wholeLines && length > most ? static_cast<int>(pieceBytes(piece, length, most, true)) : length;
}

// The pieces that [start, start + length) is cut into, as cutBytes cuts
// them; *used gets their bytes. Unless `complete`, the bytes of a last piece
// that more bytes could lengthen are left uncounted.
long long countPieces(const char* start, long length, long most, bool complete, long* used, bool wholeLines = false);

// Whether the next piece lies wholly in the window, so that taking it moves nothing.
inline bool pieceInWindow(const PieceSource* source) {
    const long left = source->count - source->cursor;
    if (left <= source->pieceLength + 1) return false;
    return !source->wholeLines || std::memchr(source->bytes + source->cursor, '\n', static_cast<size_t>(left));
}

// nextPiece and pieceTextLength for the rows of a block, one call per row:
// the common case, a whole piece in the window before any NUL byte, is
// settled here and the rest is left to the two functions.
inline bool nextRow(PieceSource* source, const char** piece, int* length, int* textLength) {
    const long most = source->pieceLength;
    long start = source->cursor;
    if (source->count - start > most) {
        const char* bytes = source->bytes + start;
        long taken = pieceBytes(bytes, source->count - start, most, false);
        // A whole line longer than its text is left to nextPiece.
        if ((!source->wholeLines || bytes[taken - 1] == '\n') && source->nulSearchFrom >= 0 &&
            start >= source->nulSearchFrom && start + taken <= source->nextNul) {
            source->cursor = start + taken;
            *piece = bytes;
            *length = static_cast<int>(taken);
            *textLength = *length;
            return true;
        }
    }
    if (!nextPiece(source, piece, length)) return false;
    *textLength = pieceTextLength(source, *piece, *length);
    return true;
}

// Whether the piece at window index `at` starts a line: the file's start,
// or a newline before it. The first piece of a source opened at an offset,
// with nothing before it held, counts as one: a block's rows never start
// there, its header piece comes first.
inline bool pieceStartsLine(const PieceSource* source, long at) {
    if (source->offset + at == 0) return true;
    if (at == 0 && source->history == 0) return true;
    return source->bytes[at - 1] == '\n';
}

// The newlines of a window found sixty-four bytes at a time, for a search
// that walks it line by line: one call per line, no library call per line.
struct NewlineWalk {
    const char* bytes;
    long count;               // bytes of the window looked at
    long base;                // the newlines of [base, base + 64) are in `bits`
    unsigned long long bits;
    long found;               // the last newline given, -1 none
};

inline NewlineWalk newlineWalk(const char* bytes, long count, long from) {
    return {bytes, count, from - 64, 0, -1};
}

// The first newline at or after `at` (which never goes back between calls),
// -1 when the window holds none.
inline long nextNewline(NewlineWalk* walk, long at) {
    if (walk->found >= at) return walk->found;
    long look = at;
#ifdef __SSE2__
    const __m128i newline = _mm_set1_epi8('\n');
    while (look + 64 <= walk->count) {
        if (look >= walk->base + 64) {
            walk->base = look;
            walk->bits = 0;
            for (int part = 0; part < 4; ++part) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(walk->bytes + look + 16 * part));
                walk->bits |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))))
                              << (16 * part);
            }
        }
        const unsigned long long ahead = walk->bits >> (look - walk->base);
        if (ahead) return walk->found = look + __builtin_ctzll(ahead);
        look = walk->base + 64;
    }
#endif
    // The last bytes of the window, fewer than the masks take.
    const void* last = look < walk->count ? std::memchr(walk->bytes + look, '\n', static_cast<size_t>(walk->count - look)) : nullptr;
    return walk->found = last ? static_cast<const char*>(last) - walk->bytes : -1;
}

// Moves the first piece the cursor has not reached past to the front of the
// window and reads more behind it. `keep` must be a piece start.
void refillPieces(PieceSource* source, long keep);

// For a search over whole lines that met the window's end: whether the line
// that holds `from` has all of its text before it, so that nothing more of
// it is looked at. passLongLine then moves the cursor from where it stands
// past the line's newline, reading on as far as needed.
bool searchPassesLine(const PieceSource* source, long from);
void passLongLine(PieceSource* source);

// Window index where the piece holding `position` starts; `base` is a piece
// start at or before it. With whole lines, the start of its line.
long pieceStartAt(const PieceSource* source, long base, long position);

// The first place in [at, at + length) where the text stands, or nullptr.
const char* findText(const char* at, long length, const char* text, int textLength);

// Start of the first piece at or after `from` (a piece start) whose text
// wholly holds one of the texts, each found through `anchor`; -1 when the
// window holds none. A text that runs past the window's end is not found.
long findPieceText(const PieceSource* source, long from, const char* anchor, int anchorLength,
                   const SearchText* texts, int textCount);

// Moves the cursor to the first piece holding one of the texts, reading on
// through the file as needed. False, with the cursor at the end, when none.
bool seekPieceText(PieceSource* source, const char* anchor, int anchorLength, const SearchText* texts,
                   int textCount);
