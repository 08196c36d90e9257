// Line pieces cut from large block reads, for detection and the readers.
#include "input/pieces.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "input/fileread.h"
#include "input/inflate.h"
#include "input/source.h"

constexpr long windowSlack = 4096;  // bytes kept from the last window: a piece and a text
constexpr long nulSearchSpan = 4096;  // bytes looked through for a NUL at once
constexpr int shortText = 8;  // characters: texts shorter than this are found by byte keys
constexpr long localStretch = 4096;  // bytes searched with a skip table after a false hit
constexpr long compressedChunk = 1L << 17;  // bytes of a gzip pipe read at once

// A source's window memory: the history kept before the window, the slack
// that the bytes kept from the last window move into, and the read area.
// Reads land on a page boundary after the slack, so the system copies whole pages.
constexpr long readAreaStart = (pieceHistory + windowSlack + 4095) / 4096 * 4096;
constexpr long windowBufferSize = readAreaStart + pieceChunkSize;
// Bytes a window grows to at most for one whole line; a longer line ends the
// file there, as a read error would.
constexpr long largestWindow = 1L << 30;

static long windowEnd(const PieceSource* source) { return source->bytes - source->buffer + source->count; }

// The window memory of the last source closed on this thread, kept for the
// next one: readings follow one another, and each would map a mebibyte afresh.
// It goes with its thread.
struct SpareWindow {
    char* window = nullptr;
    ~SpareWindow() { std::free(window); }
};
static thread_local SpareWindow spareWindow;

// Only windows of the usual size are kept for the next source.
static char* takeWindow() {
    char* window = spareWindow.window;
    spareWindow.window = nullptr;
    return window ? window : static_cast<char*>(std::aligned_alloc(4096, windowBufferSize));
}

static void releaseWindow(char* window, long size = windowBufferSize) {
    if (!window) return;
    if (spareWindow.window || size != windowBufferSize) {
        std::free(window);
    } else {
        spareWindow.window = window;
    }
}

// One read behind the window's bytes; a failed or empty read ends the file,
// and so does the end of a gzip stream, after the bytes decoded up to there.
// Keeps the bytes just read for a second reading, within replayBudget.
static void record(PieceSource* source, const char* bytes, long count) {
    if (!source->recording || count <= 0) return;
    if (source->recordedCount + count > replayBudget) {
        // Too much to keep: the next reading gets only what follows.
        std::free(source->recorded);
        source->recorded = nullptr;
        source->recordedCount = -1;
        source->recording = false;
        return;
    }
    if (source->recordedCount + count > source->recordedCapacity) {
        long long capacity = source->recordedCapacity > 0 ? source->recordedCapacity : 1LL << 20;
        while (capacity < source->recordedCount + count) capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(source->recorded, static_cast<size_t>(capacity)));
        if (!grown) {
            source->recordedCount = -1;
            source->recording = false;
            return;
        }
        source->recorded = grown;
        source->recordedCapacity = capacity;
    }
    std::memcpy(source->recorded + source->recordedCount, bytes, static_cast<size_t>(count));
    source->recordedCount += count;
}

static void readMore(PieceSource* source) {
    long room = source->windowSize - windowEnd(source);
    long ask = room < readLimits.pieceChunkLimit ? room : readLimits.pieceChunkLimit;
    if (source->firstReadLimit > 0 && ask > source->firstReadLimit && !source->compressed) ask = source->firstReadLimit;
    source->firstReadLimit = 0;
    if (ask <= 0) return;
    char* into = source->buffer + windowEnd(source);
    if (source->replayAt < source->replayCount) {
        long long left = source->replayCount - source->replayAt;
        long given = left < ask ? static_cast<long>(left) : ask;
        std::memcpy(into, source->replay + source->replayAt, static_cast<size_t>(given));
        source->replayAt += given;
        source->count += given;
        return;
    }
    if (source->compressed) {
        bool finished;
        long want = readLimits.pieceChunkLimit < compressedChunk ? readLimits.pieceChunkLimit : compressedChunk;
        long made = inflateInto(source->inflater, into, ask, want, &finished);
        record(source, into, made);
        source->count += made;
        if (finished) source->ended = true;
        return;
    }
    if (source->limit >= 0) {
        const long long left = source->limit - (source->offset + source->count);
        if (left <= 0) {
            source->ended = true;
            return;
        }
        if (left < ask) ask = static_cast<long>(left);
    }
    if (source->waitNotice) source->waitNotice(source->waitContext, true);
    const long long at = source->offset + source->count;
    long got = readFileNext(source->descriptor, at, into, ask, source->seekable);
    if (source->waitNotice) source->waitNotice(source->waitContext, false);
    if (got < 0) {
        source->readError = errno;
        source->readErrorAt = at;
    }
    if (got <= 0) {
        source->ended = true;
        return;
    }
    record(source, into, got);
    source->count += got;
}

