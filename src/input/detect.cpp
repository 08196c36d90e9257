// File type detection. YRMA, Gaussian, GAMESS and Priroda: the first piece
// that completes a marker combination names the kind, found by one pair scan
// over the window. Only where none of them is: ORCA, NWChem, Q-Chem, Psi4 and
// Molpro by a banner near the file's start with one of its coordinate headers,
// the Molpro log by its header and column line, XYZ by the shape of its first
// frame; once one of these is named, a combination of the four counts only
// within the file's first 4 MiB or before that naming.
#include "input/detect.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "input/kinds/xyz.h"
#include "input/markers.h"
#include "input/limits.h"
#include "input/pieces.h"
#include "input/source.h"

int currentFileType = 0;

constexpr int maxMarkers = 16;       // distinct marker texts of all kinds
constexpr int maxCombinations = 16;  // marker pairs that name a kind
constexpr long long fixedRowReach = 4LL << 20;  // bytes where the four kinds' combinations count once a program is named
constexpr int bannerLength = 9;      // characters: "Priroda " and its digit
static_assert(bannerLength == textLength(prirodaBanner) + 1, "the banner's length");
// At most as many markers as the tables hold texts, each of them once (with
// the YRMA keyword and the banner), and one combination per header or program line.
static_assert(1 + yrmaHeaderCount + 2 * gaussianLayoutCount + 2 * gamessUnitCount + prirodaProgramCount + 1 <=
                  maxMarkers,
              "every marker text fits the marker set");
static_assert(yrmaHeaderCount + gaussianLayoutCount + gamessUnitCount + prirodaProgramCount + 1 <= maxCombinations,
              "every combination fits the marker set");

// The Gaussian headers are looked for through their start: the coordinate
// text at their end stands in many lines that are no header.
constexpr const char* gaussianHeaderLead = "Center     Atomic";
constexpr bool gaussianHeadersLead() {
    for (const GaussianLayout& layout : gaussianLayouts) {
        if (!holdsText(layout.header, gaussianHeaderLead)) return false;
    }
    return true;
}
static_assert(gaussianHeadersLead(), "every Gaussian header holds the text it is looked for through");

struct Combination {
    int fileType;
    int first;   // marker index
    int second;  // marker index, -1 when the first alone names the kind
};

// One marker text. A kind's own texts are looked for through an anchor each
// holds, markers that share an anchor found in one pass over the window; the
// programs' texts one by one, a header only once the banner it follows is met.
struct Marker {
    const char* text;
    int length;        // characters
    const char* anchor;
    int anchorLength;  // characters
    int anchorOffset;  // characters from the text's start to the anchor's
    // The Priroda banner: at the file's first piece's start, after at most one
    // blank, then a digit. A program's banner: within bannerReach of the start.
    bool banner;
    int program;       // row of programTexts; -1 for the Molpro log's texts and the kinds' own
    int follows;       // the marker that must be met first, -1 none
    long long from;    // file offset the search for a program's text goes on from
    long long found;   // file offset of the piece where it was first met; -1 while not
};

struct MarkerSet {
    Marker markers[maxMarkers];
    int markerCount;
    Combination combinations[maxCombinations];
    int combinationCount;
};

// The index of the marker, added when new. An anchor the text does not hold
// is replaced by the text itself.
static int addMarker(Marker* markers, int* count, const char* text, const char* anchor, bool banner = false,
                     int program = -1, int follows = -1) {
    for (int i = 0; i < *count; ++i) {
        if (std::strcmp(markers[i].text, text) == 0 && markers[i].banner == banner && markers[i].follows == follows)
            return i;
    }
    const char* held = std::strstr(text, anchor);
    if (!held) {
        anchor = text;
        held = text;
    }
    Marker& m = markers[*count];
    m.text = text;
    m.length = static_cast<int>(std::strlen(text));
    m.anchor = anchor;
    m.anchorLength = static_cast<int>(std::strlen(anchor));
    m.anchorOffset = static_cast<int>(held - text);
    m.banner = banner;
    m.program = program;
    m.follows = follows;
    m.from = 0;
    m.found = -1;
    return (*count)++;
}

static void addCombination(MarkerSet* set, int fileType, int first, int second) {
    set->combinations[set->combinationCount++] = {fileType, first, second};
}

