// Energy lines per kind, as data; a range's energy from the first text in precedence that it holds.
#include "input/energies.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

#include "input/filetype.h"
#include "input/kinds.h"
#include "input/rows.h"

// The kind's lines are in its record of the kinds table.
const EnergyKind* energyKindOf(int fileType) {
    const Kind* kind = kindOf(fileType);
    return kind && kind->energies.fileType != fileTypeNone ? &kind->energies : nullptr;
}

bool kindHasEnergies(int fileType) { return energyKindOf(fileType) != nullptr; }

EnergySide energySide(int fileType, const char* headerText) {
    const EnergyKind* kind = energyKindOf(fileType);
    if (!kind) return energyAfter;
    for (int i = 0; i < kind->headerSideCount; ++i) {
        if (headerText && std::strcmp(kind->headerSides[i].header, headerText) == 0) return kind->headerSides[i].side;
    }
    return kind->side;
}

static bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// A field ends at a blank or the line's end; the caller's length may end it sooner.
static bool endsField(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool readEnergyNumber(const char* text, long length, double* value) {
    long at = 0;
    while (at < length && (text[at] == ' ' || text[at] == '\t')) ++at;
    long end = at;
    while (end < length && !endsField(text[end])) ++end;
    // The whole field is the number, or there is none: "1e", "0x1p3" and
    // "-76.4**" are no energies, though a prefix of each converts.
    constexpr int numberSize = 48;
    char number[numberSize];
    const long n = end - at;
    if (n == 0 || n >= numberSize) return false;
    for (long i = 0; i < n; ++i) {
        const char c = text[at + i];
        if (!isNumberByte(c)) return false;
        number[i] = c == 'D' || c == 'd' ? 'E' : c;
    }
    number[n] = '\0';
    char* stop = nullptr;
    const double read = std::strtod(number, &stop);
    // beyond the range of a double no energy is printed
    if (stop != number + n || !std::isfinite(read)) return false;
    *value = read;
    return true;
}

static bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether the word (upper case) stands at `at` in any case, whole: no word byte right before or after it.
static bool wordAt(const char* line, long length, long at, const char* word, long wordLength) {
    if (at > 0 && isWordByte(line[at - 1])) return false;
    if (at + wordLength > length) return false;
    for (long i = 0; i < wordLength; ++i) {
        if (upper(line[at + i]) != word[i]) return false;
    }
    return at + wordLength == length || !isWordByte(line[at + wordLength]);
}

bool xyzCommentEnergy(const char* line, long length, double* value) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    // An "=" with no blank on either side is a key=value pair.
    for (long i = 1; i + 1 < length; ++i) {
        if (line[i] == '=' && !isLineBlank(line[i - 1]) && !isLineBlank(line[i + 1])) return false;
    }
    static const char* const keywords[] = {"ENERGY", "E"};
    for (long at = 0; at < length; ++at) {
        for (const char* keyword : keywords) {
            const long keywordLength = static_cast<long>(std::strlen(keyword));
            if (!wordAt(line, length, at, keyword, keywordLength)) continue;
            long number = at + keywordLength;
            if (number >= length || !(isLineBlank(line[number]) || line[number] == ':' || line[number] == '=')) continue;
            while (number < length && isLineBlank(line[number])) ++number;
            if (number < length && (line[number] == ':' || line[number] == '=')) ++number;
            long end = number;
            while (end < length && isLineBlank(line[end])) ++end;
            while (end < length && isNumberByte(line[end])) ++end;
            // a number alone, not the start of a word such as "2nd"
            if (end < length && !isLineBlank(line[end]) && line[end] != ',' && line[end] != ';') continue;
            if (readEnergyNumber(line + number, end - number, value)) return true;
        }
    }
    return false;
}

// Where `word` (upper case) first stands in [at, end) in any case; null when nowhere.
static const char* findAnyCase(const char* at, const char* end, const char* word, size_t length) {
    for (; at + length <= end; ++at) {
        size_t i = 0;
        while (i < length && (at[i] == word[i] || (at[i] >= 'a' && at[i] <= 'z' && at[i] - 'a' + 'A' == word[i]))) ++i;
        if (i == length) return at;
    }
    return nullptr;
}