void recordPieces(PieceSource* source) {
    if (!source->once || source->offset != 0) return;
    source->recording = true;
    record(source, source->bytes, source->count);
}

void keepPiecesForReplay(PieceSource* source, Source* input) {
    if (!source->once || source->ownsDescriptor) {
        closePieces(source);
        return;
    }
    closeInflate(input->inflater);
    std::free(input->recorded);
    input->handedOver = true;
    input->inflater = source->inflater;
    input->recorded = source->recorded;
    input->recordedCount = source->recordedCount;
    input->ended = source->ended;
    source->inflater = nullptr;
    source->recorded = nullptr;
    closePieces(source);
}

void takeDescriptor(PieceSource* source, Source* input) {
    if (source->descriptor != input->descriptor) return;
    source->ownsDescriptor = true;
    input->descriptor = -1;
}

// A source on the open descriptor with its own buffers; false, with the
// descriptor closed, when they cannot be had.
static bool startSource(PieceSource* source, int descriptor, bool owned, const struct stat& status, int bufferSize) {
    *source = {};
    source->descriptor = descriptor;
    source->ownsDescriptor = owned;
    source->buffer = takeWindow();
    if (!source->buffer) {
        if (owned) close(descriptor);
        source->descriptor = -1;
        return false;
    }
    source->seekable = S_ISREG(status.st_mode);
    source->once = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    source->fileSize = source->seekable ? static_cast<long long>(status.st_size) : -1;
    source->windowSize = windowBufferSize;
    source->bytes = source->buffer + readAreaStart;
    source->pieceLength = bufferSize - 1;
    source->nulSearchFrom = -1;
    source->limit = -1;
    return true;
}

// The pipe's first reading handed over in the source: its recorded bytes
// from the start, then the pipe where that reading left it.
static bool adoptHandedOver(PieceSource* source, Source* input, int bufferSize) {
    input->handedOver = false;
    *source = {};
    source->buffer = takeWindow();
    if (!source->buffer) return false;
    source->descriptor = input->descriptor;
    source->inflater = input->inflater;
    source->compressed = input->inflater != nullptr;
    input->inflater = nullptr;
    source->once = true;
    source->fileSize = -1;
    source->windowSize = windowBufferSize;
    source->bytes = source->buffer + readAreaStart;
    source->pieceLength = bufferSize - 1;
    source->nulSearchFrom = -1;
    source->limit = -1;
    if (input->recordedCount >= 0) {
        source->replay = input->recorded;
        source->replayCount = input->recordedCount;
    } else {
        std::free(input->recorded);
    }
    input->recorded = nullptr;
    input->recordedCount = 0;
    // A first reading that met the end leaves nothing more to read.
    if (input->ended && source->replayCount == 0) source->ended = true;
    if (source->replayCount > 0 || !source->ended) readMore(source);
    return true;
}

// The gzip magic bytes begin the window: the inflater takes the bytes read so
// far, so a pipe, which cannot seek back, is read as a file is.
static void startInflating(PieceSource* source) {
    if (source->count > inflateInputSize) source->count = inflateInputSize;
    // A regular file's window was read at offsets: the inflater reads on from the descriptor's place.
    const bool placed = !source->seekable || lseek(source->descriptor, static_cast<off_t>(source->count), SEEK_SET) == source->count;
    source->inflater = placed ? openInflate(source->descriptor, source->bytes, source->count) : nullptr;
    if (!source->inflater) {
        // Without an inflater the file is unread; nothing is shown from it.
        source->count = 0;
        source->ended = true;
        return;
    }
    source->compressed = true;
    source->seekable = false;
    source->count = 0;
    readMore(source);
}