// Every marker of every kind's table, and the pairs of them that name a kind.
static void collectMarkers(MarkerSet* set) {
    set->markerCount = 0;
    set->combinationCount = 0;
    int keyword = addMarker(set->markers, &set->markerCount, yrmaKeyword, yrmaKeyword);
    for (int i = 0; i < yrmaHeaderCount; ++i) {
        addCombination(set, fileTypeYrma, keyword, addMarker(set->markers, &set->markerCount, yrmaHeaders[i], yrmaHeaderAnchor));
    }
    for (int i = 0; i < gaussianLayoutCount; ++i) {
        int header = addMarker(set->markers, &set->markerCount, gaussianLayouts[i].header, gaussianHeaderLead);
        addCombination(set, fileTypeGaussian, header, addMarker(set->markers, &set->markerCount, gaussianLayouts[i].columns, gaussianColumnsAnchor));
    }
    for (int i = 0; i < gamessUnitCount; ++i) {
        int header = addMarker(set->markers, &set->markerCount, gamessUnits[i].header, gamessUnits[i].header);
        addCombination(set, fileTypeGamess, header, addMarker(set->markers, &set->markerCount, gamessUnits[i].columns, gamessColumnsAnchor));
    }
    for (int i = 0; i < prirodaProgramCount; ++i) {
        addCombination(set, fileTypePriroda, addMarker(set->markers, &set->markerCount, prirodaPrograms[i], prirodaAnchor), -1);
    }
    addCombination(set, fileTypePriroda, addMarker(set->markers, &set->markerCount, prirodaBanner, prirodaAnchor, true), -1);
}

// Whether the marker stands at `start` wholly inside the text of the piece
// that begins at pieceStart.
static bool holdsMarker(const PieceSource* source, const Marker& m, long start, long pieceStart) {
    const char* bytes = source->bytes;
    long end = start + (m.banner ? bannerLength : m.length);
    if (start < pieceStart || end > pieceStart + source->pieceLength || end > source->count) return false;
    if (std::memcmp(bytes + start, m.text, static_cast<size_t>(m.length)) != 0) return false;
    if (m.banner) {
        // Only the file's first piece: Gaussian and GAMESS echo a job title
        // near their top, and such a title may well begin "Priroda 17".
        bool leading = source->offset + pieceStart == 0 &&
                       (start == pieceStart || (start == pieceStart + 1 && bytes[pieceStart] == ' '));
        return leading && bytes[start + m.length] >= '0' && bytes[start + m.length] <= '9';
    }
    // A piece's text ends at its first NUL byte.
    return !std::memchr(bytes + pieceStart, '\0', static_cast<size_t>(start - pieceStart));
}

// Tests the anchor occurrence at `position` against every marker not yet met
// that shares the anchor of marker `lead`; `base` is a piece start at or
// before it, moved to the occurrence's piece.
static void noteAnchor(const PieceSource* source, MarkerSet* set, int lead, long position, long* base) {
    const char* anchor = set->markers[lead].anchor;
    long pieceStart = -1;
    for (int i = lead; i < set->markerCount; ++i) {
        Marker& m = set->markers[i];
        if (m.anchor != anchor || m.found >= 0) continue;
        if (pieceStart < 0) {
            pieceStart = pieceStartAt(source, *base, position);
            *base = pieceStart;
        }
        if (holdsMarker(source, m, position - m.anchorOffset, pieceStart)) m.found = source->offset + pieceStart;
    }
}

// How seldom a byte stands in an output file: spaces, digits and small
// letters on every line, capitals and brackets far less often.
static int byteRarity(char c) {
    if (c == ' ' || (c >= '0' && c <= '9') || c == '.' || c == '-') return 0;
    if (c >= 'a' && c <= 'z') return 1;
    if (c >= 'A' && c <= 'Z') return 3;
    return 4;
}

constexpr int maxAnchors = maxMarkers;

// The distinct anchors, each found through a pair of neighbouring bytes it
// holds: one scan of the window for all the pairs stands in for a search per
// anchor. The scan compares each byte with the pairs' first bytes and the
// byte after it with their second bytes; a place where both match stands for
// a pair, and the pairs are told apart only there.
struct AnchorScan {
    int leads[maxAnchors];       // marker index of each anchor's first marker
    int keyOffsets[maxAnchors];  // characters from the anchor's start to its pair
    int count;
    char firsts[maxAnchors];     // the distinct first bytes of the pairs
    int firstCount;
    char seconds[maxAnchors];    // the distinct second bytes
    int secondCount;
    unsigned short pairKeys[maxAnchors];  // each anchor's pair, its first byte the low one; past count, the first's
};

// The two bytes from `at` as one number, the first the low byte.
static unsigned short pairKey(const char* at) {
    return static_cast<unsigned short>(static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8);
}

