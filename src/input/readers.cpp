// Coordinate readers: the last coordinate block of a file into the atom table.
#include "input/readers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "input/filetype.h"
#include "input/markers.h"
#include "input/pieces.h"
#include "model/molecule.h"

long long droppedAtomCount = 0;

constexpr int maxHeaderTexts = 4;
static_assert(yrmaHeaderCount <= maxHeaderTexts && gaussianLayoutCount <= maxHeaderTexts &&
                  gamessUnitCount <= maxHeaderTexts,
              "every header text of a kind fits its reader's rules");
constexpr int yrmaBuffer = 200;      // bytes of the read buffer
constexpr int gaussianBuffer = 80;   // bytes
constexpr int gamessBuffer = 100;    // bytes
constexpr int prirodaBuffer = 80;    // bytes
constexpr int yrmaSkipped = 3;       // pieces after the header: three lines of headings
constexpr int gaussianSkipped = 2;   // pieces after the header: column line, dashed rule
constexpr int yrmaDashes = 35;       // a run this long ends a YRMA block
constexpr int gaussianDashes = 69;   // a run this long ends a Gaussian block
const char yrmaRule[] = "-----------------------------------";
const char gaussianRule[] = "---------------------------------------------------------------------";
static_assert(sizeof yrmaRule == yrmaDashes + 1 && sizeof gaussianRule == gaussianDashes + 1, "dashed rules");

// How one kind's blocks are found and where they end.
struct BlockRules {
    int bufferSize;                        // bytes of the read buffer
    const char* anchor;                    // held by every header text
    SearchText headers[maxHeaderTexts];    // in order of precedence within one piece
    int skippedPieces[maxHeaderTexts];     // per header text
    int headerCount;
    bool (*endsBlock)(const char* text, int length);  // a row's text, no NUL in it
    // The start of the piece that ends a block whose rows begin at `from`, found
    // by one search over the window; -1 when the window does not show it. nullptr
    // when every row must be tested.
    long (*findEnd)(const PieceSource* source, long from);
};

// The rows of the last block met, kept as the bytes of their pieces until the
// file ends. The buffer grows with the rows it must hold, at most the table's
// rows: at most maxSavedBytes, whatever the file holds.
constexpr long maxSavedBytes = static_cast<long>(maxAtoms) * longestPieceBuffer;
static char* savedBytes = nullptr;
static long savedCapacity = 0;     // bytes
static long savedByteCount = 0;    // bytes
static long long blockRowCount = 0;  // rows of the block; -1: all are among the saved bytes, not yet counted
static int blockHeader = -1;     // header text that opened it; -1 while none
// A block taken whole stays in the window until the window moves on; only
// then, or at the end of the file, are its rows copied.
static long pendingRowStart = -1;  // window index of its first row; -1 when none waits
static long pendingRowEnd = -1;    // window index of the piece that ends it

// Copies `count` bytes to the saved rows from `at` on, bounded by maxSavedBytes
// where the copy is made; a buffer that cannot grow keeps what it holds.
static void saveRowBytes(long at, const char* from, long count) {
    if (at < 0 || count < 0 || at > maxSavedBytes) return;
    if (count > maxSavedBytes - at) count = maxSavedBytes - at;
    if (at + count > savedCapacity) {
        long capacity = savedCapacity > 0 ? savedCapacity : 1L << 16;
        while (capacity < at + count) capacity *= 2;
        if (capacity > maxSavedBytes) capacity = maxSavedBytes;
        char* grown = static_cast<char*>(std::realloc(savedBytes, static_cast<size_t>(capacity)));
        if (!grown) return;
        savedBytes = grown;
        savedCapacity = capacity;
    }
    std::memcpy(savedBytes + at, from, static_cast<size_t>(count));
    savedByteCount = at + count;
}

static void keepPendingRows(const PieceSource* source) {
    if (pendingRowStart < 0) return;
    savedByteCount = 0;
    saveRowBytes(0, source->bytes + pendingRowStart, pendingRowEnd - pendingRowStart);
    pendingRowStart = -1;
}

static bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first place from `at` on that is no blank.
static int skipBlanks(const char* text, int at, int length) {
#ifdef __SSE2__
    // The runs of spaces between columns, sixteen bytes at a time.
    const __m128i space = _mm_set1_epi8(' ');
    while (at + 16 <= length) {
        unsigned spaces = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), space)));
        if (spaces != 0xFFFFu) {
            at += __builtin_ctz(~spaces);
            break;
        }
        at += 16;
    }
#endif
    while (at < length && isBlank(text[at])) ++at;
    return at;
}

static void addHeader(BlockRules* rules, const char* text, int skipped) {
    SearchText& t = rules->headers[rules->headerCount];
    t.text = text;
    t.length = static_cast<int>(std::strlen(text));
    t.anchorOffset = static_cast<int>(std::strstr(text, rules->anchor) - text);
    rules->skippedPieces[rules->headerCount] = skipped;
    ++rules->headerCount;
}

// Counts the rows of a block from the cursor up to the piece that ends it,
// which is read; false when the file ends first. No row is looked at but
// for where its piece ends.
static bool countRowsToEnd(PieceSource* source, const BlockRules& rules, long long* rows) {
    const char* piece;
    int length;
    for (;;) {
        long end = rules.findEnd(source, source->cursor);
        long upTo = end >= 0 ? end : source->count;
        long used = 0;
        *rows += countPieces(source->bytes + source->cursor, upTo - source->cursor, source->pieceLength,
                             end >= 0 || source->ended, &used);
        source->cursor += used;
        if (end >= 0) return nextPiece(source, &piece, &length);
        if (source->ended) return false;
        refillPieces(source, source->cursor);
    }
}

// Finds every block of the kind; every header empties the table, so the last
// block in the file is the one kept, and only its rows are converted once the
// file ends. Headers are found by a fast search over the window, each block's
// end by one search where the kind allows it, else by testing every row.
// False when the file cannot be opened.
static bool scanBlocks(const char* path, const BlockRules& rules) {
    PieceSource source;
    if (!openPieces(&source, path, rules.bufferSize)) return false;
    blockHeader = -1;
    pendingRowStart = -1;
    int anchorLength = static_cast<int>(std::strlen(rules.anchor));
    const char* piece;
    int length;
    int textLength;
    while (seekPieceText(&source, rules.anchor, anchorLength, rules.headers, rules.headerCount, keepPendingRows)) {
        pendingRowStart = -1;
        if (!nextPiece(&source, &piece, &length)) break;
        const void* nul = std::memchr(piece, '\0', static_cast<size_t>(length));
        textLength = nul ? static_cast<int>(static_cast<const char*>(nul) - piece) : length;
        int header = 0;
        while (header + 1 < rules.headerCount &&
               !memmem(piece, static_cast<size_t>(textLength), rules.headers[header].text,
                       static_cast<size_t>(rules.headers[header].length))) {
            ++header;
        }
        blockHeader = header;
        savedByteCount = 0;
        blockRowCount = 0;
        bool ended = false;
        for (int i = 0; i < rules.skippedPieces[header] && !ended; ++i) {
            ended = !nextPiece(&source, &piece, &length);
        }
        if (ended) break;
        // The whole block at once, when its end is in the window and its rows fit.
        long end = rules.findEnd ? rules.findEnd(&source, source.cursor) : -1;
        if (end >= 0 && end - source.cursor <= maxSavedBytes) {
            pendingRowStart = source.cursor;
            pendingRowEnd = end;
            blockRowCount = -1;
            // Reading the ending piece moves the window on when it runs past the window's end.
            long left = source.count - end;
            if (left <= source.pieceLength + 1 && !source.ended &&
                !std::memchr(source.bytes + end, '\n', static_cast<size_t>(left))) {
                keepPendingRows(&source);
            }
            source.cursor = end;
            if (!nextPiece(&source, &piece, &length)) break;
            continue;
        }
        // Row by row up to the piece that ends the block; the end of the file ends
        // it too. The rows stay in the window, and wait there like a whole block,
        // unless the window may move on first: then they are copied as they come.
        long rowStart = source.cursor;
        long rowsEnd = -1;  // window index after the last row the table can hold
        bool copying = false;
        for (;;) {
            if (!copying && !source.ended && source.count - source.cursor <= source.pieceLength + 1) {
                long upTo = rowsEnd >= 0 ? rowsEnd : source.cursor;
                savedByteCount = 0;
                saveRowBytes(0, source.bytes + rowStart, upTo - rowStart);
                copying = true;
            }
            if (blockRowCount >= maxAtoms && rules.findEnd) {
                // The table is full: the rest of the block is only counted, up
                // to its end, at the speed of a newline search.
                if (!copying) {
                    savedByteCount = 0;
                    saveRowBytes(0, source.bytes + rowStart, rowsEnd - rowStart);
                    copying = true;
                }
                ended = !countRowsToEnd(&source, rules, &blockRowCount);
                break;
            }
            long pieceStart = source.cursor;
            if (!nextRow(&source, &piece, &length, &textLength)) {
                ended = true;
                break;
            }
            if (rules.endsBlock(piece, textLength)) {
                // Without copying the window has not moved, so pieceStart still holds.
                if (!copying && rowsEnd < 0) rowsEnd = pieceStart;
                break;
            }
            if (copying && blockRowCount < maxAtoms) saveRowBytes(savedByteCount, piece, length);
            ++blockRowCount;
            if (!copying && blockRowCount == maxAtoms) rowsEnd = source.cursor;
        }
        if (!copying) {
            pendingRowStart = rowStart;
            pendingRowEnd = rowsEnd >= 0 ? rowsEnd : source.cursor;
        }
        if (ended) break;
    }
    keepPendingRows(&source);
    closePieces(&source);
    return true;
}