static bool startsGzip(const PieceSource* source) {
    return source->count >= 2 && static_cast<unsigned char>(source->bytes[0]) == 0x1f &&
           static_cast<unsigned char>(source->bytes[1]) == 0x8b;
}

bool openPieces(PieceSource* source, Source* input, int bufferSize, long firstRead) {
    if (input->handedOver) return adoptHandedOver(source, input, bufferSize);
    if (input->descriptor < 0 || (input->regular && !sourceUnchanged(*input))) return false;
    struct stat status;
    if (fstat(input->descriptor, &status) != 0) return false;
    // A gzip file is inflated from its first byte, through the one descriptor.
    if (input->regular && lseek(input->descriptor, 0, SEEK_SET) != 0) return false;
    if (!startSource(source, input->descriptor, false, status, bufferSize)) return false;
    if (input->regular) {
        source->fileSize = input->listedSize;
        source->limit = input->listedSize;
    }
    source->firstReadLimit = firstRead;
    while (source->count < 2 && !source->ended) readMore(source);
    if (startsGzip(source)) {
        // The compressed bytes decide where the text ends, not the listed size.
        source->limit = -1;
        if (input->regular) source->fileSize = static_cast<long long>(status.st_size);
        startInflating(source);
    }
    return true;
}

bool openPieces(PieceSource* source, const char* path, int bufferSize) {
    Source input;
    if (!openSource(&input, path)) return false;
    struct stat status;
    if (fstat(input.descriptor, &status) != 0 || !startSource(source, input.descriptor, true, status, bufferSize)) {
        closeSource(&input);
        return false;
    }
    // The reading owns the descriptor from here on.
    input.descriptor = -1;
    closeSource(&input);
    while (source->count < 2 && !source->ended) readMore(source);
    if (startsGzip(source)) startInflating(source);
    return true;
}

bool openPiecesOn(PieceSource* source, int descriptor, int bufferSize, long long offset, long long limit) {
    struct stat status;
    unsigned char magic[2] = {0, 0};
    bool gzip = pread(descriptor, magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || gzip || offset < 0) return false;
    if (!startSource(source, descriptor, false, status, bufferSize)) return false;
    source->offset = offset;
    source->limit = limit;
    readMore(source);
    return true;
}

bool openPiecesInflating(PieceSource* source, int descriptor, GzipInflater* inflater, int bufferSize,
                         long long offset, const char* first, long count) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        closeInflate(inflater);
        return false;
    }
    if (!startSource(source, descriptor, false, status, bufferSize)) {
        closeInflate(inflater);
        return false;
    }
    source->compressed = true;
    source->seekable = false;
    source->inflater = inflater;
    source->offset = offset;
    if (count > 0) {
        source->replay = static_cast<char*>(std::malloc(static_cast<size_t>(count)));
        if (!source->replay) {
            closePieces(source);
            return false;
        }
        std::memcpy(source->replay, first, static_cast<size_t>(count));
        source->replayCount = count;
    }
    readMore(source);
    return true;
}

bool openPiecesOver(PieceSource* source, const char* bytes, long count, int bufferSize, long long offset) {
    *source = {};
    source->descriptor = -1;
    source->buffer = takeWindow();
    if (!source->buffer) return false;
    source->replay = static_cast<char*>(std::malloc(count > 0 ? static_cast<size_t>(count) : 1));
    if (!source->replay) {
        closePieces(source);
        return false;
    }
    if (count > 0) std::memcpy(source->replay, bytes, static_cast<size_t>(count));
    source->replayCount = count;
    source->fileSize = -1;
    source->windowSize = windowBufferSize;
    source->bytes = source->buffer + readAreaStart;
    source->pieceLength = bufferSize - 1;
    source->nulSearchFrom = -1;
    source->offset = offset;
    source->limit = offset + count;  // past the bytes given, the source ends
    readMore(source);
    return true;
}