// A pair worth scanning for: neither byte one that every line holds, and
// one of them a capital or a sign.
static bool keyPair(const char* at) {
    return byteRarity(at[0]) > 0 && byteRarity(at[1]) > 0 && byteRarity(at[0]) + byteRarity(at[1]) >= 4;
}

static bool holdsByte(const char* set, int count, char c) {
    for (int i = 0; i < count; ++i) {
        if (set[i] == c) return true;
    }
    return false;
}

static void addByte(char* set, int* count, char c) {
    if (!holdsByte(set, *count, c)) set[(*count)++] = c;
}

// Chooses each anchor's pair so that the pairs share as many bytes as they
// can, fewer compares per byte scanned: the anchors with the fewest pairs to
// choose from first, then the pair that brings the fewest new bytes, the
// rarer of two. An anchor with no key pair takes its rarest.
static void planAnchorScan(const MarkerSet& set, AnchorScan* scan) {
    scan->count = 0;
    scan->firstCount = 0;
    scan->secondCount = 0;
    int choices[maxAnchors];
    for (int i = 0; i < set.markerCount; ++i) {
        bool lead = true;
        for (int j = 0; j < i && lead; ++j) lead = set.markers[j].anchor != set.markers[i].anchor;
        if (!lead) continue;
        const Marker& m = set.markers[i];
        choices[scan->count] = 0;
        for (int k = 0; k + 1 < m.anchorLength; ++k) choices[scan->count] += keyPair(m.anchor + k) ? 1 : 0;
        scan->leads[scan->count] = i;
        scan->keyOffsets[scan->count] = -1;
        ++scan->count;
    }
    for (int planned = 0; planned < scan->count; ++planned) {
        int a = -1;
        for (int b = 0; b < scan->count; ++b) {
            if (scan->keyOffsets[b] < 0 && (a < 0 || choices[b] < choices[a])) a = b;
        }
        const Marker& m = set.markers[scan->leads[a]];
        auto rarity = [&](int k) { return byteRarity(m.anchor[k]) + byteRarity(m.anchor[k + 1]); };
        auto added = [&](int k) {
            return (holdsByte(scan->firsts, scan->firstCount, m.anchor[k]) ? 0 : 1) +
                   (holdsByte(scan->seconds, scan->secondCount, m.anchor[k + 1]) ? 0 : 1);
        };
        int best = 0;
        for (int k = 1; k + 1 < m.anchorLength; ++k) {
            if (choices[a] == 0) {
                if (rarity(k) > rarity(best)) best = k;
            } else if (keyPair(m.anchor + k) &&
                       (!keyPair(m.anchor + best) || added(k) < added(best) || (added(k) == added(best) && rarity(k) > rarity(best)))) {
                best = k;
            }
        }
        scan->keyOffsets[a] = best;
        addByte(scan->firsts, &scan->firstCount, m.anchor[best]);
        addByte(scan->seconds, &scan->secondCount, m.anchor[best + 1]);
        scan->pairKeys[a] = pairKey(m.anchor + best);
    }
    for (int a = scan->count; a < maxAnchors; ++a) scan->pairKeys[a] = scan->pairKeys[0];
}

// Tests the pair at window index `place` against every anchor held through
// it: an anchor that stands there, wholly in [from, count), is noted.
static void testPair(const PieceSource* source, MarkerSet* set, const AnchorScan& scan, long from, long place,
                     long* bases) {
    const char* bytes = source->bytes;
    const unsigned short pair = pairKey(bytes + place);
    for (int a = 0; a < scan.count; ++a) {
        if (scan.pairKeys[a] != pair) continue;
        const Marker& l = set->markers[scan.leads[a]];
        const int o = scan.keyOffsets[a];
        long start = place - o;
        if (start < from || start + l.anchorLength > source->count) continue;
        // The ends first: most places that hold a pair hold no more of its anchor.
        if (bytes[start] != l.anchor[0] || bytes[start + l.anchorLength - 1] != l.anchor[l.anchorLength - 1]) continue;
        if (std::memcmp(bytes + start, l.anchor, static_cast<size_t>(l.anchorLength)) != 0) continue;
        noteAnchor(source, set, scan.leads[a], start, &bases[a]);
    }
}

#if defined(__SSE2__)
// The scans below hold the key bytes in registers, their counts fixed as the
// program is compiled; a larger set is padded with repeats of its last byte.
// Each round of 64 bytes first looks for the pairs' first bytes alone, fewer
// compares, and only where one stands for the pairs.
constexpr int maxKeyBytes = 7;  // first (and second) bytes a scan is compiled for

// The i-th byte of a key set, its last one past its end.
static char keyByte(const char* set, int count, int i) { return set[i < count ? i : (count > 1 ? count - 1 : 0)]; }