// The next saved row from *at, cut as the block's pieces were cut, into `row`
// (longestPieceBuffer bytes) as a C string of its characters: up to its first
// NUL byte, and a carriage return before the newline dropped.
static void cutSavedRow(long* at, int pieceLength, char* row) {
    const char* start = savedBytes + *at;
    const long taken = pieceBytes(start, savedByteCount - *at, pieceLength, true);
    *at += taken;
    const char* nul = static_cast<const char*>(std::memchr(start, '\0', static_cast<size_t>(taken)));
    long kept = nul ? nul - start : taken;
    bool crlf = !nul && kept >= 2 && start[kept - 2] == '\r' && start[kept - 1] == '\n';
    if (crlf) --kept;
    if (kept > longestPieceBuffer - 1) kept = longestPieceBuffer - 1;  // a piece's characters always fit
    std::memcpy(row, start, static_cast<size_t>(kept));
    if (crlf) row[kept - 1] = '\n';
    row[kept] = '\0';
}

// Converts the saved rows of the last block into the table, the first
// maxAtoms of them, and counts the rest as dropped.
static void keepSavedRows(int pieceLength, double scale, void (*convert)(const char* row, double scale, Atom* atom)) {
    long long rows = 0;
    for (long at = 0; at < savedByteCount; ++rows) at += pieceBytes(savedBytes + at, savedByteCount - at, pieceLength, true);
    setAtomCount(rows < maxAtoms ? static_cast<int>(rows) : maxAtoms);
    long at = 0;
    for (int i = 0; i < molecule.atomCount; ++i) {
        char row[longestPieceBuffer];
        cutSavedRow(&at, pieceLength, row);
        convert(row, scale, &molecule.atoms[i]);
    }
    droppedAtomCount = (blockRowCount < 0 ? rows : blockRowCount) - molecule.atomCount;
}

