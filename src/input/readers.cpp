// Coordinate readers: the last coordinate block of a file into the atom table.
#include "input/readers.h"

#include <climits>
#include <cstdio>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "input/filetype.h"
#include "input/markers.h"
#include "input/pieces.h"
#include "model/molecule.h"

int droppedAtomCount = 0;

constexpr int maxHeaderTexts = 4;
constexpr int yrmaBuffer = 200;      // bytes of the read buffer
constexpr int gaussianBuffer = 80;   // bytes
constexpr int gamessBuffer = 100;    // bytes
constexpr int prirodaBuffer = 80;    // bytes
constexpr int yrmaSkipped = 3;       // pieces after the header: three lines of headings
constexpr int gaussianSkipped = 2;   // pieces after the header: column line, dashed rule
constexpr int yrmaDashes = 35;       // a run this long ends a YRMA block
constexpr int gaussianDashes = 69;   // a run this long ends a Gaussian block

// How one kind's blocks are found and where they end.
struct BlockRules {
    int bufferSize;                        // bytes of the read buffer
    const char* anchor;                    // held by every header text
    SearchText headers[maxHeaderTexts];    // in order of precedence within one piece
    int skippedPieces[maxHeaderTexts];     // per header text
    int headerCount;
    bool (*endsBlock)(const char* text, int length);  // a row's text, no NUL in it
};

// The rows of the last block met, kept as the texts of their pieces until the file ends.
static char savedRowBytes[maxAtoms * longestPieceBuffer];
static int savedRowStart[maxAtoms + 1];  // piece i is [savedRowStart[i], savedRowStart[i + 1])
static int savedRowCount = 0;            // rows kept, at most maxAtoms
static int blockRowCount = 0;            // rows of the block, kept or not
static int blockHeader = -1;             // header text that opened it; -1 while none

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

// Finds every block of the kind; every header empties the table, so the last
// block in the file is the one kept, and only its rows are converted once the
// file ends. Headers are found by a fast search over the window, each block's
// extent by its own tests. False when the file cannot be opened.
static bool scanBlocks(const char* path, const BlockRules& rules) {
    PieceSource source;
    if (!openPieces(&source, path, rules.bufferSize)) return false;
    blockHeader = -1;
    int anchorLength = static_cast<int>(std::strlen(rules.anchor));
    const char* piece;
    int length;
    while (seekPieceText(&source, rules.anchor, anchorLength, rules.headers, rules.headerCount)) {
        if (!nextPiece(&source, &piece, &length)) break;
        int textLength = pieceTextLength(&source, piece, length);
        int header = 0;
        while (header + 1 < rules.headerCount &&
               !memmem(piece, static_cast<size_t>(textLength), rules.headers[header].text,
                       static_cast<size_t>(rules.headers[header].length))) {
            ++header;
        }
        blockHeader = header;
        savedRowCount = 0;
        blockRowCount = 0;
        savedRowStart[0] = 0;
        bool ended = false;
        for (int i = 0; i < rules.skippedPieces[header] && !ended; ++i) {
            ended = !nextPiece(&source, &piece, &length);
        }
        // Rows up to the piece that ends the block; the end of the file ends it too.
        while (!ended) {
            if (!nextRow(&source, &piece, &length, &textLength)) {
                ended = true;
                break;
            }
            if (rules.endsBlock(piece, textLength)) break;
            if (savedRowCount < maxAtoms) {
                // Kept as its characters: a carriage return before the newline is none.
                char* into = savedRowBytes + savedRowStart[savedRowCount];
                int kept = textLength;
                if (kept == length && kept >= 2 && piece[kept - 2] == '\r' && piece[kept - 1] == '\n') --kept;
                std::memcpy(into, piece, static_cast<size_t>(kept));
                if (kept < textLength) into[kept - 1] = '\n';
                savedRowStart[savedRowCount + 1] = savedRowStart[savedRowCount] + kept;
                ++savedRowCount;
            }
            ++blockRowCount;
        }
        if (ended) break;
    }
    closePieces(&source);
    return true;
}

// Saved row i as a C string in `row`, which holds longestPieceBuffer bytes.
static void savedRow(int i, char* row) {
    int length = savedRowStart[i + 1] - savedRowStart[i];
    std::memcpy(row, savedRowBytes + savedRowStart[i], static_cast<size_t>(length));
    row[length] = '\0';
}

