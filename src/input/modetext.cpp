// Lines, words and numbers of a frequency section held in memory.
#include "input/modetext.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

bool nextLine(TextLines* text, Line* line) {
    if (text->at >= text->end) return false;
    const char* newline = static_cast<const char*>(std::memchr(text->at, '\n', text->end - text->at));
    if (!newline) return false;
    line->begin = text->at;
    line->end = newline > text->at && newline[-1] == '\r' ? newline - 1 : newline;
    text->at = newline + 1;
    return true;
}

bool lineContains(Line line, const char* part) {
    const size_t length = std::strlen(part);
    const size_t size = line.end - line.begin;
    if (length == 0 || length > size) return length == 0;
    for (const char* at = line.begin; at + length <= line.end; ++at) {
        if (*at == *part && std::memcmp(at, part, length) == 0) return true;
    }
    return false;
}

bool lineIsBlank(Line line) {
    for (const char* at = line.begin; at < line.end; ++at) {
        if (*at != ' ' && *at != '\t') return false;
    }
    return true;
}

int consecutiveNumbers(Line line, int most, long* first) {
    Word words[maxWords];
    const int count = splitWords(line, words, maxWords);
    if (count < 1 || count > most) return 0;
    long previous = 0;
    for (int i = 0; i < count; ++i) {
        long value;
        if (!wordInteger(words[i], &value) || (i > 0 && value != previous + 1)) return 0;
        if (i == 0) *first = value;
        previous = value;
    }
    return count;
}

namespace {

// Eight bytes at a time, the first in the lowest byte: a table's runs of
// spaces vary with each number's sign and size, and a branch per byte
// guesses them wrong at nearly every number.
inline std::uint64_t eightBytes(const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
constexpr std::uint64_t eachByte(unsigned char byte) { return 0x0101010101010101ULL * byte; }

// How many of the eight bytes lead before one that is no space.
inline int leadingSpaces(std::uint64_t bytes) {
    const std::uint64_t others = bytes ^ eachByte(' ');
    return others ? __builtin_ctzll(others) / 8 : 8;
}

}  // namespace

static bool isBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
static bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits from `at`, folded into `mantissa`; `at` is left after it.
// Past 19 digits the integer wraps without harm: beyond 15 it is not used.
static void digitRun(const char*& at, const char* end, unsigned long long* mantissa) {
    while (at < end && isDigit(*at)) *mantissa = *mantissa * 10 + static_cast<unsigned>(*at++ - '0');
}

// Splits and, for the common "-12.34567" (at most 15 digits, no exponent),
// gathers the digits in the same pass.
int splitWords(Line line, Word* words, int most) {
    int count = 0;
    const char* at = line.begin;
    const char* end = line.end;
    for (;;) {
        while (end - at >= 8) {
            const int spaces = leadingSpaces(eightBytes(at));
            at += spaces;
            if (spaces < 8) break;
        }
        while (at < end && isBlankChar(*at)) ++at;
        if (at >= end) return count;
        const char* start = at;
        // Without a branch: half of a table's numbers are negative, at random.
        const bool negative = *at == '-';
        at += static_cast<int>(negative) | static_cast<int>(*at == '+');
        unsigned long long mantissa = 0;
        const char* digitsStart = at;
        digitRun(at, end, &mantissa);
        int digits = static_cast<int>(at - digitsStart), decimals = 0;
        if (at < end && *at == '.') {
            const char* fraction = ++at;
            digitRun(at, end, &mantissa);
            decimals = static_cast<int>(at - fraction);
            digits += decimals;
        }
        // Fortran joins "0.00000000-10.25628105": a minus after a digit starts a word.
        const auto wordEnds = [&] { return at >= end || isBlankChar(*at) || (*at == '-' && isDigit(at[-1])); };
        bool plain = digits > 0 && digits <= 15;
        if (!wordEnds()) {
            plain = false;
            if (at == start) ++at;
            while (!wordEnds()) ++at;
        }
        if (count < most) {
            Word& word = words[count];
            word.begin = start;
            word.length = static_cast<int>(at - start);
            word.plain = plain;
            word.negative = negative;
            word.decimals = decimals;
            word.digits = mantissa;
        }
        ++count;
    }
}

bool wordIs(Word word, const char* text) {
    return static_cast<int>(std::strlen(text)) == word.length && std::memcmp(word.begin, text, word.length) == 0;
}

bool wordNumberByStrtod(Word word, double* value) {
    char copy[64];
    if (word.length <= 0 || word.length >= static_cast<int>(sizeof copy)) return false;
    std::memcpy(copy, word.begin, word.length);
    copy[word.length] = '\0';
    // Fortran's exponent letter D reads as E.
    for (int i = 0; i < word.length; ++i) {
        if (copy[i] == 'D' || copy[i] == 'd') copy[i] = 'E';
    }
    char* stop = nullptr;
    const double parsed = std::strtod(copy, &stop);
    if (stop != copy + word.length || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

bool wordInteger(Word word, long* value) {
    if (word.length <= 0 || word.length > 18) return false;
    long parsed = 0;
    for (int i = 0; i < word.length; ++i) {
        if (!isDigit(word.begin[i])) return false;
        parsed = parsed * 10 + (word.begin[i] - '0');
    }
    *value = parsed;
    return true;
}

void takeFrequency(ModeDraft* draft, Word word) {
    double value;
    draft->hasFrequency = true;
    if (!wordNumber(word, &value) || std::fabs(value) > mostFrequency) {
        draft->ok = false;
        return;
    }
    draft->vibration.frequency = value;
}

void takeIntensity(ModeDraft* draft, Word word, double factor) {
    double value;
    if (!wordNumber(word, &value) || std::fabs(value) > mostIntensity) {
        draft->ok = false;
        return;
    }
    draft->vibration.hasIntensity = true;
    draft->vibration.intensity = value * factor;
}

void takeActivity(ModeDraft* draft, Word word) {
    double value;
    if (!wordNumber(word, &value) || std::fabs(value) > mostIntensity) {
        draft->ok = false;
        return;
    }
    draft->vibration.hasActivity = true;
    draft->vibration.activity = value;
}

void keepDrafts(std::vector<ModeDraft>* drafts, VibrationSection* section) {
    for (ModeDraft& draft : *drafts) {
        if (draft.ok && draft.hasFrequency) section->modes.push_back(std::move(draft.vibration));
    }
    drafts->clear();
}

void keepWhole(std::vector<ModeDraft>* drafts, const std::vector<bool>& whole, VibrationSection* section) {
    std::vector<ModeDraft> kept;
    for (size_t i = 0; i < drafts->size(); ++i) {
        if (whole[i] && (*drafts)[i].vibration.frequency != 0.0) kept.push_back(std::move((*drafts)[i]));
    }
    keepDrafts(&kept, section);
}