// The start of the first piece from `from` on whose text holds the run, as
// the end-of-block tests of YRMA and Gaussian ask.
static long findRun(const PieceSource* source, long from, const char* run, int runLength) {
    SearchText text = {run, runLength, 0};
    return findPieceText(source, from, run, runLength, &text, 1);
}

// Whether the text holds a run of at least `run` dashes. Every run that long
// covers one of the places run - 1, 2 run - 1, ..., so only those are looked at.
static bool holdsDashes(const char* text, int length, int run) {
    for (int at = run - 1; at < length; at += run) {
        if (text[at] != '-') continue;
        int first = at;
        while (first > 0 && text[first - 1] == '-') --first;
        int last = at;
        while (last + 1 < length && text[last + 1] == '-') ++last;
        if (last - first + 1 >= run) return true;
        at = last;
    }
    return false;
}

static bool endsYrmaBlock(const char* text, int length) { return holdsDashes(text, length, yrmaDashes); }
static bool endsGaussianBlock(const char* text, int length) { return holdsDashes(text, length, gaussianDashes); }
static bool endsPrirodaBlock(const char* text, int length) { return length >= 2 && text[1] == '#'; }

static long findYrmaEnd(const PieceSource* source, long from) { return findRun(source, from, yrmaRule, yrmaDashes); }
static long findGaussianEnd(const PieceSource* source, long from) {
    return findRun(source, from, gaussianRule, gaussianDashes);
}

// The first piece whose second character is '#': a '#' one place after a
// piece start that is no NUL byte.
static long findPrirodaEnd(const PieceSource* source, long from) {
    const char* bytes = source->bytes;
    long base = from;
    for (long at = from; at < source->count;) {
        const char* hash = static_cast<const char*>(std::memchr(bytes + at, '#', static_cast<size_t>(source->count - at)));
        if (!hash) return -1;
        long position = hash - bytes;
        long pieceStart = pieceStartAt(source, base, position);
        base = pieceStart;
        if (position == pieceStart + 1 && bytes[pieceStart] != '\0') return pieceStart;
        at = position + 1;
    }
    return -1;
}

// The charge as the row format reads it, 0.0 when it does not convert.
static double gamessCharge(const char* text, int length) {
    char row[longestPieceBuffer];
    char name[longestPieceBuffer];  // a word of the row: never longer than the row
    if (length > longestPieceBuffer - 1) length = longestPieceBuffer - 1;
    std::memcpy(row, text, static_cast<size_t>(length));
    row[length] = '\0';
    double charge = 0.0;
    if (std::sscanf(row, "  %s  %lf", name, &charge) < 2) return 0.0;
    return charge;
}

// An empty piece, or a charge of 0.0, ends a GAMESS block. A charge written as
// plain digits settles the test at once; anything else goes through the row format.
static bool endsGamessBlock(const char* text, int length) {
    if (length == 0) return true;
    int at = skipBlanks(text, 0, length);
    while (at < length && !isBlank(text[at])) ++at;
    at = skipBlanks(text, at, length);
    int start = at;
    if (at < length && (text[at] == '-' || text[at] == '+')) ++at;
    int digits = 0;
    bool nonzero = false;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        nonzero = nonzero || text[at] != '0';
        ++digits;
        ++at;
    }
    if (at < length && text[at] == '.') {
        ++at;
        while (at < length && text[at] >= '0' && text[at] <= '9') {
            nonzero = nonzero || text[at] != '0';
            ++digits;
            ++at;
        }
    }
    if (digits > 0 && (at == length || isBlank(text[at]))) return !nonzero;
    if (start == length) return true;
    return gamessCharge(text, length) == 0.0;
}

