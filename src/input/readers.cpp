// Coordinate readers: the block to show of a file into the atom table.
#include "input/readers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "input/energies.h"
#include "input/fileread.h"
#include "input/filetype.h"
#include "input/kinds.h"
#include "input/markers.h"
#include "input/pieces.h"
#include "input/programs.h"
#include "input/xyz.h"
#include "model/molecule.h"

long long droppedAtomCount = 0;

static_assert(yrmaHeaderCount <= maxHeaderTexts && gaussianLayoutCount <= maxHeaderTexts &&
                  gamessUnitCount <= maxHeaderTexts,
              "every header text of a kind fits its reader's rules");
constexpr int yrmaBuffer = 200;      // bytes of the read buffer
constexpr int gaussianBuffer = 80;   // bytes
constexpr int gamessBuffer = 100;    // bytes
constexpr int prirodaBuffer = 80;    // bytes
constexpr int orcaBuffer = 256;      // bytes: ORCA 3.0.1 prints rows of 113 characters
constexpr int programBuffer = 256;   // bytes, for every kind of today's programs
constexpr int yrmaSkipped = 3;       // pieces after the header: three lines of headings
constexpr int gaussianSkipped = 2;   // pieces after the header: column line, dashed rule
constexpr int yrmaDashes = 35;       // a run this long ends a YRMA block
constexpr int gaussianDashes = 69;   // a run this long ends a Gaussian block
constexpr int oldGaussianDashes = 58;  // and one of Gaussian 92 and 94
static_assert(oldGaussianDashes <= gaussianDashes, "a later table's rule ends an old one too");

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
// Gaussian 92 and 94 rule their tables with 58 dashes; every run that ends a later table holds them.
static bool endsOldGaussianBlock(const char* text, int length) { return holdsDashes(text, length, oldGaussianDashes); }
static bool endsPrirodaBlock(const char* text, int length) { return length >= 2 && text[1] == '#'; }

// Whether the text holds the fields the pattern names, each plain and
// followed by a blank or the text's end: I a whole number (a sign, digits),
// N a plain decimal (a sign, digits with at most one point), W any word.
// Text after the last field is not looked at. True settles that every field
// of the kind's row format converts; false leaves it to the scanner.
static bool plainFieldsOneByOne(const char* text, int length, const char* pattern) {
    int at = 0;
    for (const char* field = pattern; *field; ++field) {
        at = skipBlanks(text, at, length);
        const int start = at;
        if (*field == 'W') {
            while (at < length && !isBlank(text[at])) ++at;
            if (at == start) return false;
            continue;
        }
        if (at < length && (text[at] == '-' || text[at] == '+')) ++at;
        int digits = 0;
        while (at < length && static_cast<unsigned>(text[at] - '0') < 10u) {
            ++at;
            ++digits;
        }
        if (*field == 'N' && at < length && text[at] == '.') {
            ++at;
            while (at < length && static_cast<unsigned>(text[at] - '0') < 10u) {
                ++at;
                ++digits;
            }
        }
        if (digits == 0 || (at < length && !isBlank(text[at]))) return false;
    }
    return true;
}