static void keepBlockCounts() {
    molecule.atomCount = savedRowCount;
    droppedAtomCount = blockRowCount - savedRowCount;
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

// The charge as the row format reads it, 0.0 when it does not convert.
static double gamessCharge(const char* text, int length) {
    char row[longestPieceBuffer];
    char name[longestPieceBuffer];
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

void readYrmaCoordinates(const char* path) {
    BlockRules rules = {};
    rules.bufferSize = yrmaBuffer;
    rules.anchor = yrmaHeaderAnchor;
    for (int i = 0; i < yrmaHeaderCount; ++i) addHeader(&rules, yrmaHeaders[i] + yrmaHeaderPrefix, yrmaSkipped);
    rules.endsBlock = endsYrmaBlock;
    if (!scanBlocks(path, rules) || blockHeader < 0) return;
    for (int i = 0; i < savedRowCount; ++i) {
        char row[longestPieceBuffer];
        char name[longestPieceBuffer];
        savedRow(i, row);
        long serial, number = -1;
        double unused = 0.0;
        Atom& atom = molecule.atoms[i];
        atom = {-1, 0.0, 0.0, 0.0};
        std::sscanf(row, "  %ld  %s  %ld  %lf  %lf  %lf  %lf \n", &serial, name, &number, &unused, &atom.x,
                    &atom.y, &atom.z);
        atom.atomicNumber = atomicNumberOf(number);
    }
    keepBlockCounts();
}

void readGaussianCoordinates(const char* path) {
    BlockRules rules = {};
    rules.bufferSize = gaussianBuffer;
    rules.anchor = gaussianHeaderAnchor;
    for (int i = 0; i < gaussianLayoutCount; ++i) addHeader(&rules, gaussianLayouts[i].header, gaussianSkipped);
    rules.endsBlock = endsGaussianBlock;
    if (!scanBlocks(path, rules) || blockHeader < 0) return;
    for (int i = 0; i < savedRowCount; ++i) {
        char row[longestPieceBuffer];
        savedRow(i, row);
        long centre, number = -1, type;
        Atom& atom = molecule.atoms[i];
        atom = {-1, 0.0, 0.0, 0.0};
        std::sscanf(row, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &atom.x, &atom.y, &atom.z);
        atom.atomicNumber = atomicNumberOf(number);
    }
    keepBlockCounts();
}

void readGamessCoordinates(const char* path) {
    BlockRules rules = {};
    rules.bufferSize = gamessBuffer;
    rules.anchor = gamessHeaderAnchor;
    for (int i = 0; i < gamessUnitCount; ++i) addHeader(&rules, gamessUnits[i].header, gamessUnits[i].skippedPieces);
    rules.endsBlock = endsGamessBlock;
    if (!scanBlocks(path, rules) || blockHeader < 0) return;
    double scale = gamessUnits[blockHeader].scale;
    for (int i = 0; i < savedRowCount; ++i) {
        char row[longestPieceBuffer];
        char name[longestPieceBuffer];
        savedRow(i, row);
        double charge = 0.0, x = 0.0, y = 0.0, z = 0.0;
        std::sscanf(row, "  %s  %lf  %lf  %lf  %lf \n", name, &charge, &x, &y, &z);
        molecule.atoms[i] = {chargeNumber(charge), x * scale, y * scale, z * scale};
    }
    keepBlockCounts();
}

void readPrirodaCoordinates(const char* path) {
    BlockRules rules = {};
    rules.bufferSize = prirodaBuffer;
    rules.anchor = prirodaHeader;
    addHeader(&rules, prirodaHeader, 0);
    rules.endsBlock = endsPrirodaBlock;
    if (!scanBlocks(path, rules) || blockHeader < 0) return;
    for (int i = 0; i < savedRowCount; ++i) {
        char row[longestPieceBuffer];
        savedRow(i, row);
        long number = 0;
        Atom& atom = molecule.atoms[i];
        atom = {0, 0.0, 0.0, 0.0};
        std::sscanf(row, "  %ld  %lf  %lf  %lf \n", &number, &atom.x, &atom.y, &atom.z);
        atom.atomicNumber = atomicNumberOf(number);
    }
    keepBlockCounts();
}