void closePieces(PieceSource* source) {
    closeInflate(source->inflater);
    releaseWindow(source->buffer, source->windowSize);
    std::free(source->recorded);
    std::free(source->replay);
    source->recorded = nullptr;
    source->replay = nullptr;
    source->recording = false;
    if (source->descriptor >= 0 && source->ownsDescriptor) close(source->descriptor);
    source->inflater = nullptr;
    source->buffer = nullptr;
    source->bytes = nullptr;
    source->count = 0;
    source->compressed = false;
    source->descriptor = -1;
}

bool pipeFellSilent(const PieceSource* source, long ms) {
    if (!source->once || source->compressed || source->ended || source->descriptor < 0 ||
        source->replayAt < source->replayCount)
        return false;
    struct pollfd waiting = {source->descriptor, POLLIN, 0};
    int ready;
    do {
        ready = poll(&waiting, 1, static_cast<int>(ms));
    } while (ready < 0 && errno == EINTR);
    return ready == 0;
}

// How rarely a byte stands in an output file, as a key to look for first:
// blanks are everywhere, digits, letters and dashes often, capitals and signs seldom.
static int keyRank(char c) {
    if (c == ' ') return 0;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') return 1;
    return 2;
}

static bool repeatsOneByte(const char* text, int textLength) {
    for (int i = 1; i < textLength; ++i) {
        if (text[i] != text[0]) return false;
    }
    return true;
}

// The first run of `run` copies of the byte in [at, at + length). Every such
// run covers one of the places run - 1, 2 run - 1, ..., so only those are
// looked at until one holds the byte.
static const char* findRun(const char* at, long length, char byte, int run) {
    for (long place = run - 1; place < length; place += run) {
        if (at[place] != byte) continue;
        long first = place;
        while (first > 0 && at[first - 1] == byte) --first;
        // Only as far as the run must reach: a megabyte of dashes is not walked
        // to its end again for every place a search restarts at inside it.
        long last = place;
        while (last + 1 < length && last - first + 1 < run && at[last + 1] == byte) ++last;
        if (last - first + 1 >= run) return at + first;
        place = last;
    }
    return nullptr;
}

// Two of a text's rarest bytes, by their places in it: what a search through
// keys looks for first.
struct TextKeys {
    int first;
    int second;
};

static TextKeys chooseKeys(const char* text, int textLength) {
    TextKeys keys = {0, 1};
    for (int i = 1; i < textLength; ++i) {
        if (keyRank(text[i]) > keyRank(text[keys.first])) keys.first = i;
    }
    keys.second = keys.first == 0 ? 1 : 0;
    for (int i = 0; i < textLength; ++i) {
        if (i != keys.first && keyRank(text[i]) >= keyRank(text[keys.second])) keys.second = i;
    }
    return keys;
}

// The first place in [at, at + length) where the text (of two characters or
// more) stands, testing sixteen places at a time for its two key bytes and
// comparing the whole text only where both stand; *searched gets the bytes it
// looked through, the rest left to another search.
static const char* findThroughKeys(const char* at, long length, const char* text, int textLength, TextKeys keys,
                                   long* searched) {
    *searched = 0;
#ifdef __SSE2__
    if (length < textLength + 16) return nullptr;
    const __m128i firstKey = _mm_set1_epi8(text[keys.first]);
    const __m128i secondKey = _mm_set1_epi8(text[keys.second]);
    long last = length - textLength;  // the last place the text may start
    long i = 0;
    for (; i + 15 <= last; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i + keys.first));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i + keys.second));
        unsigned both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firstKey), _mm_cmpeq_epi8(b, secondKey))));
        while (both) {
            long place = i + __builtin_ctz(both);
            if (std::memcmp(at + place, text, static_cast<size_t>(textLength)) == 0) return at + place;
            both &= both - 1;
        }
    }
    *searched = i;
#else
    (void)at;
    (void)length;
    (void)text;
    (void)textLength;
    (void)keys;
#endif
    return nullptr;
}

