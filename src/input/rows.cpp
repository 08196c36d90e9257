// The row formats several kinds share: what reads as a row, and the atom it gives.
#include "input/rows.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "input/pieces.h"
#include "input/symbols.h"

namespace {

constexpr int maxFields = 8;  // fields of a row looked at; any after them are ignored

struct Fields {
    const char* start[maxFields];
    int length[maxFields];
    int count;
};

// The first fields of the text, split at blanks.
void splitFields(const char* text, int length, Fields* fields) {
    fields->count = 0;
    int at = 0;
    while (fields->count < maxFields) {
        while (at < length && isBlank(text[at])) ++at;
        if (at >= length || text[at] == '\0') return;
        int start = at;
        while (at < length && !isBlank(text[at]) && text[at] != '\0') ++at;
        fields->start[fields->count] = text + start;
        fields->length[fields->count] = at - start;
        ++fields->count;
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isInteger(const char* s, int length) {
    if (length <= 0) return false;
    for (int i = 0; i < length; ++i) {
        if (!isDigit(s[i])) return false;
    }
    return true;
}

// The row tests read the fields in order and stop at the first that does
// not fit: every row of every block goes through one of them.
struct Cursor {
    const char* text;
    int at;
    int length;
};

bool fieldEnds(const Cursor& c) { return c.at >= c.length || isBlank(c.text[c.at]) || c.text[c.at] == '\0'; }

// To the next field's start; false when none is left.
bool toField(Cursor& c) {
    c.at = skipBlanks(c.text, c.at, c.length);
    return c.at < c.length && c.text[c.at] != '\0';
}

#ifdef __SSE2__
// Bit i set where byte i of the sixteen at `at` is a digit, a point, a sign.
struct NumberMasks {
    unsigned digits, points, signs;
};

NumberMasks numberMasks(const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    NumberMasks m;
    // Digits: bytes - '0' below 10, unsigned.
    m.digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(9)), shifted)));
    m.points = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.'))));
    m.signs = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+')))));
    return m;
}

// The common field, up to thirty-two bytes at once: a sign, digits with at
// most one point, then a blank or the text's end. 1 read, 0 no number, -1
// not settled here (an exponent, a longer field, a short text).
int numberAtOnce(const char* t, int at, int n, int* end) {
    NumberMasks m;
    unsigned valid;
    if (at + 32 <= n) {
        const NumberMasks low = numberMasks(t + at), high = numberMasks(t + at + 16);
        m = {low.digits | high.digits << 16, low.points | high.points << 16, low.signs | high.signs << 16};
        valid = 0xFFFFFFFFu;
    } else if (n >= 32) {
        // Near the text's end its last thirty-two bytes, the masks shifted to start at the field.
        const int base = n - 32;
        const int shift = at - base;
        const NumberMasks low = numberMasks(t + base), high = numberMasks(t + base + 16);
        m = {(low.digits | high.digits << 16) >> shift, (low.points | high.points << 16) >> shift,
             (low.signs | high.signs << 16) >> shift};
        valid = 0xFFFFFFFFu >> shift;
    } else if (at + 16 <= n) {
        m = numberMasks(t + at);
        valid = 0xFFFFu;
    } else {
        // Near the text's end its last sixteen bytes, the masks shifted to start at the field.
        if (n < 16) return -1;
        const int shift = at - (n - 16);
        m = numberMasks(t + n - 16);
        m = {m.digits >> shift, m.points >> shift, m.signs >> shift};
        valid = 0xFFFFu >> shift;
    }
    const unsigned others = ~(m.digits | m.points | m.signs) & valid;
    if (!others) return -1;  // the field runs on past what was looked at
    const int length = __builtin_ctz(others);  // the field's bytes, up to what may end it
    if (!isBlank(t[at + length]) && t[at + length] != '\0') return -1;  // an exponent, or no number
    const unsigned field = (1u << length) - 1u;
    const unsigned points = m.points & field;
    if ((m.signs & field & ~1u) != 0 || (points & (points - 1u)) != 0 || (m.digits & field) == 0) return 0;
    *end = at + length;
    return 1;
}
#endif