// The lanes of the 16 places from `at` where a first byte stands.
template <int firstCount>
__attribute__((always_inline)) static inline __m128i narrowFirstsAt(const char* at, const __m128i* firstKeys) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i match = _mm_cmpeq_epi8(first, firstKeys[0]);
    for (int i = 1; i < firstCount; ++i) match = _mm_or_si128(match, _mm_cmpeq_epi8(first, firstKeys[i]));
    return match;
}

// The lanes of the 16 places from `at` where a first byte stands before a second one.
template <int firstCount, int secondCount>
__attribute__((always_inline)) static inline __m128i narrowPairsAt(const char* at, const __m128i* firstKeys,
                                                                  const __m128i* secondKeys) {
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    __m128i match = _mm_cmpeq_epi8(second, secondKeys[0]);
    for (int i = 1; i < secondCount; ++i) match = _mm_or_si128(match, _mm_cmpeq_epi8(second, secondKeys[i]));
    return _mm_and_si128(narrowFirstsAt<firstCount>(at, firstKeys), match);
}

// Whether the two bytes from `at` are an anchor's pair: most places the scan
// gives hold a first and a second byte of two different pairs, and one
// compare with every anchor's pair tells them.
__attribute__((always_inline)) static inline bool holdsAnchorPair(const AnchorScan& scan, const char* at) {
    const __m128i probe = _mm_set1_epi16(static_cast<short>(pairKey(at)));
    const unsigned held =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(scan.pairKeys)), probe))) |
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(scan.pairKeys + 8)), probe))) << 16;
    return held != 0;  // the keys past the count repeat the first anchor's
}

// Every place from `at` whose bit `lanes` sets tested for the pairs, in the
// order they stand. The calls come after all compares of a round: they keep
// no key in a register.
__attribute__((always_inline)) static inline void testLanes(const PieceSource* source, MarkerSet* set,
                                                             const AnchorScan& scan, long from, long at,
                                                             unsigned long long lanes, long* bases) {
    for (; lanes; lanes &= lanes - 1) {
        const long place = at + __builtin_ctzll(lanes);
        if (holdsAnchorPair(scan, source->bytes + place)) testPair(source, set, scan, from, place, bases);
    }
}

// The scan that every x86-64 processor runs, 16 bytes per compare. Gives
// the window index it stopped at.
template <int firstCount, int secondCount>
static long scanPairsNarrow(const PieceSource* source, MarkerSet* set, const AnchorScan& scan, long from, long place,
                            long* bases) {
    const char* bytes = source->bytes;
    const long count = source->count;
    __m128i firstKeys[firstCount], secondKeys[secondCount];
    for (int i = 0; i < firstCount; ++i) firstKeys[i] = _mm_set1_epi8(keyByte(scan.firsts, scan.firstCount, i));
    for (int i = 0; i < secondCount; ++i) secondKeys[i] = _mm_set1_epi8(keyByte(scan.seconds, scan.secondCount, i));
    for (; place + 65 <= count; place += 64) {
        const char* at = bytes + place;
        const __m128i firsts = _mm_or_si128(_mm_or_si128(narrowFirstsAt<firstCount>(at, firstKeys), narrowFirstsAt<firstCount>(at + 16, firstKeys)),
                                            _mm_or_si128(narrowFirstsAt<firstCount>(at + 32, firstKeys), narrowFirstsAt<firstCount>(at + 48, firstKeys)));
        if (!_mm_movemask_epi8(firsts)) continue;
        unsigned long long lanes = 0;
        for (int part = 0; part < 64; part += 16) {
            const __m128i pairs = narrowPairsAt<firstCount, secondCount>(at + part, firstKeys, secondKeys);
            lanes |= static_cast<unsigned long long>(static_cast<unsigned>(_mm_movemask_epi8(pairs))) << part;
        }
        testLanes(source, set, scan, from, place, lanes, bases);
    }
    for (; place + 17 <= count; place += 16) {
        const __m128i pairs = narrowPairsAt<firstCount, secondCount>(bytes + place, firstKeys, secondKeys);
        testLanes(source, set, scan, from, place, static_cast<unsigned>(_mm_movemask_epi8(pairs)), bases);
    }
    return place;
}

template <int firstCount, int secondCount>
struct NarrowScan {
    static long run(const PieceSource* source, MarkerSet* set, const AnchorScan& scan, long from, long place, long* bases) {
        return scanPairsNarrow<firstCount, secondCount>(source, set, scan, from, place, bases);
    }
};