// A byte that a text holds beside its anchor: `offset` characters from the
// anchor's start, before it where negative.
struct BesideByte {
    int offset;
    char byte;
};
constexpr int maxBesideBytes = 4;  // texts whose bytes beside the anchor a search tests

// The first anchor start in [at, last] where the anchor's two key bytes stand
// with one of the bytes beside it, sixteen places at a time, the anchor then
// compared; -1 when none. The bytes it looks at must lie in the window, before
// `count` and from the first place less the farthest offset before the
// anchor. *searched gets the anchor starts it looked through.
static long findBeside(const char* bytes, long at, long last, long count, const char* anchor, int anchorLength,
                       TextKeys keys, const BesideByte* besides, int besideCount, long* searched) {
    *searched = 0;
#ifdef __SSE2__
    int reach = keys.first > keys.second ? keys.first : keys.second;
    __m128i besideKeys[maxBesideBytes];
    for (int b = 0; b < besideCount; ++b) {
        if (besides[b].offset > reach) reach = besides[b].offset;
        besideKeys[b] = _mm_set1_epi8(besides[b].byte);
    }
    const __m128i firstKey = _mm_set1_epi8(anchor[keys.first]);
    const __m128i secondKey = _mm_set1_epi8(anchor[keys.second]);
    long q = at;
    for (; q + 15 <= last && q + 15 + reach < count; q += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + q + keys.first));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + q + keys.second));
        __m128i beside = _mm_setzero_si128();
        for (int k = 0; k < besideCount; ++k) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + q + besides[k].offset));
            beside = _mm_or_si128(beside, _mm_cmpeq_epi8(c, besideKeys[k]));
        }
        unsigned lanes = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, firstKey), _mm_cmpeq_epi8(b, secondKey)), beside)));
        for (; lanes; lanes &= lanes - 1) {
            const long place = q + __builtin_ctz(lanes);
            if (std::memcmp(bytes + place, anchor, static_cast<size_t>(anchorLength)) == 0) return place;
        }
    }
    *searched = q - at;
#else
    (void)bytes;
    (void)at;
    (void)last;
    (void)count;
    (void)anchor;
    (void)anchorLength;
    (void)keys;
    (void)besides;
    (void)besideCount;
#endif
    return -1;
}

// The first place in [at, at + length) where the text stands. memmem skips
// far ahead on a long text; a short one is found faster through two of its bytes.
const char* findText(const char* at, long length, const char* text, int textLength) {
    if (textLength >= shortText && text[0] == text[textLength - 1] && repeatsOneByte(text, textLength)) {
        return findRun(at, length, text[0], textLength);
    }
    if (textLength >= 2 && textLength < shortText) {
        long searched;
        if (const char* hit = findThroughKeys(at, length, text, textLength, chooseKeys(text, textLength), &searched)) return hit;
        at += searched;
        length -= searched;
    }
    return static_cast<const char*>(memmem(at, static_cast<size_t>(length), text, static_cast<size_t>(textLength)));
}

void refillPieces(PieceSource* source, long keep) {
    long kept = source->count - keep;
    // Up to pieceHistory bytes before the kept piece stay too.
    long held = keep + source->history;
    long history = held < pieceHistory ? held : pieceHistory;
    long moved = history + kept;
    char* start = source->buffer + (moved <= readAreaStart ? readAreaStart - moved : 0);
    std::memmove(start, source->bytes + keep - history, static_cast<size_t>(moved));
    source->bytes = start + history;
    source->history = history;
    source->offset += keep;
    source->nulSearchFrom = -1;
    source->count = kept;
    source->cursor = 0;
    if (!source->ended) readMore(source);
}

// Room behind the window for more of a whole line that runs past its end:
// the line moved to the front, else the memory doubled (history kept).
// False when the line is longer than any window may grow.
static bool makeLineRoom(PieceSource* source) {
    if (windowEnd(source) < source->windowSize) return true;
    if (source->cursor > 0) {
        refillPieces(source, source->cursor);
        return true;
    }
    if (source->windowSize >= largestWindow) return false;
    const long size = source->windowSize * 2;
    char* grown = static_cast<char*>(std::aligned_alloc(4096, static_cast<size_t>(size)));
    if (!grown) return false;
    const long start = source->bytes - source->buffer - source->history;
    std::memcpy(grown + start, source->bytes - source->history, static_cast<size_t>(source->history + source->count));
    releaseWindow(source->buffer, source->windowSize);
    source->buffer = grown;
    source->bytes = grown + start + source->history;
    source->windowSize = size;
    return true;
}