// A decimal number that is the whole field, read in one pass.
bool numberField(Cursor& c) {
    const char* t = c.text;
    const int n = c.length;
    int at = skipBlanks(t, c.at, n);
    if (at >= n) return false;
#ifdef __SSE2__
    int end = at;
    const int settled = numberAtOnce(t, at, n, &end);
    if (settled >= 0) {
        c.at = end;
        return settled == 1;
    }
#endif
    if (t[at] == '-' || t[at] == '+') ++at;
    int digits = at;
    while (at < n && isDigit(t[at])) ++at;
    digits = at - digits;
    if (at < n && t[at] == '.') {
        const int fraction = ++at;
        while (at < n && isDigit(t[at])) ++at;
        digits += at - fraction;
    }
    if (digits == 0) return false;
    if (at < n && (t[at] == 'e' || t[at] == 'E')) {
        ++at;
        if (at < n && (t[at] == '-' || t[at] == '+')) ++at;
        const int exponent = at;
        while (at < n && isDigit(t[at])) ++at;
        if (at == exponent) return false;
    }
    c.at = at;
    return at >= n || isBlank(t[at]) || t[at] == '\0';
}

bool numberFields(Cursor& c, int count) {
    for (int i = 0; i < count; ++i) {
        if (!numberField(c)) return false;
    }
    return true;
}

bool wordField(Cursor& c, const char** word, int* length) {
    if (!toField(c)) return false;
    const int start = c.at;
    while (!fieldEnds(c)) ++c.at;
    *word = c.text + start;
    *length = c.at - start;
    return true;
}

bool integerField(Cursor& c) {
    const char* word;
    int length;
    return wordField(c, &word, &length) && isInteger(word, length);
}

bool elementField(Cursor& c) {
    const char* word;
    int length;
    return wordField(c, &word, &length) && elementOfWord(word, length) >= 0;
}

bool symbolRow(const char* text, int length) {
    Cursor c = {text, 0, length};
    return elementField(c) && numberFields(c, 3);
}
bool numberedRow(const char* text, int length) {
    Cursor c = {text, 0, length};
    return integerField(c) && elementField(c) && numberFields(c, 3);
}
bool labelRow(const char* text, int length, int numbers) {
    Cursor c = {text, 0, length};
    const char* word;
    int wordLength;
    return integerField(c) && wordField(c, &word, &wordLength) && numberFields(c, numbers);
}

Fields fieldsOf(const char* text, int length) {
    Fields f;
    splitFields(text, length, &f);
    return f;
}

int rowLength(const char* row) {
    int n = 0;
    while (row[n] && n < INT_MAX) ++n;
    return n;
}

double numberAt(const Fields& f, int i) { return std::strtod(f.start[i], nullptr); }

// The nearest whole charge: a nucleus, or 0 for a ghost; beyond an int its nearest end.
int chargeElement(double charge) {
    if (charge != charge) return 0;
    if (charge >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (charge <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::lround(charge));
}

void setPosition(const Fields& f, int first, double scale, Atom* atom) {
    atom->x = numberAt(f, first) * scale;
    atom->y = numberAt(f, first + 1) * scale;
    atom->z = numberAt(f, first + 2) * scale;
}

}  // namespace

bool endsSymbolBlock(const char* text, int length) { return !symbolRow(text, length); }
bool endsOrcaBlock(const char* text, int length) { return !symbolRow(text, length); }
bool endsNumberedBlock(const char* text, int length) { return !numberedRow(text, length); }
bool endsChargeBlock(const char* text, int length) { return !labelRow(text, length, 4); }
bool endsLabelBlock(const char* text, int length) { return !labelRow(text, length, 3); }
// Every charge row is a label row too: a number, a label, then numbers.
bool endsNwchemBlock(const char* text, int length) { return !labelRow(text, length, 3); }
bool endsMolproBlock(const char* text, int length) { return !labelRow(text, length, 4) && !symbolRow(text, length); }

bool skipsPsi4Piece(const char* text, int length) {
    Fields f = fieldsOf(text, length);
    if (f.count == 0) return false;
    if (f.length[0] == 6 && std::string_view(f.start[0], 6) == "Center") return true;
    for (int i = 0; i < f.count; ++i) {
        for (int j = 0; j < f.length[i]; ++j) {
            if (f.start[i][j] != '-') return false;
        }
    }
    return true;
}

