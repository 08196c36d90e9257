// The rows of today's programs: what reads as a row, and the atom it gives.
#include "input/programs.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "input/symbols.h"

namespace {

constexpr int maxFields = 8;  // fields of a row looked at; any after them are ignored

struct Fields {
    const char* start[maxFields];
    int length[maxFields];
    int count;
};

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

// A decimal number as the programs print them: sign, digits with at most one
// point, an exponent.
bool isNumber(const char* s, int length) {
    int at = 0;
    if (at < length && (s[at] == '-' || s[at] == '+')) ++at;
    int digits = 0;
    while (at < length && isDigit(s[at])) ++at, ++digits;
    if (at < length && s[at] == '.') {
        ++at;
        while (at < length && isDigit(s[at])) ++at, ++digits;
    }
    if (digits == 0) return false;
    if (at < length && (s[at] == 'e' || s[at] == 'E')) {
        ++at;
        if (at < length && (s[at] == '-' || s[at] == '+')) ++at;
        int exponent = 0;
        while (at < length && isDigit(s[at])) ++at, ++exponent;
        if (exponent == 0) return false;
    }
    return at == length;
}

bool isInteger(const char* s, int length) {
    if (length <= 0) return false;
    for (int i = 0; i < length; ++i) {
        if (!isDigit(s[i])) return false;
    }
    return true;
}

bool numbersFrom(const Fields& f, int first, int count) {
    if (f.count < first + count) return false;
    for (int i = first; i < first + count; ++i) {
        if (!isNumber(f.start[i], f.length[i])) return false;
    }
    return true;
}

bool isSymbolRow(const Fields& f) {
    return f.count >= 4 && elementOfWord(f.start[0], f.length[0]) >= 0 && numbersFrom(f, 1, 3);
}
bool isNumberedRow(const Fields& f) {
    return f.count >= 5 && isInteger(f.start[0], f.length[0]) && elementOfWord(f.start[1], f.length[1]) >= 0 &&
           numbersFrom(f, 2, 3);
}
bool isChargeRow(const Fields& f) { return f.count >= 6 && isInteger(f.start[0], f.length[0]) && numbersFrom(f, 2, 4); }
bool isLabelRow(const Fields& f) { return f.count >= 5 && isInteger(f.start[0], f.length[0]) && numbersFrom(f, 2, 3); }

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

bool endsSymbolBlock(const char* text, int length) { return !isSymbolRow(fieldsOf(text, length)); }
bool endsOrcaBlock(const char* text, int length) { return endsSymbolBlock(text, length); }
bool endsNumberedBlock(const char* text, int length) { return !isNumberedRow(fieldsOf(text, length)); }
bool endsChargeBlock(const char* text, int length) { return !isChargeRow(fieldsOf(text, length)); }
bool endsLabelBlock(const char* text, int length) { return !isLabelRow(fieldsOf(text, length)); }
bool endsNwchemBlock(const char* text, int length) {
    Fields f = fieldsOf(text, length);
    return !isChargeRow(f) && !isLabelRow(f);
}
bool endsMolproBlock(const char* text, int length) {
    Fields f = fieldsOf(text, length);
    return !isChargeRow(f) && !isSymbolRow(f);
}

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
    Fields f = fieldsOf(row, rowLength(row));
    if (!isSymbolRow(f)) return;
    atom->atomicNumber = elementOfWord(f.start[0], f.length[0]);
    setPosition(f, 1, scale, atom);
}

void convertNumberedRow(const char* row, double scale, Atom* atom) {
    *atom = {0, 0.0, 0.0, 0.0};
    Fields f = fieldsOf(row, rowLength(row));
    if (!isNumberedRow(f)) return;
    atom->atomicNumber = elementOfWord(f.start[1], f.length[1]);
    setPosition(f, 2, scale, atom);
}

void convertChargeRow(const char* row, double scale, Atom* atom) {
    *atom = {0, 0.0, 0.0, 0.0};
    Fields f = fieldsOf(row, rowLength(row));
    if (!isChargeRow(f)) return;
    atom->atomicNumber = chargeElement(numberAt(f, 2));
    setPosition(f, 3, scale, atom);
}

void convertLabelRow(const char* row, double scale, Atom* atom) {
    *atom = {0, 0.0, 0.0, 0.0};
    Fields f = fieldsOf(row, rowLength(row));
    if (!isLabelRow(f)) return;
    const int element = elementOfLabel(f.start[1], f.length[1]);
    atom->atomicNumber = element > 0 ? element : 0;
    setPosition(f, 2, scale, atom);
}