// The next whole line; its bytes stay where they are while the window has room.
static bool nextLine(PieceSource* source, const char** piece, int* length) {
    const long most = source->pieceLength;
    for (;;) {
        const char* start = source->bytes + source->cursor;
        long taken = lineBytes(start, source->count - source->cursor, most, source->ended);
        if (taken == 0) {
            if (source->ended) return false;
            if (!makeLineRoom(source)) {
                source->ended = true;  // a line no window holds ends the reading, as a read error would
                return false;
            }
            if (!source->ended) readMore(source);
            continue;
        }
        *piece = start;
        *length = static_cast<int>(taken);
        source->cursor += taken;
        return true;
    }
}

bool nextPiece(PieceSource* source, const char** piece, int* length) {
    if (source->wholeLines) return nextLine(source, piece, length);
    const long most = source->pieceLength;
    for (;;) {
        const char* start = source->bytes + source->cursor;
        // A carriage return before a newline is no character of the text, so a
        // piece ending in both may hold one byte more than its characters.
        long taken = pieceBytes(start, source->count - source->cursor, most, source->ended);
        if (taken == 0) {
            if (source->ended) return false;
            refillPieces(source, source->cursor);
            continue;
        }
        *piece = start;
        *length = static_cast<int>(taken);
        source->cursor += taken;
        return true;
    }
}

int pieceTextLength(PieceSource* source, const char* piece, int length) {
    long start = piece - source->bytes;
    bool known = source->nulSearchFrom >= 0 && start >= source->nulSearchFrom &&
                 (start + length <= source->nextNul || (source->nulFound && start <= source->nextNul));
    if (!known) {
        // A span that holds a block's rows; beyond it the search begins again.
        long span = source->count - start < nulSearchSpan ? source->count - start : nulSearchSpan;
        if (span < length) span = length;
        const void* nul = std::memchr(piece, '\0', static_cast<size_t>(span));
        source->nulSearchFrom = start;
        source->nulFound = nul != nullptr;
        source->nextNul = nul ? static_cast<const char*>(nul) - source->bytes : start + span;
    }
    long text = source->nextNul - start;
    const int head = pieceHead(piece, length, source->pieceLength, source->wholeLines);
    return source->nulFound && text < head ? static_cast<int>(text) : head;
}

// Whole lines: every newline ends one, and a last line without one counts
// when nothing can lengthen it.
static long long countLines(const char* start, long length, bool complete, long* used) {
    long long lines = 0;
    long last = -1;  // the last newline
    long i = 0;
#ifdef __SSE2__
    const __m128i newline = _mm_set1_epi8('\n');
    for (; i + 16 <= length; i += 16) {
        unsigned ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i)), newline)));
        if (ends) {
            lines += __builtin_popcount(ends);
            last = i + 31 - __builtin_clz(ends);
        }
    }
#endif
    for (; i < length; ++i) {
        if (start[i] == '\n') {
            ++lines;
            last = i;
        }
    }
    long at = last + 1;
    if (complete && at < length) {
        ++lines;
        at = length;
    }
    *used = at;
    return lines;
}

long long countPieces(const char* start, long length, long most, bool complete, long* used, bool wholeLines) {
    if (wholeLines) return countLines(start, length, complete, used);
    long long pieces = 0;
    long at = 0;  // where the next piece starts
    for (;;) {
#ifdef __SSE2__
        // Sixty-four bytes at a time: where the first newline of a stretch is
        // less than a piece's length after the piece's start, every newline
        // in it ends one piece, as no two of them stand a piece's length
        // apart. A longer line is cut below.
        const __m128i newline = _mm_set1_epi8('\n');
        for (long block = at; most >= 64 && block + 64 <= length; block += 64) {
            unsigned long long ends = 0;
            for (int part = 0; part < 4; ++part) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + block + 16 * part));
                ends |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))))
                        << (16 * part);
            }
            if (!ends) {
                if (block + 64 - at > most) break;
                continue;
            }
            if (block + __builtin_ctzll(ends) - at >= most) break;
            pieces += __builtin_popcountll(ends);
            at = block + 64 - __builtin_clzll(ends);
        }