#if defined(__x86_64__) && defined(__GNUC__)
// The same 32 bytes per compare, where the processor has AVX2.
template <int firstCount>
__attribute__((target("avx2"), always_inline)) static inline __m256i wideFirstsAt(const char* at, const __m256i* firstKeys) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    __m256i match = _mm256_cmpeq_epi8(first, firstKeys[0]);
    for (int i = 1; i < firstCount; ++i) match = _mm256_or_si256(match, _mm256_cmpeq_epi8(first, firstKeys[i]));
    return match;
}

template <int firstCount, int secondCount>
__attribute__((target("avx2"), always_inline)) static inline __m256i widePairsAt(const char* at, const __m256i* firstKeys,
                                                                                const __m256i* secondKeys) {
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    __m256i match = _mm256_cmpeq_epi8(second, secondKeys[0]);
    for (int i = 1; i < secondCount; ++i) match = _mm256_or_si256(match, _mm256_cmpeq_epi8(second, secondKeys[i]));
    return _mm256_and_si256(wideFirstsAt<firstCount>(at, firstKeys), match);
}

template <int firstCount, int secondCount>
__attribute__((target("avx2"))) static long scanPairsWide(const PieceSource* source, MarkerSet* set,
                                                         const AnchorScan& scan, long from, long place, long* bases) {
    const char* bytes = source->bytes;
    const long count = source->count;
    __m256i firstKeys[firstCount], secondKeys[secondCount];
    for (int i = 0; i < firstCount; ++i) firstKeys[i] = _mm256_set1_epi8(keyByte(scan.firsts, scan.firstCount, i));
    for (int i = 0; i < secondCount; ++i) secondKeys[i] = _mm256_set1_epi8(keyByte(scan.seconds, scan.secondCount, i));
    for (; place + 65 <= count; place += 64) {
        const char* at = bytes + place;
        const __m256i firsts = _mm256_or_si256(wideFirstsAt<firstCount>(at, firstKeys), wideFirstsAt<firstCount>(at + 32, firstKeys));
        if (_mm256_testz_si256(firsts, firsts)) continue;
        unsigned long long lanes = 0;
        for (int part = 0; part < 64; part += 32) {
            const __m256i pairs = widePairsAt<firstCount, secondCount>(at + part, firstKeys, secondKeys);
            lanes |= static_cast<unsigned long long>(static_cast<unsigned>(_mm256_movemask_epi8(pairs))) << part;
        }
        testLanes(source, set, scan, from, place, lanes, bases);
    }
    return place;
}

template <int firstCount, int secondCount>
struct WideScan {
    static long run(const PieceSource* source, MarkerSet* set, const AnchorScan& scan, long from, long place, long* bases) {
        return scanPairsWide<firstCount, secondCount>(source, set, scan, from, place, bases);
    }
};
#endif

using PairScan = long (*)(const PieceSource* source, MarkerSet* set, const AnchorScan& scan, long from, long place,
                          long* bases);

// The scan compiled for the key byte counts, from a table of them all.
template <template <int, int> class Scan, int... i>
static PairScan pickScan(const AnchorScan& scan, std::integer_sequence<int, i...>) {
    static const PairScan scans[] = {Scan<i / maxKeyBytes + 1, i % maxKeyBytes + 1>::run...};
    if (scan.firstCount < 1 || scan.secondCount < 1) return Scan<1, 1>::run;
    if (scan.firstCount > maxKeyBytes || scan.secondCount > maxKeyBytes) return Scan<maxAnchors, maxAnchors>::run;
    return scans[(scan.firstCount - 1) * maxKeyBytes + scan.secondCount - 1];
}
#endif

// Every occurrence of every anchor in the window from the cursor, each
// anchor's in the order they stand, noted as a search per anchor would.
static void findMarkers(const PieceSource* source, MarkerSet* set, const AnchorScan& scan) {
    const long count = source->count;
    const long from = source->cursor;
    long bases[maxAnchors];
    for (int a = 0; a < scan.count; ++a) bases[a] = from;
    long place = from;
#if defined(__SSE2__)
    constexpr auto keyCounts = std::make_integer_sequence<int, maxKeyBytes * maxKeyBytes>();
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && readLimits.wideMarkerScan) place = pickScan<WideScan>(scan, keyCounts)(source, set, scan, from, place, bases);
#endif
    place = pickScan<NarrowScan>(scan, keyCounts)(source, set, scan, from, place, bases);
#endif
    for (; place + 1 < count; ++place) testPair(source, set, scan, from, place, bases);
}