// The charge truncated toward zero (5.9 gives 5). One beyond the range of an
// int gives the nearest end of it, and one that is not a number gives 0: a
// conversion to int would be undefined there, and could wrap into an element.
static int chargeNumber(double charge) {
    if (charge != charge) return 0;
    if (charge >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (charge <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(charge);
}

// An atomic number read as a long, so that a number beyond an int is never
// wrapped into a real element: it gives the nearest end of the int range.
static int atomicNumberOf(long number) {
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

void readCoordinates(const char* path) {
    switch (currentFileType) {
    case fileTypeYrma: readYrmaCoordinates(path); break;
    case fileTypeGaussian: readGaussianCoordinates(path); break;
    case fileTypeGamess: readGamessCoordinates(path); break;
    case fileTypePriroda: readPrirodaCoordinates(path); break;
    default: break;
    }
}

static void convertYrmaRow(const char* row, double, Atom* atom) {
    char name[longestPieceBuffer];
    long serial, number = -1;
    double unused = 0.0;
    *atom = {-1, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %s  %ld  %lf  %lf  %lf  %lf \n", &serial, name, &number, &unused, &atom->x, &atom->y,
                &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

static void convertGaussianRow(const char* row, double, Atom* atom) {
    long centre, number = -1, type;
    *atom = {-1, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &atom->x, &atom->y, &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

static void convertGamessRow(const char* row, double scale, Atom* atom) {
    char name[longestPieceBuffer];
    double charge = 0.0, x = 0.0, y = 0.0, z = 0.0;
    std::sscanf(row, "  %s  %lf  %lf  %lf  %lf \n", name, &charge, &x, &y, &z);
    *atom = {chargeNumber(charge), x * scale, y * scale, z * scale};
}

static void convertPrirodaRow(const char* row, double, Atom* atom) {
    long number = 0;
    *atom = {0, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %lf  %lf  %lf \n", &number, &atom->x, &atom->y, &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

void readYrmaCoordinates(const char* path) {
    BlockRules rules = {};
    rules.bufferSize = yrmaBuffer;
    rules.anchor = yrmaHeaderAnchor;
    for (int i = 0; i < yrmaHeaderCount; ++i) addHeader(&rules, yrmaHeaders[i] + yrmaHeaderPrefix, yrmaSkipped);
    rules.endsBlock = endsYrmaBlock;
    rules.findEnd = findYrmaEnd;
    if (!scanBlocks(path, rules) || blockHeader < 0) return;
    keepSavedRows(yrmaBuffer - 1, 1.0, convertYrmaRow);
}

void readGaussianCoordinates(const char* path) {
    BlockRules rules = {};
    rules.bufferSize = gaussianBuffer;
    rules.anchor = gaussianHeaderAnchor;
    for (int i = 0; i < gaussianLayoutCount; ++i) addHeader(&rules, gaussianLayouts[i].header, gaussianSkipped);
    rules.endsBlock = endsGaussianBlock;
    rules.findEnd = findGaussianEnd;
    if (!scanBlocks(path, rules) || blockHeader < 0) return;
    keepSavedRows(gaussianBuffer - 1, 1.0, convertGaussianRow);
}

void readGamessCoordinates(const char* path) {
    BlockRules rules = {};
    rules.bufferSize = gamessBuffer;
    rules.anchor = gamessHeaderAnchor;
    for (int i = 0; i < gamessUnitCount; ++i) addHeader(&rules, gamessUnits[i].header, gamessUnits[i].skippedPieces);
    rules.endsBlock = endsGamessBlock;
    if (!scanBlocks(path, rules) || blockHeader < 0) return;
    keepSavedRows(gamessBuffer - 1, gamessUnits[blockHeader].scale, convertGamessRow);
}

void readPrirodaCoordinates(const char* path) {
    BlockRules rules = {};
    rules.bufferSize = prirodaBuffer;
    rules.anchor = prirodaHeader;
    addHeader(&rules, prirodaHeader, 0);
    rules.endsBlock = endsPrirodaBlock;
    rules.findEnd = findPrirodaEnd;
    if (!scanBlocks(path, rules) || blockHeader < 0) return;
    keepSavedRows(prirodaBuffer - 1, 1.0, convertPrirodaRow);
}