#endif
        if (at >= length) break;
        long taken = pieceBytes(start + at, length - at, most, complete);
        if (taken == 0) break;
        ++pieces;
        at += taken;
    }
    *used = at;
    return pieces;
}

long pieceStartAt(const PieceSource* source, long base, long position) {
    const char* bytes = source->bytes;
    const void* newline = memrchr(bytes + base, '\n', static_cast<size_t>(position - base));
    long lineStart = newline ? static_cast<const char*>(newline) - bytes + 1 : base;
    if (source->wholeLines) return lineStart;
    return lineStart + (position - lineStart) / source->pieceLength * source->pieceLength;
}

bool searchPassesLine(const PieceSource* source, long from) {
    if (!source->wholeLines || from <= source->cursor) return false;
    return from - pieceStartAt(source, source->cursor, from) > source->pieceLength;
}

void passLongLine(PieceSource* source) {
    for (;;) {
        const char* newline = static_cast<const char*>(
            std::memchr(source->bytes + source->cursor, '\n', static_cast<size_t>(source->count - source->cursor)));
        if (newline) {
            source->cursor = newline - source->bytes + 1;
            return;
        }
        if (source->ended) {
            source->cursor = source->count;
            return;
        }
        refillPieces(source, source->count);
    }
}

// The bytes beside the anchor that the texts hold, one of each text, the
// rarest; their count, or 0 when a text holds no more than the anchor or the
// texts are too many. *reach gets the farthest offset before the anchor.
static int besideBytes(int anchorLength, const SearchText* texts, int textCount, BesideByte* besides, long* reach) {
    int count = 0;
    *reach = 0;
    if (textCount > maxBesideBytes) return 0;
    for (int i = 0; i < textCount; ++i) {
        const SearchText& t = texts[i];
        int key = -1;
        for (int k = 0; k < t.length; ++k) {
            if (k >= t.anchorOffset && k < t.anchorOffset + anchorLength) continue;
            if (key < 0 || keyRank(t.text[k]) > keyRank(t.text[key])) key = k;
        }
        if (key < 0) return 0;
        const BesideByte beside = {key - t.anchorOffset, t.text[key]};
        bool known = false;
        for (int b = 0; b < count; ++b) known = known || (besides[b].offset == beside.offset && besides[b].byte == beside.byte);
        if (!known) besides[count++] = beside;
        if (-beside.offset > *reach) *reach = -beside.offset;
    }
    return count;
}