// The value of the line that holds the text at `at`; false when the line carries none.
static bool lineValue(const EnergyText& text, const char* at, const char* end, double* value) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (!lineEnd) lineEnd = end;
    const char* number = at + std::strlen(text.text);
    if (*text.numberAfter) {
        const size_t afterLength = std::strlen(text.numberAfter);
        const char* after = text.anyCase ? findAnyCase(number, lineEnd, text.numberAfter, afterLength)
                                         : static_cast<const char*>(memmem(number, static_cast<size_t>(lineEnd - number),
                                                                           text.numberAfter, afterLength));
        if (!after) return false;
        number = after + afterLength;
    }
    if (!readEnergyNumber(number, lineEnd - number, value)) return false;
    if (*text.follows && !memmem(number, static_cast<size_t>(lineEnd - number), text.follows, std::strlen(text.follows)))
        return false;
    return true;
}

static void noteValue(EnergyRange* range, int t, double value) {
    if (!range->found[t]) range->first[t] = value;
    range->found[t] = true;
    range->value[t] = value;
}

// The printable bytes from the most to the least frequent in the outputs of
// every kind, each kind weighing the same; a byte not here is rarer still.
static const char outputBytesByFrequency[] =
    " 0.-123456897entCriaos=*H,ElcAuDSmgdp)(T:ROINyfMh+BFGLPbvYxU/XZzKw|VkWJ'>%_#<q[]Q!^\"@$j\\?{};&~`";

static int outputByteRarity(char c) {
    const char* at = c ? std::strchr(outputBytesByFrequency, c) : nullptr;
    return at ? static_cast<int>(at - outputBytesByFrequency) : static_cast<int>(sizeof outputBytesByFrequency);
}

// One kind's texts, each found through a pair of neighbouring bytes whose
// first is the text's rarest (the pass looks for the first bytes everywhere,
// for the pairs only where one stands): one pass over the bytes for all the
// pairs stands in for a search per text.
struct EnergyPlan {
    const EnergyKind* kind;
    long lengths[maxEnergyTexts];    // characters of each text
    int keyOffsets[maxEnergyTexts];  // characters from the text's start to its pair
};

static EnergyPlan planOf(const EnergyKind& kind) {
    EnergyPlan plan = {&kind, {}, {}};
    for (int t = 0; t < kind.count; ++t) {
        const char* text = kind.texts[t].text;
        plan.lengths[t] = static_cast<long>(std::strlen(text));
        int best = 0;
        for (int k = 1; k + 1 < plan.lengths[t]; ++k) {
            const int rarity = outputByteRarity(text[k]), bestRarity = outputByteRarity(text[best]);
            if (rarity > bestRarity || (rarity == bestRarity && outputByteRarity(text[k + 1]) > outputByteRarity(text[best + 1])))
                best = k;
        }
        plan.keyOffsets[t] = best;
    }
    return plan;
}

struct EnergyPlans {
    EnergyPlan plans[kindCount + 1];  // per FileType code
};

// Made once, on first use, for every kind (the readings of several threads share them).
static const EnergyPlan* planFor(const EnergyKind* kind) {
    static const EnergyPlans all = [] {
        EnergyPlans made;
        for (int fileType = 1; fileType <= kindCount; ++fileType) {
            const EnergyKind* energies = energyKindOf(fileType);
            if (energies) made.plans[fileType] = planOf(*energies);
        }
        return made;
    }();
    return &all.plans[kind->fileType];
}