#ifdef __SSE2__
// plainFields from masks of the 64 bytes from the first field on: 1 the
// fields are there, 0 they are not, -1 not settled (a field runs past them).
// `readable`: bytes from `text` on that may be loaded, the text's or more.
static int plainFieldsAtOnce(const char* text, int length, const char* pattern, long readable) {
    const int lead = skipBlanks(text, 0, length);
    const char* p = text + lead;
    const int n = length - lead;
    alignas(16) char copy[64];
    if (readable - lead < 64) {
        std::memset(copy, ' ', sizeof copy);
        std::memcpy(copy, p, static_cast<size_t>(n));
        p = copy;
    }
    unsigned long long blanks = 0, digits = 0, points = 0, signs = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const __m128i controls = _mm_sub_epi8(b, _mm_set1_epi8('\t'));  // \t to \r below 5
        const __m128i shifted = _mm_sub_epi8(b, _mm_set1_epi8('0'));
        const int shift = 16 * part;
        blanks |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(
                      _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(' ')),
                                   _mm_cmpeq_epi8(_mm_min_epu8(controls, _mm_set1_epi8(4)), controls)))))
                  << shift;
        digits |= static_cast<unsigned long long>(static_cast<unsigned>(
                      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(9)), shifted))))
                  << shift;
        points |= static_cast<unsigned long long>(
                      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('.')))))
                  << shift;
        signs |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(
                     _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('-')), _mm_cmpeq_epi8(b, _mm_set1_epi8('+'))))))
                 << shift;
    }
    // Past the text's end every place stops a field.
    if (n < 64) blanks |= ~0ULL << n;
    const unsigned long long words = ~blanks;
    unsigned long long starts = words & ~(words << 1);
    for (const char* field = pattern; *field; ++field) {
        if (!starts) return n > 64 ? -1 : 0;
        const int start = __builtin_ctzll(starts);
        starts &= starts - 1;
        const unsigned long long after = blanks >> start;
        int end = 64;
        if (after) {
            end = start + __builtin_ctzll(after);
        } else if (n > 64 && !isBlank(p[64])) {
            return -1;  // the field may run on
        }
        const unsigned long long span = (end >= 64 ? ~0ULL : (1ULL << end) - 1ULL) & ~((1ULL << start) - 1ULL);
        if (*field == 'W') continue;
        const unsigned long long allowed = *field == 'N' ? digits | signs | points : digits | signs;
        const unsigned long long fieldPoints = span & points;
        if ((span & ~allowed) != 0 || (span & signs & ~(1ULL << start)) != 0 ||
            (fieldPoints & (fieldPoints - 1ULL)) != 0 || (span & digits) == 0)
            return 0;
    }
    return 1;
}
#endif

static bool plainFields(const char* text, int length, const char* pattern) {
#ifdef __SSE2__
    const int atOnce = plainFieldsAtOnce(text, length, pattern, length);
    if (atOnce >= 0) return atOnce == 1;
#endif
    return plainFieldsOneByOne(text, length, pattern);
}

// A row's text as a C string, for the row format.
static void rowString(const char* text, int length, char* row) {
    if (length > longestPieceBuffer - 1) length = longestPieceBuffer - 1;
    std::memcpy(row, text, static_cast<size_t>(length));
    row[length] = '\0';
}

// The fields of each kind's row format, as plainFields names them.
constexpr char yrmaFields[] = "IWINNNN";
constexpr char gaussianFields[] = "IIINNN";
constexpr char oldGaussianFields[] = "IINNN";
constexpr char gamessFields[] = "WNNNN";
constexpr char prirodaFields[] = "INNN";

// Whether every field of the kind's row format converts: a piece that
// starts a line and is no such row ends the block. Plain fields settle it
// without the scanner; anything else goes through it.
static bool isYrmaRow(const char* text, int length) {
    if (plainFields(text, length, yrmaFields)) return true;
    char row[longestPieceBuffer];
    char name[longestPieceBuffer];
    rowString(text, length, row);
    long serial, number;
    double unused, x, y, z;
    return std::sscanf(row, "  %ld  %s  %ld  %lf  %lf  %lf  %lf \n", &serial, name, &number, &unused, &x, &y, &z) == 7;
}

static bool isGaussianRow(const char* text, int length) {
    if (plainFields(text, length, gaussianFields)) return true;
    char row[longestPieceBuffer];
    rowString(text, length, row);
    long centre, number, type;
    double x, y, z;
    return std::sscanf(row, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &x, &y, &z) == 6;
}