void convertSymbolRow(const char* row, double scale, Atom* atom) {
    *atom = {0, 0.0, 0.0, 0.0};
    const int length = rowLength(row);
    if (!symbolRow(row, length)) return;
    Fields f = fieldsOf(row, length);
    atom->atomicNumber = elementOfWord(f.start[0], f.length[0]);
    setPosition(f, 1, scale, atom);
}

void convertNumberedRow(const char* row, double scale, Atom* atom) {
    *atom = {0, 0.0, 0.0, 0.0};
    const int length = rowLength(row);
    if (!numberedRow(row, length)) return;
    Fields f = fieldsOf(row, length);
    atom->atomicNumber = elementOfWord(f.start[1], f.length[1]);
    setPosition(f, 2, scale, atom);
}

void convertChargeRow(const char* row, double scale, Atom* atom) {
    *atom = {0, 0.0, 0.0, 0.0};
    const int length = rowLength(row);
    if (!labelRow(row, length, 4)) return;
    Fields f = fieldsOf(row, length);
    atom->atomicNumber = chargeElement(numberAt(f, 2));
    setPosition(f, 3, scale, atom);
}

void convertLabelRow(const char* row, double scale, Atom* atom) {
    *atom = {0, 0.0, 0.0, 0.0};
    const int length = rowLength(row);
    if (!labelRow(row, length, 3)) return;
    Fields f = fieldsOf(row, length);
    const int element = elementOfLabel(f.start[1], f.length[1]);
    atom->atomicNumber = element > 0 ? element : 0;
    setPosition(f, 2, scale, atom);
}

namespace {

#ifdef __SSE2__
// Bit i set where byte i of the 64 at `p` is a blank, a digit, a point, a sign.
struct RowMasks {
    unsigned long long blanks, digits, points, signs;
};

// Only the sixteen-byte parts that hold text are looked at: the bits of the
// others stay clear.
RowMasks rowMasks(const char* p, int length) {
    RowMasks m = {0, 0, 0, 0};
    const int parts = length >= 64 ? 4 : (length + 15) / 16;
    for (int part = 0; part < parts; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const __m128i controls = _mm_sub_epi8(bytes, _mm_set1_epi8('\t'));  // \t to \r below 5
        const int at = 16 * part;
        m.blanks |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                        _mm_cmpeq_epi8(_mm_min_epu8(controls, _mm_set1_epi8(4)), controls)))))
                    << at;
        m.digits |= static_cast<unsigned long long>(static_cast<unsigned>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(9)), shifted))))
                    << at;
        m.points |= static_cast<unsigned long long>(
                        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')))))
                    << at;
        m.signs |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('+'))))))
                   << at;
    }
    return m;
}

// The row test on a text with 64 readable bytes at it (a longer one is settled
// only where the fields the pattern needs end within them),
// field by field from masks of the whole row. The pattern names the fields:
// E an element, I an integer, W any word, N a number. 1 a row, 0 none, -1
// not settled here (a field that is no plain number, such as one with an exponent).
int rowAtOnce(const char* p, int length, const char* pattern) {
    const RowMasks m = rowMasks(p, length);
    const unsigned long long inText = length >= 64 ? ~0ULL : (1ULL << length) - 1ULL;
    const unsigned long long stops = m.blanks | ~inText;
    const unsigned long long words = ~stops;
    unsigned long long starts = words & ~(words << 1);
    for (const char* f = pattern; *f; ++f) {
        if (!starts) return length > 64 ? -1 : 0;  // too few fields, or more beyond the bytes looked at
        const int start = __builtin_ctzll(starts);
        starts &= starts - 1;
        const unsigned long long after = stops >> start;
        if (!after && length > 64) return -1;  // the field may run on
        const int end = after ? start + __builtin_ctzll(after) : 64;
        const unsigned long long field = (end >= 64 ? ~0ULL : (1ULL << end) - 1ULL) & ~((1ULL << start) - 1ULL);
        switch (*f) {
        case 'E':
            if (elementOfWord(p + start, end - start) < 0) return 0;
            break;
        case 'I':
            if ((field & ~m.digits) != 0) return 0;
            break;
        case 'N': {
            if ((field & ~(m.digits | m.points | m.signs)) != 0) return -1;
            const unsigned long long points = field & m.points;
            if ((field & m.signs & ~(1ULL << start)) != 0 || (points & (points - 1ULL)) != 0 || (field & m.digits) == 0)
                return 0;
            break;
        }
        default:
            break;
        }
    }
    return 1;
}
#endif