// The code of the combination completed in the earliest piece, whose file
// offset goes to `stop`; between combinations that one piece completes, the
// lowest code. 0 while none is.
static int completedFileType(const MarkerSet& set, long* stopPiece) {
    long stop = -1;
    int fileType = fileTypeNone;
    for (int i = 0; i < set.combinationCount; ++i) {
        const Combination& c = set.combinations[i];
        long completed = set.markers[c.first].found;
        if (c.second >= 0) {
            long other = set.markers[c.second].found;
            completed = completed < 0 || other < 0 ? -1 : (other > completed ? other : completed);
        }
        if (completed < 0) continue;
        if (stop < 0 || completed < stop || (completed == stop && c.fileType < fileType)) {
            stop = completed;
            fileType = c.fileType;
        }
    }
    *stopPiece = stop;
    return fileType;
}

// The programs' texts and the XYZ frame, met alongside the pair scan.

constexpr int maxProgramMarkers = 24;

// Every banner, every header after each banner of its program, and the Molpro log's two texts.
constexpr int programMarkerCount() {
    int count = 2;
    for (const ProgramTexts& p : programTexts) {
        int banners = 0, headers = 0;
        for (const char* b : p.banners) banners += b ? 1 : 0;
        for (const char* h : p.headers) headers += h ? 1 : 0;
        count += banners + banners * headers;
    }
    return count;
}
static_assert(programMarkerCount() <= maxProgramMarkers, "every program text fits the marker set");

// What the scan has met of the programs' texts so far.
struct ProgramScan {
    Marker markers[maxProgramMarkers];
    int markerCount;
    int molproLogHeader;   // marker indices
    int molproLogColumns;
    // The first frame's shape, line by line from the file's start.
    long long xyzAt;       // file offset of the next line to look at
    int xyzLine;           // 0 count line, 1 comment, 2 rows
    long long xyzRowsLeft;
    int xyzShape;          // -1 broken, 0 undecided, 1 whole
    bool xyzInTail;        // xyzAt is inside a line already judged by its first characters
};

static void startProgramScan(ProgramScan* kinds) {
    kinds->markerCount = 0;
    for (int p = 0; p < programCount; ++p) {
        int first = kinds->markerCount;
        for (const char* banner : programTexts[p].banners) {
            if (banner) addMarker(kinds->markers, &kinds->markerCount, banner, banner, true, p, -1);
        }
        int banners = kinds->markerCount - first;
        // A header counts once one of the banners is met: each header follows each banner.
        for (int b = 0; b < banners; ++b) {
            for (const char* header : programTexts[p].headers) {
                if (header) addMarker(kinds->markers, &kinds->markerCount, header, header, false, p, first + b);
            }
        }
    }
    // The Molpro log's heading stands near its start, as a banner would.
    kinds->molproLogHeader = addMarker(kinds->markers, &kinds->markerCount, molproHeader, molproHeader, true, -1, -1);
    kinds->molproLogColumns = addMarker(kinds->markers, &kinds->markerCount, molproColumns, molproColumns, false, -1, kinds->molproLogHeader);
    kinds->xyzAt = 0;
    kinds->xyzLine = 0;
    kinds->xyzRowsLeft = 0;
    kinds->xyzShape = 0;
    kinds->xyzInTail = false;
}

// The first frame, line by line, as far as the window shows them. Each line
// is judged as the reader reads it, by the characters its buffer takes of
// it first; the rest of a longer line is passed over, however long.
static void followXyzFrame(const PieceSource* source, ProgramScan* kinds) {
    const char* bytes = source->bytes;
    constexpr long textMost = xyzBuffer - 1;  // characters of a line's text
    while (kinds->xyzShape == 0) {
        long at = static_cast<long>(kinds->xyzAt - source->offset);
        if (at < -source->history) {
            kinds->xyzShape = -1;
            return;
        }
        const char* newline = at < source->count
                                  ? static_cast<const char*>(std::memchr(bytes + at, '\n', static_cast<size_t>(source->count - at)))
                                  : nullptr;
        if (kinds->xyzInTail) {
            // The rest of a line already judged.
            if (!newline) {
                if (source->ended) kinds->xyzShape = -1;  // the file ended before the frame did
                else kinds->xyzAt = source->offset + source->count;
                return;
            }
            kinds->xyzAt = source->offset + (newline - bytes) + 1;
            kinds->xyzInTail = false;
            continue;
        }
        long end = newline ? newline - bytes : source->count;  // the line's characters end here
        if (!newline && !source->ended && source->count - at <= textMost) return;
        if (!newline && at >= source->count) {
            kinds->xyzShape = -1;  // the file ended before the frame did
            return;
        }
        long length = end - at;
        if (newline && length > 0 && bytes[at + length - 1] == '\r') --length;
        const int text = static_cast<int>(length < textMost ? length : textMost);
        const char* line = bytes + at;
        if (std::memchr(line, '\0', static_cast<size_t>(text))) {
            kinds->xyzShape = -1;
            return;
        }
        if (newline) {
            kinds->xyzAt = source->offset + end + 1;
        } else {
            kinds->xyzAt = source->offset + source->count;
            kinds->xyzInTail = !source->ended;
        }
        if (kinds->xyzLine == 0) {
            long long count = 0;
            if (!isXyzCountLine(line, text, &count) || count < 1) {
                kinds->xyzShape = -1;
                return;
            }
            kinds->xyzRowsLeft = count;
            kinds->xyzLine = 1;
        } else if (kinds->xyzLine == 1) {
            kinds->xyzLine = 2;
        } else {
            if (endsXyzFrame(line, text)) {
                kinds->xyzShape = -1;
                return;
            }
            if (--kinds->xyzRowsLeft == 0) {
                kinds->xyzShape = 1;
                return;
            }
        }
        if (!newline && source->ended) {
            kinds->xyzShape = -1;
            return;
        }
    }
}