namespace {

// One pass over the bytes: the texts still looked for and where each may next start.
struct EnergyPass {
    const EnergyPlan* plan;
    const char* bytes;
    long count;
    EnergyRange* range;
    int live;                       // texts before this one in precedence are looked for
    long next[maxEnergyTexts];      // a text starts again only after its last occurrence
    char pairs[maxEnergyTexts][2];  // the live texts' distinct pairs
    int pairCount;
};

void planPairs(EnergyPass* pass) {
    pass->pairCount = 0;
    for (int t = 0; t < pass->live; ++t) {
        const char* key = pass->plan->kind->texts[t].text + pass->plan->keyOffsets[t];
        bool shared = false;
        for (int p = 0; p < pass->pairCount && !shared; ++p) shared = pass->pairs[p][0] == key[0] && pass->pairs[p][1] == key[1];
        if (shared) continue;
        pass->pairs[pass->pairCount][0] = key[0];
        pass->pairs[pass->pairCount][1] = key[1];
        ++pass->pairCount;
    }
}

// Tests the pair at `place` against every live text held through it; a
// text standing there, wholly in the bytes, gives its line's value.
void testPair(EnergyPass* pass, long place) {
    const EnergyPlan& plan = *pass->plan;
    const char* bytes = pass->bytes;
    for (int t = 0; t < pass->live; ++t) {
        const EnergyText& text = plan.kind->texts[t];
        const int o = plan.keyOffsets[t];
        if (bytes[place] != text.text[o] || bytes[place + 1] != text.text[o + 1]) continue;
        const long start = place - o;
        if (start < pass->next[t] || start + plan.lengths[t] > pass->count) continue;
        if (std::memcmp(bytes + start, text.text, static_cast<size_t>(plan.lengths[t])) != 0) continue;
        pass->next[t] = start + plan.lengths[t];
        double value;
        if (!lineValue(text, bytes + start, bytes + pass->count, &value)) continue;
        noteValue(pass->range, t, value);
        // A text found outranks the later ones in every range these bytes belong to.
        pass->live = t + 1;
        return;
    }
}

// The pair tests 64 bytes at a time where the processor has AVX2, else 32
// with SSE2: the first bytes of the pairs at every place, and the whole
// pairs only where one of them stands, which the texts' rare bytes make
// seldom. Stops after the bytes in which the live texts changed; gives
// where it stopped.
#if defined(__x86_64__) && defined(__GNUC__)
template <int Pairs>
__attribute__((target("avx2"))) long scanPairsWide(EnergyPass* pass, long from) {
    const char* bytes = pass->bytes;
    const long count = pass->count;
    const int live = pass->live;
    __m256i firstKeys[Pairs], secondKeys[Pairs];
    for (int p = 0; p < Pairs; ++p) {
        firstKeys[p] = _mm256_set1_epi8(pass->pairs[p][0]);
        secondKeys[p] = _mm256_set1_epi8(pass->pairs[p][1]);
    }
    long place = from;
    while (place + 65 <= count) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + place));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + place + 32));
        __m256i anyLow = _mm256_cmpeq_epi8(low, firstKeys[0]);
        __m256i anyHigh = _mm256_cmpeq_epi8(high, firstKeys[0]);
        for (int p = 1; p < Pairs; ++p) {
            anyLow = _mm256_or_si256(anyLow, _mm256_cmpeq_epi8(low, firstKeys[p]));
            anyHigh = _mm256_or_si256(anyHigh, _mm256_cmpeq_epi8(high, firstKeys[p]));
        }
        const __m256i any = _mm256_or_si256(anyLow, anyHigh);
        place += 64;
        if (__builtin_expect(_mm256_testz_si256(any, any), 1)) continue;
        const __m256i lowNext = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + place - 63));
        const __m256i highNext = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + place - 31));
        __m256i pairLow = _mm256_setzero_si256(), pairHigh = _mm256_setzero_si256();
        for (int p = 0; p < Pairs; ++p) {
            pairLow = _mm256_or_si256(pairLow, _mm256_and_si256(_mm256_cmpeq_epi8(low, firstKeys[p]), _mm256_cmpeq_epi8(lowNext, secondKeys[p])));
            pairHigh = _mm256_or_si256(pairHigh, _mm256_and_si256(_mm256_cmpeq_epi8(high, firstKeys[p]), _mm256_cmpeq_epi8(highNext, secondKeys[p])));
        }
        unsigned long long hits = static_cast<unsigned>(_mm256_movemask_epi8(pairLow)) |
                                  static_cast<unsigned long long>(static_cast<unsigned>(_mm256_movemask_epi8(pairHigh))) << 32;
        if (!hits) continue;
        do {
            testPair(pass, place - 64 + __builtin_ctzll(hits));
            hits &= hits - 1;
        } while (hits);
        if (pass->live != live) break;
    }
    return place;
}
#endif

