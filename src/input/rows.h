// Rows of a coordinate block: the fields that tell a row, and the atom it gives.
#pragma once

#include <climits>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "input/pieces.h"
#include "model/molecule.h"

// The shared tests are inline: every kind's end search runs them on each row.

inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// A blank within one line, as a title or an energy line is trimmed: no line break.
inline bool isLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The first place from `at` on that is no blank; the runs of spaces between
// columns sixteen bytes at a time.
inline int skipBlanks(const char* t, int at, int n) {
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(' ');
    while (at + 16 <= n) {
        const unsigned spaces = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at)), space)));
        if (spaces != 0xFFFFu) {
            at += __builtin_ctz(~spaces);
            break;
        }
        at += 16;
    }
    if (at + 16 > n && n >= 16 && at < n) {
        // The last sixteen bytes, their mask shifted to start at `at`.
        const int shift = at - (n - 16);
        const unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(
                                    _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + n - 16)), space))) >>
                                shift;
        const unsigned others = ~spaces & (0xFFFFu >> shift);
        at = others ? at + __builtin_ctz(others) : n;
    }
#endif
    while (at < n && isBlank(t[at])) ++at;
    return at;
}

inline bool holdsDashes(const char* text, int length, int run) {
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

// Whether the text holds the fields the pattern names, each plain and
// followed by a blank or the text's end: I a whole number (a sign, digits),
// N a plain decimal (a sign, digits with at most one point), W any word.
// Text after the last field is not looked at. True settles that every field
// of the kind's row format converts; false leaves it to the scanner.
inline bool plainFieldsOneByOne(const char* text, int length, const char* pattern) {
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
inline int plainFieldsAtOnce(const char* text, int length, const char* pattern, long readable) {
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

inline bool plainFields(const char* text, int length, const char* pattern) {
#ifdef __SSE2__
    const int atOnce = plainFieldsAtOnce(text, length, pattern, length);
    if (atOnce >= 0) return atOnce == 1;
#endif
    return plainFieldsOneByOne(text, length, pattern);
}

// A row's text as a C string, for the row format.
inline void rowString(const char* text, int length, char* row) {
    if (length > longestPieceBuffer - 1) length = longestPieceBuffer - 1;
    std::memcpy(row, text, static_cast<size_t>(length));
    row[length] = '\0';
}

// The start of the first piece from `from` on that ends the block, as the
// row-by-row reading meets it: one the kind's end test ends, or one that
// starts a line and is no complete row; -1 when the window does not show it.
// Rows whose fields are plain are told by masks read in place in the window.
// `rowsPass`: the kind's end test never ends a complete row (GAMESS, whose
// end is a charge that does not convert; Priroda, whose rows never have a
// '#' second), so a row that starts a line is not given to it.
template <bool (*endsRow)(const char*, int), bool (*isRow)(const char*, int), const char* pattern, bool rowsPass>
long findEndOrNoRow(const PieceSource* source, long from) {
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

// An atomic number read as a long, so that a number beyond an int is never
// wrapped into a real element: it gives the nearest end of the int range.
inline int atomicNumberOf(long number) {
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

// A whole number of at most 18 digits, then a blank, as the row format reads
// it; false, *at unmoved, for anything else.
inline bool plainWhole(const char** at, long* value) {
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
inline bool plainDecimal(const char** at, double* value) {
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

// The row tests and converters of the readers: a row that cannot be read
// ends the block. Texts are a piece's characters; rows given to a converter
// are C strings.
bool endsOrcaBlock(const char* text, int length);     // symbol, x, y, z
bool endsSymbolBlock(const char* text, int length);   // the same, any columns after
bool endsNumberedBlock(const char* text, int length); // number, symbol, x, y, z
bool endsChargeBlock(const char* text, int length);   // number, label, charge, x, y, z
bool endsLabelBlock(const char* text, int length);    // number, label, x, y, z
bool endsNwchemBlock(const char* text, int length);   // a charge row, or a label row
bool endsMolproBlock(const char* text, int length);   // a charge row, or a symbol row
bool skipsPsi4Piece(const char* text, int length);    // a column line or a rule before the rows
// The same tests over the window at once, as the block scan's search for
// a block's end: the first piece from `from` on that ends it, -1 when the
// window does not show it.
struct PieceSource;
long findOrcaEnd(const PieceSource* source, long from);
long findSymbolEnd(const PieceSource* source, long from);
long findNumberedEnd(const PieceSource* source, long from);
long findNwchemEnd(const PieceSource* source, long from);
long findMolproEnd(const PieceSource* source, long from);
void convertSymbolRow(const char* row, double scale, Atom* atom);
void convertNumberedRow(const char* row, double scale, Atom* atom);
void convertChargeRow(const char* row, double scale, Atom* atom);
void convertLabelRow(const char* row, double scale, Atom* atom);