static bool isOldGaussianRow(const char* text, int length) {
    if (plainFields(text, length, oldGaussianFields)) return true;
    char row[longestPieceBuffer];
    rowString(text, length, row);
    long centre, number;
    double x, y, z;
    return std::sscanf(row, "  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &x, &y, &z) == 5;
}

static bool isGamessRow(const char* text, int length) {
    if (plainFields(text, length, gamessFields)) return true;
    char row[longestPieceBuffer];
    char name[longestPieceBuffer];
    rowString(text, length, row);
    double charge, x, y, z;
    return std::sscanf(row, "  %s  %lf  %lf  %lf  %lf \n", name, &charge, &x, &y, &z) == 5;
}

static bool isPrirodaRow(const char* text, int length) {
    if (plainFields(text, length, prirodaFields)) return true;
    char row[longestPieceBuffer];
    rowString(text, length, row);
    long number;
    double x, y, z;
    return std::sscanf(row, "  %ld  %lf  %lf  %lf \n", &number, &x, &y, &z) == 4;
}

// The start of the first piece from `from` on that ends the block, as the
// row-by-row reading meets it: one the kind's end test ends, or one that
// starts a line and is no complete row; -1 when the window does not show it.
// Rows whose fields are plain are told by masks read in place in the window.
// `rowsPass`: the kind's end test never ends a complete row (GAMESS, whose
// end is a charge that does not convert; Priroda, whose rows never have a
// '#' second), so a row that starts a line is not given to it.
template <bool (*endsRow)(const char*, int), bool (*isRow)(const char*, int), const char* pattern, bool rowsPass>
static long findEndOrNoRow(const PieceSource* source, long from) {
    const char* bytes = source->bytes;
    const long count = source->count;
    const long most = source->pieceLength;
    bool lineStart = pieceStartsLine(source, from);
    long nul = -1;            // the first NUL byte at or after nulSearched's start, -1 none
    long nulSearched = from;  // no NUL byte in [from, nulSearched) but at nul
    NewlineWalk walk = newlineWalk(bytes, count, from);
    long newline = -2;  // the first newline from `at` on; -1: none in the rest of the window
    for (long at = from; at < count;) {
        // A newline within reach ends the piece; else the bounded read cuts it.
        if (newline != -1 && newline < at) newline = nextNewline(&walk, at);
        const long piece = newline >= 0 && newline - at < most ? newline - at + 1
                                                               : pieceBytes(bytes + at, count - at, most, source->ended);
        if (piece == 0) return -1;
        // A piece's text ends at its first NUL byte; spans of 4 KiB are looked through at once.
        if (at + piece > nulSearched && nul < at) {
            const long span = count - at < 4096 ? count - at : 4096;
            const long look = span < piece ? piece : span;
            const void* found = std::memchr(bytes + at, '\0', static_cast<size_t>(look));
            nul = found ? static_cast<const char*>(found) - bytes : -1;
            nulSearched = found ? nul + 1 : at + look;
        }
        const int text = static_cast<int>(nul >= at && nul < at + piece ? nul - at : piece);
        if (lineStart) {
            bool row = false;
#ifdef __SSE2__
            row = plainFieldsAtOnce(bytes + at, text, pattern, count - at) == 1;
#endif
            if (!row && !isRow(bytes + at, text)) return at;
            if (!rowsPass && endsRow(bytes + at, text)) return at;
        } else if (endsRow(bytes + at, text)) {
            return at;
        }
        lineStart = bytes[at + piece - 1] == '\n';
        at += piece;
    }
    return -1;
}

// Whether the charge field converts as the row format reads it.
static bool gamessChargeConverts(const char* text, int length) {
    char row[longestPieceBuffer];
    char name[longestPieceBuffer];  // a word of the row: never longer than the row
    if (length > longestPieceBuffer - 1) length = longestPieceBuffer - 1;
    std::memcpy(row, text, static_cast<size_t>(length));
    row[length] = '\0';
    double charge = 0.0;
    return std::sscanf(row, "  %s  %lf", name, &charge) == 2;
}

// An empty piece, or a charge that does not convert, ends a GAMESS block; a
// charge of 0.0 is a ghost or dummy atom, atomic number 0. A charge written as
// plain digits settles the test at once; anything else goes through the row format.
static bool endsGamessBlock(const char* text, int length) {
    if (length == 0) return true;
    int at = skipBlanks(text, 0, length);
    while (at < length && !isBlank(text[at])) ++at;
    at = skipBlanks(text, at, length);
    int start = at;
    if (at < length && (text[at] == '-' || text[at] == '+')) ++at;
    int digits = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        ++digits;
        ++at;
    }
    if (at < length && text[at] == '.') {
        ++at;
        while (at < length && text[at] >= '0' && text[at] <= '9') {
            ++digits;
            ++at;
        }
    }
    if (digits > 0 && (at == length || isBlank(text[at]))) return false;
    if (start == length) return true;
    return !gamessChargeConverts(text, length);
}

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