long findPieceText(const PieceSource* source, long from, const char* anchor, int anchorLength,
                   const SearchText* texts, int textCount) {
    const char* bytes = source->bytes;
    long count = source->count;
    long base = from;
    long at = from;
    // After an anchor that stands in no text, the next stretch is searched
    // through two of the anchor's bytes and, where every text holds more than
    // the anchor, one byte of each beside it; or for a run of one byte with a
    // skip table made once here: a search call per anchor costs more than the
    // search itself where every line holds one.
    const bool run = anchorLength < 2 || repeatsOneByte(anchor, anchorLength);
    TextKeys keys = {0, 0};
    BesideByte besides[maxBesideBytes];
    int besideCount = 0;
    long besideReach = 0;  // characters before the anchor the bytes beside it lie at, at most
    bool keysMade = false;
    unsigned char skip[256];
    bool skipMade = false;
    long localEnd = -1;  // the stretch searched so ends here; -1 while memmem searches
    while (at + anchorLength <= count) {
        const char* hit;
        if (localEnd < 0) {
            hit = findText(bytes + at, count - at, anchor, anchorLength);
        } else if (!run) {
            const long end = localEnd < count ? localEnd : count;
            if (!keysMade) {
                keys = chooseKeys(anchor, anchorLength);
                besideCount = besideBytes(anchorLength, texts, textCount, besides, &besideReach);
                keysMade = true;
            }
            long searched;
            hit = nullptr;
            if (besideCount > 0 && at - besideReach >= from) {
                long place = findBeside(bytes, at, end - anchorLength, count, anchor, anchorLength, keys, besides, besideCount,
                                        &searched);
                if (place >= 0) hit = bytes + place;
            } else {
                hit = findThroughKeys(bytes + at, end - at, anchor, anchorLength, keys, &searched);
            }
            if (!hit && end - at - searched >= anchorLength) {
                hit = static_cast<const char*>(memmem(bytes + at + searched, static_cast<size_t>(end - at - searched), anchor,
                                                      static_cast<size_t>(anchorLength)));
            }
            if (!hit) {
                // None near: the rest by memmem again.
                at = end - anchorLength + 1 > at ? end - anchorLength + 1 : at;
                localEnd = -1;
                if (end >= count) return -1;
                continue;
            }
        } else {
            if (!skipMade) {
                std::memset(skip, static_cast<unsigned char>(anchorLength), sizeof skip);
                for (int i = 0; i + 1 < anchorLength; ++i) skip[static_cast<unsigned char>(anchor[i])] = static_cast<unsigned char>(anchorLength - 1 - i);
                skipMade = true;
            }
            hit = nullptr;
            const char last = anchor[anchorLength - 1];
            const long end = localEnd < count ? localEnd : count;
            for (long p = at; p + anchorLength <= end;) {
                const char c = bytes[p + anchorLength - 1];
                if (c == last && std::memcmp(bytes + p, anchor, static_cast<size_t>(anchorLength - 1)) == 0) {
                    hit = bytes + p;
                    break;
                }
                p += skip[static_cast<unsigned char>(c)];
            }
            if (!hit) {
                // None near: the rest by memmem again.
                at = end - anchorLength + 1 > at ? end - anchorLength + 1 : at;
                localEnd = -1;
                if (end >= count) return -1;
                continue;
            }
        }
        if (!hit) return -1;
        long position = hit - bytes;
        // The texts first: where none stands, the piece's start is not needed.
        long pieceStart = -1;
        for (int i = 0; i < textCount; ++i) {
            const SearchText& t = texts[i];
            long textStart = position - t.anchorOffset;
            if (textStart < from || textStart + t.length > count || bytes[textStart] != t.text[0]) continue;
            if (std::memcmp(bytes + textStart, t.text, static_cast<size_t>(t.length)) != 0) continue;
            if (pieceStart < 0) {
                pieceStart = pieceStartAt(source, base, position);
                base = pieceStart;
            }
            // A text counts only inside one piece, before any NUL byte in it.
            if (textStart < pieceStart) continue;
            if (textStart + t.length > pieceStart + source->pieceLength) continue;
            if (std::memchr(bytes + pieceStart, '\0', static_cast<size_t>(textStart - pieceStart))) continue;
            return pieceStart;
        }
        at = position + 1;
        if (anchorLength < 256 && anchorLength >= shortText) localEnd = at + localStretch;
    }
    return -1;
}

bool seekPieceText(PieceSource* source, const char* anchor, int anchorLength, const SearchText* texts,
                   int textCount) {
    int longest = anchorLength;
    for (int i = 0; i < textCount; ++i) {
        if (texts[i].length > longest) longest = texts[i].length;
    }
    for (;;) {
        long found = findPieceText(source, source->cursor, anchor, anchorLength, texts, textCount);
        if (found >= 0) {
            source->cursor = found;
            return true;
        }
        if (source->ended) {
            source->cursor = source->count;
            return false;
        }
        // Keep the piece that a text cut by the window's end would start in.
        long from = source->count - longest;
        if (searchPassesLine(source, from)) {
            source->cursor = from;
            passLongLine(source);
            continue;
        }
        long keep = from > source->cursor ? pieceStartAt(source, source->cursor, from) : source->cursor;
        refillPieces(source, keep);
    }
}