constexpr char noPattern[] = "";

// The start of the first piece from `from` on that the row test ends the
// block at, as the row-by-row reading would meet it, with no call per row
// outside the test; -1 when the window does not show it. Where 64 bytes of
// the window stand at a short row, the row is read from masks of them all:
// a row is one when it fits the pattern or the alternative, and none when it
// fits neither. Whole lines are found by their newlines, 64 bytes at a time.
template <bool (*endsRow)(const char*, int), const char* pattern, bool longRows = true,
          const char* alternative = noPattern>
long findEndByRows(const PieceSource* source, long from) {
    const char* bytes = source->bytes;
    const long count = source->count;
    const long most = source->pieceLength;
    NewlineWalk walk = newlineWalk(bytes, count, from);
    long nulSearched = from;  // no NUL byte in [from, nulSearched) but at nul
    long nul = -1;
    for (long at = from; at < count;) {
        long line;
        if (source->wholeLines) {
            const long newline = nextNewline(&walk, at);
            if (newline >= 0) {
                line = newline - at + 1;
            } else if (source->ended) {
                line = count - at;
            } else {
                return -1;
            }
        } else {
            line = cutBytes(bytes + at, count - at, most, false, source->ended);
            if (line == 0) return -1;
        }
        // A whole line's text is what the bounded read takes of it first.
        const long taken = pieceHead(bytes + at, static_cast<int>(line), most, source->wholeLines);
        // A piece's text ends at its first NUL byte; spans of 4 KiB are looked through at once.
        if (at + taken > nulSearched && nul < at) {
            const long span = count - at < 4096 ? count - at : 4096;
            const void* found = std::memchr(bytes + at, '\0', static_cast<size_t>(span < taken ? taken : span));
            nul = found ? static_cast<const char*>(found) - bytes : -1;
            nulSearched = found ? nul + 1 : at + (span < taken ? taken : span);
        }
        const long text = nul >= at && nul < at + taken ? nul - at : taken;
        int row = -1;
#ifdef __SSE2__
        if (pattern[0] && (text <= 64 || longRows)) {
            // From the row's first field on, so that indented columns fit the 64 bytes.
            const long lead = skipBlanks(bytes + at, 0, static_cast<int>(text));
            if (at + lead + 64 <= count) {
                row = rowAtOnce(bytes + at + lead, static_cast<int>(text - lead), pattern);
                if (row != 1 && alternative[0]) {
                    const int other = rowAtOnce(bytes + at + lead, static_cast<int>(text - lead), alternative);
                    row = other == 1 ? 1 : row == 0 && other == 0 ? 0 : -1;
                }
            }
        }
#endif
        if (row < 0) row = endsRow(bytes + at, static_cast<int>(text)) ? 0 : 1;
        if (row == 0) return at;
        at += line;
    }
    return -1;
}

constexpr char symbolPattern[] = "ENNN";
constexpr char numberedPattern[] = "IENNN";
constexpr char labelPattern[] = "IWNNN";
// A Molpro row is a charge row or a symbol row.
constexpr char chargePattern[] = "IWNNNN";

}  // namespace

long findOrcaEnd(const PieceSource* source, long from) { return findEndByRows<endsOrcaBlock, symbolPattern>(source, from); }
long findSymbolEnd(const PieceSource* source, long from) {
    return findEndByRows<endsSymbolBlock, symbolPattern>(source, from);
}
long findNumberedEnd(const PieceSource* source, long from) {
    return findEndByRows<endsNumberedBlock, numberedPattern>(source, from);
}
long findNwchemEnd(const PieceSource* source, long from) {
    return findEndByRows<endsNwchemBlock, labelPattern>(source, from);
}
long findMolproEnd(const PieceSource* source, long from) {
    return findEndByRows<endsMolproBlock, chargePattern, true, symbolPattern>(source, from);
}