static void convertYrmaRow(const char* row, double, Atom* atom) {
    char name[longestPieceBuffer];
    long serial, number = -1;
    double unused = 0.0;
    *atom = {-1, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %s  %ld  %lf  %lf  %lf  %lf \n", &serial, name, &number, &unused, &atom->x, &atom->y,
                &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

static bool plainWhole(const char** at, long* value);
static bool plainDecimal(const char** at, double* value);

static void convertGaussianRow(const char* row, double, Atom* atom) {
    long centre, number = -1, type;
    // The common row, three whole numbers and three plain decimals, without the scanner.
    const char* p = row;
    double x, y, z;
    if (plainWhole(&p, &centre) && plainWhole(&p, &number) && plainWhole(&p, &type) && plainDecimal(&p, &x) &&
        plainDecimal(&p, &y) && plainDecimal(&p, &z)) {
        *atom = {atomicNumberOf(number), x, y, z};
        return;
    }
    number = -1;
    *atom = {-1, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &atom->x, &atom->y, &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

// Gaussian 92 and 94: centre, atomic number, x, y, z.
static void convertOldGaussianRow(const char* row, double, Atom* atom) {
    long centre, number = -1;
    *atom = {-1, 0.0, 0.0, 0.0};
    std::sscanf(row, "  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &atom->x, &atom->y, &atom->z);
    atom->atomicNumber = atomicNumberOf(number);
}

// A whole number of at most 18 digits, then a blank, as the row format reads
// it; false, *at unmoved, for anything else.
static bool plainWhole(const char** at, long* value) {
    const char* p = *at;
    while (isBlank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long digits = 0;
    int count = 0;
    for (; *p >= '0' && *p <= '9' && count < 18; ++p, ++count) digits = digits * 10 + (*p - '0');
    if (count == 0 || !isBlank(*p)) return false;
    *value = negative ? -digits : digits;
    *at = p;
    return true;
}

// A decimal of at most 19 digits with no exponent, then a blank or the
// row's end, as the row format reads it: the digits as a whole number over
// a power of ten, both exact in a double when the number is below 2^53 and
// the power at most 10^22, so that the one division rounds as strtod does.
// False, *at unmoved, for anything else.
static bool plainDecimal(const char** at, double* value) {
    static const double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = *at;
    while (isBlank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    unsigned long long digits = 0;
    int count = 0, fraction = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++count) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p, ++count, ++fraction) digits = digits * 10 + static_cast<unsigned>(*p - '0');
    }
    if (count == 0 || count > 19 || fraction > 22 || digits > (1ULL << 53) || (*p != '\0' && !isBlank(*p))) return false;
    const double magnitude = static_cast<double>(digits) / powersOfTen[fraction];
    *value = negative ? -magnitude : magnitude;
    *at = p;
    return true;
}

static void convertGamessRow(const char* row, double scale, Atom* atom) {
    // The common row, a name and four plain decimals, without the scanner.
    const char* p = row;
    while (isBlank(*p)) ++p;
    const bool named = *p != '\0';
    while (*p != '\0' && !isBlank(*p)) ++p;
    double values[4];
    int read = 0;
    while (named && read < 4 && plainDecimal(&p, &values[read])) ++read;
    if (read == 4) {
        *atom = {chargeNumber(values[0]), values[1] * scale, values[2] * scale, values[3] * scale};
        return;
    }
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


// The table's rows of these kinds.
static_assert(yrmaHeaderCount == 2 && gaussianLayoutCount == 3 && gamessUnitCount == 2,
              "the kinds' rows list every header text of the marker tables");

Kind yrmaKind() {
    Kind k;
    k.fileType = fileTypeYrma;
    k.name = "YRMA";
    k.bufferSize = yrmaBuffer;
    k.anchor = yrmaHeaderAnchor;
    for (int i = 0; i < yrmaHeaderCount; ++i) {
        k.headers[i].text = yrmaHeaders[i] + yrmaHeaderPrefix;
        k.headers[i].skippedPieces = yrmaSkipped;
    }
    k.headerCount = yrmaHeaderCount;
    k.endsBlock = endsYrmaBlock;
    k.findEnd = findEndOrNoRow<endsYrmaBlock, isYrmaRow, yrmaFields, false>;
    k.convert = convertYrmaRow;
    k.isRow = isYrmaRow;
    return k;
}

Kind gaussianKind() {
    Kind k;
    k.fileType = fileTypeGaussian;
    k.name = "Gaussian";
    k.bufferSize = gaussianBuffer;
    k.anchor = gaussianHeaderAnchor;
    for (int i = 0; i < gaussianLayoutCount; ++i) {
        k.headers[i].text = gaussianLayouts[i].header;
        k.headers[i].skippedPieces = gaussianSkipped;
    }
    // Gaussian 92 and 94: no type column, and a shorter rule.
    k.headers[2].convert = convertOldGaussianRow;
    k.headers[2].endsBlock = endsOldGaussianBlock;
    k.headers[2].isRow = isOldGaussianRow;
    k.headerCount = gaussianLayoutCount;
    k.endsBlock = endsGaussianBlock;
    k.findEnd = findEndOrNoRow<endsGaussianBlock, isGaussianRow, gaussianFields, false>;
    k.convert = convertGaussianRow;
    k.titled = true;
    k.isRow = isGaussianRow;
    k.energies = energyKindOf(fileTypeGaussian);
    return k;
}

Kind gamessKind() {
    Kind k;
    k.fileType = fileTypeGamess;
    k.name = "(PC) GAMESS";
    k.bufferSize = gamessBuffer;
    k.anchor = gamessHeaderAnchor;
    for (int i = 0; i < gamessUnitCount; ++i) {
        k.headers[i].text = gamessUnits[i].header;
        k.headers[i].skippedPieces = gamessUnits[i].skippedPieces;
        k.headers[i].scale = gamessUnits[i].scale;
    }
    k.headerCount = gamessUnitCount;
    k.endsBlock = endsGamessBlock;
    k.findEnd = findEndOrNoRow<endsGamessBlock, isGamessRow, gamessFields, true>;
    k.convert = convertGamessRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    k.isRow = isGamessRow;
    k.energies = energyKindOf(fileTypeGamess);
    return k;
}

Kind prirodaKind() {
    Kind k;
    k.fileType = fileTypePriroda;
    k.name = "Priroda";
    k.bufferSize = prirodaBuffer;
    k.anchor = prirodaHeader;
    k.headers[0].text = prirodaHeader;
    k.headerCount = 1;
    k.endsBlock = endsPrirodaBlock;
    k.findEnd = findEndOrNoRow<endsPrirodaBlock, isPrirodaRow, prirodaFields, true>;
    k.convert = convertPrirodaRow;
    k.isRow = isPrirodaRow;
    k.energies = energyKindOf(fileTypePriroda);
    return k;
}

Kind orcaKind() {
    Kind k;
    k.fileType = fileTypeOrca;
    k.name = "ORCA";
    k.bufferSize = orcaBuffer;
    k.wholeLines = true;
    k.anchor = orcaHeader;
    k.headers[0] = {orcaHeader, 1};
    k.headerCount = 1;
    k.endsBlock = endsOrcaBlock;
    k.findEnd = findOrcaEnd;
    k.convert = convertSymbolRow;
    k.endIsNoRow = true;
    k.energies = energyKindOf(fileTypeOrca);
    return k;
}

Kind nwchemKind() {
    Kind k;
    k.fileType = fileTypeNwchem;
    k.name = "NWChem";
    k.bufferSize = programBuffer;
    k.wholeLines = true;
    k.anchor = nwchemAnchor;
    k.headers[0] = {nwchemHeader, 3, 1.0, convertChargeRow};
    k.headers[1] = {nwchemGradientHeader, 1, bohrInAngstrom, convertLabelRow};
    k.headerCount = 2;
    k.endsBlock = endsNwchemBlock;
    k.findEnd = findNwchemEnd;
    k.convert = convertChargeRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    k.energies = energyKindOf(fileTypeNwchem);
    return k;
}

Kind qchemKind() {
    Kind k;
    k.fileType = fileTypeQchem;
    k.name = "Q-Chem";
    k.bufferSize = programBuffer;
    k.wholeLines = true;
    k.anchor = qchemAnchor;
    k.headers[0] = {qchemHeader, 2};
    k.headers[1] = {qchemOptimiserHeader, 1};
    k.headerCount = 2;
    k.endsBlock = endsNumberedBlock;
    k.findEnd = findNumberedEnd;
    k.convert = convertNumberedRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    k.energies = energyKindOf(fileTypeQchem);
    return k;
}

Kind psi4Kind() {
    Kind k;
    k.fileType = fileTypePsi4;
    k.name = "Psi4";
    k.bufferSize = programBuffer;
    k.wholeLines = true;
    k.anchor = psi4Anchor;
    k.headers[0] = {psi4OptkingHeader, 0};
    k.headers[1] = {psi4Header, 1};
    k.headers[2] = {psi4BohrHeader, 1, bohrInAngstrom};
    k.headerCount = 3;
    k.endsBlock = endsSymbolBlock;
    k.findEnd = findSymbolEnd;
    k.convert = convertSymbolRow;
    k.headerGroups = true;
    k.skipsPiece = skipsPsi4Piece;
    k.endIsNoRow = true;
    k.energies = energyKindOf(fileTypePsi4);
    return k;
}

Kind molproKind() {
    Kind k;
    k.fileType = fileTypeMolpro;
    k.name = "Molpro";
    k.bufferSize = programBuffer;
    k.wholeLines = true;
    k.anchor = molproAnchor;
    k.headers[0] = {molproHeader, 3, bohrInAngstrom, convertChargeRow};
    k.headers[1] = {molproXyzHeader, 3, 1.0, convertSymbolRow};
    k.headerCount = 2;
    k.endsBlock = endsMolproBlock;
    k.findEnd = findMolproEnd;
    k.convert = convertChargeRow;
    k.headerGroups = true;
    k.endIsNoRow = true;
    k.energies = energyKindOf(fileTypeMolpro);
    return k;
}

Kind xyzKind() {
    Kind k;
    k.fileType = fileTypeXyz;
    k.name = "XYZ";
    k.bufferSize = xyzBuffer;
    k.wholeLines = true;
    k.headerCount = 1;
    k.endsBlock = endsXyzFrame;
    k.convert = convertSymbolRow;
    k.scan = scanXyzFrames;
    k.energies = energyKindOf(fileTypeXyz);
    return k;
}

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

// The next row from *at, cut as the block's pieces were cut, into `row`
// (longestPieceBuffer bytes) as a C string of its characters: up to its first
// NUL byte, and a carriage return before the newline dropped.
static void cutRow(const char* rows, long rowBytes, long* at, int pieceLength, bool wholeLines, char* row) {
    const char* start = rows + *at;
    const long line = cutBytes(start, rowBytes - *at, pieceLength, wholeLines, true);
    *at += line;
    // The text of a whole line: what the bounded read takes of it.
    const long taken = pieceHead(start, static_cast<int>(line), pieceLength, wholeLines);
    const char* nul = static_cast<const char*>(std::memchr(start, '\0', static_cast<size_t>(taken)));
    long kept = nul ? nul - start : taken;
    bool crlf = !nul && kept >= 2 && start[kept - 2] == '\r' && start[kept - 1] == '\n';
    if (crlf) --kept;
    if (kept > longestPieceBuffer - 1) kept = longestPieceBuffer - 1;  // a piece's characters always fit
    std::memcpy(row, start, static_cast<size_t>(kept));
    if (crlf) row[kept - 1] = '\n';
    row[kept] = '\0';
}

int convertRows(int fileType, int header, const char* rows, long rowBytes, long long rowCount, Atom* atoms, int most) {
    const Kind* kind = kindOf(fileType);
    if (!kind || header < 0 || header >= kind->headerCount) return 0;
    const int pieceLength = kind->bufferSize - 1;
    long at = 0;
    int n = 0;
    for (; n < most && n < rowCount && at < rowBytes; ++n) {
        char row[longestPieceBuffer];
        cutRow(rows, rowBytes, &at, pieceLength, kind->wholeLines, row);
        const auto& text = kind->headers[header];
        (text.convert ? text.convert : kind->convert)(row, text.scale, &atoms[n]);
    }
    return n;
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
    if (!blockHasRows(block) || (!block.complete && scan->haveComplete)) return true;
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

long long countRows(int fileType, const char* rows, long rowBytes) {
    const Kind* kind = kindOf(fileType);
    long used;
    return kind ? countPieces(rows, rowBytes, kind->bufferSize - 1, true, &used, kind->wholeLines) : 0;
}

void setReadingRows(Reading* reading, int fileType, int header, const char* rows, long rowBytes, long long rowCount,
                    bool complete) {
    if (rowCount < 0) rowCount = countRows(fileType, rows, rowBytes);
    const long long shown = rowCount < maxAtoms ? rowCount : maxAtoms;
    reading->atoms.resize(static_cast<size_t>(shown));
    const int n = convertRows(fileType, header, rows, rowBytes, rowCount, reading->atoms.data(), static_cast<int>(shown));
    reading->atoms.resize(static_cast<size_t>(n));
    reading->droppedRows = rowCount - n;
    reading->header = header;
    reading->complete = complete;
    reading->found = n > 0;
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
    // A file read again needs no copies of the rows on the way; an observer sees them all.
    scanBlocks(source, rules, &scan, takeLastBlock, !scan.rereadable || observer != nullptr);
    if ((scan.haveComplete || scan.haveCut) && scan.rowsOffset >= 0 && !readRowsAgain(source, &scan)) {
        scan.haveComplete = false;
        scan.haveCut = false;
    }
    if (scan.haveComplete || scan.haveCut)
        setReadingRows(reading, fileType, scan.header, scan.rows, scan.rowBytes, scan.rowCount, scan.haveComplete);
    std::free(scan.rows);
    reading->readError = source->readError;
    reading->readErrorAt = source->readErrorAt;
}

bool readLastBlock(const char* path, int fileType, Reading* reading) {
    *reading = Reading();
    reading->fileType = fileType;
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    PieceSource source;
    if (!openPieces(&source, path, rules.bufferSize)) return false;
    readLastBlockFrom(&source, fileType, reading);
    closePieces(&source);
    return true;
}

void showReading(const Reading& reading) {
    if (!reading.found) return;
    const int n = static_cast<int>(reading.atoms.size());
    setAtomCount(n);
    for (int i = 0; i < molecule.atomCount; ++i) molecule.atoms[i] = reading.atoms[static_cast<size_t>(i)];
    droppedAtomCount = reading.droppedRows + (n - molecule.atomCount);
}