// Whether the text stands at `position` within one piece of the window, before any NUL byte.
static bool withinPiece(const PieceSource* source, long position, int length) {
    long pieceStart = pieceStartAt(source, source->cursor, position);
    if (position + length > pieceStart + source->pieceLength) return false;
    return !std::memchr(source->bytes + pieceStart, '\0', static_cast<size_t>(position - pieceStart));
}

static void noteProgramScan(const PieceSource* source, ProgramScan* kinds) {
    if (kinds->xyzShape == 0) followXyzFrame(source, kinds);
    for (int i = 0; i < kinds->markerCount; ++i) {
        Marker& m = kinds->markers[i];
        if (m.found >= 0) continue;
        if (m.banner && m.from >= bannerReach) continue;
        if (m.follows >= 0) {
            const Marker& first = kinds->markers[m.follows];
            if (first.found < 0) continue;
            if (m.from < first.found) m.from = first.found;
        }
        long at = static_cast<long>(m.from - source->offset);
        if (at < source->cursor) at = source->cursor;
        long end = source->count;
        if (m.banner && bannerReach - source->offset < end) end = static_cast<long>(bannerReach - source->offset) + m.length;
        if (end > source->count) end = source->count;
        while (at + m.length <= end) {
            const char* hit = findText(source->bytes + at, end - at, m.text, m.length);
            if (!hit) break;
            long position = hit - source->bytes;
            if (withinPiece(source, position, m.length)) {
                m.found = source->offset + pieceStartAt(source, source->cursor, position);
                break;
            }
            at = position + 1;
        }
        if (m.found < 0) {
            long long next = source->offset + source->count - (m.length - 1);
            if (next > m.from) m.from = next;
        }
    }
}

static int programFileType(const ProgramScan& kinds) {
    // The program whose banner and header complete first; in one piece, the earlier row.
    int best = -1;
    long long bestAt = -1;
    for (int i = 0; i < kinds.markerCount; ++i) {
        const Marker& m = kinds.markers[i];
        if (m.program < 0 || m.banner || m.found < 0) continue;
        long long completed = m.found;
        const long long banner = kinds.markers[m.follows].found;
        if (banner > completed) completed = banner;
        if (best < 0 || completed < bestAt || (completed == bestAt && m.program < best)) {
            best = m.program;
            bestAt = completed;
        }
    }
    if (best >= 0) return programTexts[best].fileType;
    if (kinds.markers[kinds.molproLogColumns].found >= 0) return fileTypeMolpro;
    if (kinds.xyzShape == 1) return fileTypeXyz;
    return 0;
}

// File offset of the piece where the kind that programFileType gives is named
// for good, -1 while it is not: a program once its banner and header complete
// (no later completion comes first); the Molpro log and XYZ only while no
// program's banner is met (past bannerReach none can be), and XYZ while no
// Molpro log heading is.
static long long namedForGood(const ProgramScan& kinds) {
    long long at = -1;
    bool banner = false;
    for (int i = 0; i < kinds.markerCount; ++i) {
        const Marker& m = kinds.markers[i];
        if (m.program < 0 || m.found < 0) continue;
        if (m.banner) {
            banner = true;
            continue;
        }
        const long long banned = kinds.markers[m.follows].found;
        const long long completed = banned > m.found ? banned : m.found;
        if (at < 0 || completed < at) at = completed;
    }
    if (at >= 0 || banner) return at;
    const Marker& columns = kinds.markers[kinds.molproLogColumns];
    if (columns.found >= 0) return columns.found;
    if (kinds.xyzShape == 1 && kinds.markers[kinds.molproLogHeader].found < 0) return kinds.xyzAt;
    return -1;
}