#ifdef __SSE2__
template <int Pairs>
long scanPairsNarrow(EnergyPass* pass, long from) {
    const char* bytes = pass->bytes;
    const long count = pass->count;
    const int live = pass->live;
    __m128i firstKeys[Pairs], secondKeys[Pairs];
    for (int p = 0; p < Pairs; ++p) {
        firstKeys[p] = _mm_set1_epi8(pass->pairs[p][0]);
        secondKeys[p] = _mm_set1_epi8(pass->pairs[p][1]);
    }
    long place = from;
    while (place + 33 <= count) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + place));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + place + 16));
        __m128i anyLow = _mm_cmpeq_epi8(low, firstKeys[0]);
        __m128i anyHigh = _mm_cmpeq_epi8(high, firstKeys[0]);
        for (int p = 1; p < Pairs; ++p) {
            anyLow = _mm_or_si128(anyLow, _mm_cmpeq_epi8(low, firstKeys[p]));
            anyHigh = _mm_or_si128(anyHigh, _mm_cmpeq_epi8(high, firstKeys[p]));
        }
        place += 32;
        if (__builtin_expect(_mm_movemask_epi8(_mm_or_si128(anyLow, anyHigh)) == 0, 1)) continue;
        const __m128i lowNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + place - 31));
        const __m128i highNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + place - 15));
        __m128i pairLow = _mm_setzero_si128(), pairHigh = _mm_setzero_si128();
        for (int p = 0; p < Pairs; ++p) {
            pairLow = _mm_or_si128(pairLow, _mm_and_si128(_mm_cmpeq_epi8(low, firstKeys[p]), _mm_cmpeq_epi8(lowNext, secondKeys[p])));
            pairHigh = _mm_or_si128(pairHigh, _mm_and_si128(_mm_cmpeq_epi8(high, firstKeys[p]), _mm_cmpeq_epi8(highNext, secondKeys[p])));
        }
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(pairLow)) | static_cast<unsigned>(_mm_movemask_epi8(pairHigh)) << 16;
        if (!hits) continue;
        do {
            testPair(pass, place - 32 + __builtin_ctz(hits));
            hits &= hits - 1;
        } while (hits);
        if (pass->live != live) break;
    }
    return place;
}
#endif

// The widest scan the processor has, then the last bytes one place at a
// time (a pair needs the byte after it); gives where it stopped.
long scanPairs(EnergyPass* pass, long place) {
    const int live = pass->live;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        switch (pass->pairCount) {
        case 1: place = scanPairsWide<1>(pass, place); break;
        case 2: place = scanPairsWide<2>(pass, place); break;
        case 3: place = scanPairsWide<3>(pass, place); break;
        default: place = scanPairsWide<4>(pass, place); break;
        }
        if (pass->live != live) return place;
    }
#endif
#ifdef __SSE2__
    switch (pass->pairCount) {
    case 1: place = scanPairsNarrow<1>(pass, place); break;
    case 2: place = scanPairsNarrow<2>(pass, place); break;
    case 3: place = scanPairsNarrow<3>(pass, place); break;
    default: place = scanPairsNarrow<4>(pass, place); break;
    }
    if (pass->live != live) return place;
#endif
    for (; place + 1 < pass->count && pass->live == live; ++place) testPair(pass, place);
    return place;
}
static_assert(maxEnergyTexts == 4, "a scan for every count of pairs");

// The texts' lines in one pass; the pairs looked for shrink as a found text outranks later ones.
void searchTexts(EnergyPass* pass) {
    long place = 0;
    for (;;) {
        const int live = pass->live;
        planPairs(pass);
        place = scanPairs(pass, place);
        if (pass->live == live) return;  // the scan reached the end
    }
}

// Each line of a kind whose lines have a form of their own.
void searchLines(const EnergyKind& kind, const char* bytes, long count, EnergyRange* range) {
    const char* end = bytes + count;
    for (const char* line = bytes; line < end;) {
        const char* newline = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        const char* lineEnd = newline ? newline + 1 : end;
        double value;
        if (kind.lineEnergy(line, lineEnd - line, &value)) noteValue(range, 0, value);
        line = lineEnd;
    }
}

}  // namespace

void searchEnergies(int fileType, const char* bytes, long count, EnergyRange* range) {
    const EnergyKind* kind = energyKindOf(fileType);
    if (!kind || count <= 0) return;
    if (kind->lineEnergy) {
        searchLines(*kind, bytes, count, range);
        return;
    }
    EnergyPass pass;
    pass.plan = planFor(kind);
    pass.bytes = bytes;
    pass.count = count;
    pass.range = range;
    pass.live = kind->count;
    for (int t = 0; t < kind->count; ++t) {
        pass.next[t] = 0;
        if (range->found[t] && pass.live > t + 1) pass.live = t + 1;
    }
    searchTexts(&pass);
}

void joinEnergyRange(EnergyRange* range, const EnergyRange& later) {
    for (int t = 0; t < maxEnergyTexts; ++t) {
        if (later.found[t]) {
            if (!range->found[t]) range->first[t] = later.first[t];
            range->found[t] = true;
            range->value[t] = later.value[t];
        }
    }
}

bool rangeEnergy(const EnergyRange& range, double* energy) {
    for (int t = 0; t < maxEnergyTexts; ++t) {
        if (range.found[t]) {
            *energy = range.value[t];
            return true;
        }
    }
    return false;
}

bool rangeFirstEnergy(const EnergyRange& range, double* energy) {
    for (int t = 0; t < maxEnergyTexts; ++t) {
        if (range.found[t]) {
            *energy = range.first[t];
            return true;
        }
    }
    return false;
}