static char fileTop[keptTopBytes];
static long fileTopCount = 0;

// Every window detection reads (`count` bytes from file offset `offset`): a
// window from offset 0 starts a new file.
static void keepFileTop(const char* bytes, long long offset, long count) {
    if (offset == 0) fileTopCount = 0;
    // Only a window that goes on from what is kept: the kept bytes stay the file's first.
    if (offset > fileTopCount || offset >= keptTopBytes) return;
    const long long end = std::min<long long>(offset + count, keptTopBytes);
    if (end <= fileTopCount) return;
    std::memcpy(fileTop + fileTopCount, bytes + (fileTopCount - offset), static_cast<size_t>(end - fileTopCount));
    fileTopCount = static_cast<long>(end);
}

const char* detectedFileTop(long* count) {
    *count = fileTopCount;
    return fileTop;
}

int detectFileType(const char* path) {
    Source input;
    if (!openSource(&input, path)) return 1;
    const int fileType = detectFileTypeIn(&input);
    closeSource(&input);
    return fileType;
}

int detectFileTypeIn(Source* input) {
    PieceSource source;
    // Most files are named within their first bytes: the first read takes
    // only what is kept of the file's top, the later ones a whole window.
    if (!openPieces(&source, input, detectionPieceSize, keptTopBytes)) return 1;
    // What can be read only once is detected and read in one pass.
    recordPieces(&source);
    MarkerSet set;
    collectMarkers(&set);
    long longest = bannerLength;
    for (int i = 0; i < set.markerCount; ++i) {
        if (set.markers[i].length > longest) longest = set.markers[i].length;
    }
    AnchorScan scan;
    planAnchorScan(set, &scan);
    // Window by window; the scan stops with the window whose pieces complete a combination.
    int fileType = fileTypeNone;
    ProgramScan programs;
    startProgramScan(&programs);
    bool programSeen = false;
    std::chrono::steady_clock::time_point programSince;
    for (;;) {
        findMarkers(&source, &set, scan);
        // Scan detection looks at the file's first bytes when asked: they are kept as they are read here anyway.
        keepFileTop(source.bytes, source.offset, source.count);
        long stop;
        fileType = completedFileType(set, &stop);
        // A combination of the four kinds within fixedRowReach names the file
        // whatever the programs' texts say: they are not looked for again.
        if (fileType == fileTypeNone || stop >= fixedRowReach) noteProgramScan(&source, &programs);
        // Keep the piece that a marker cut by the window's end would start in.
        long from = source.count - longest;
        long keep = from > source.cursor ? pieceStartAt(&source, source.cursor, from) : source.cursor;
        // A kind named only where none of the four is: once it is named for
        // good, their combinations count only before it or in the file's first
        // fixedRowReach bytes, so that a large output is not read to its end.
        const long long named = namedForGood(programs);
        const long long reach = named > fixedRowReach ? named : fixedRowReach;
        if (named >= 0 && (fileType == fileTypeNone || stop >= reach) && (source.ended || source.offset + keep >= reach)) {
            fileType = fileTypeNone;
            break;
        }
        // A piece from there on may hold a marker not yet seen, which could
        // decide between the kinds it completes: it is judged in the next window.
        if (source.ended || (fileType != fileTypeNone && stop < source.offset + keep)) break;
        // A pipe whose writer writes on: the programs are named by what
        // has come once the pipe falls silent, or readLimits.pipeOpenDelay after their
        // kind was first seen however the writer writes, rather than the
        // window wait for the job to end.
        if (fileType == fileTypeNone && programFileType(programs) != fileTypeNone && source.once && !source.compressed) {
            const auto now = std::chrono::steady_clock::now();
            if (!programSeen) programSince = now;
            programSeen = true;
            const long left =
                readLimits.pipeOpenDelay -
                static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - programSince).count());
            if (left <= 0 || pipeFellSilent(&source, left)) break;
        }
        refillPieces(&source, keep);
    }
    if (source.once) {
        keepPiecesForReplay(&source, input);
    } else {
        closePieces(&source);
    }
    // A program only where none of the four kinds is, the file read to its end.
    if (fileType == fileTypeNone) fileType = programFileType(programs);
    currentFileType = fileType;
    return fileType;
}
