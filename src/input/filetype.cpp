// File type detection: the first piece that completes a marker combination names the kind.
#include "input/filetype.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "input/laterkinds.h"
#include "input/markers.h"
#include "input/pieces.h"
#include "input/pipefeed.h"

int currentFileType = 0;

constexpr int maxMarkers = 16;       // distinct marker texts of all kinds
constexpr int maxCombinations = 16;  // marker pairs that name a kind
constexpr int bannerLength = 9;      // characters: "Priroda " and its digit
static_assert(bannerLength == textLength(prirodaBanner) + 1, "the banner's length");
// At most as many markers as the tables hold texts, each of them once (with
// the YRMA keyword and the banner), and one combination per header or program line.
static_assert(1 + yrmaHeaderCount + 2 * gaussianLayoutCount + 2 * gamessUnitCount + prirodaProgramCount + 1 <=
                  maxMarkers,
              "every marker text fits the marker set");
static_assert(yrmaHeaderCount + gaussianLayoutCount + gamessUnitCount + prirodaProgramCount + 1 <= maxCombinations,
              "every combination fits the marker set");

struct Combination {
    int fileType;
    int first;   // marker index
    int second;  // marker index, -1 when the first alone names the kind
};

// One marker text, looked for through an anchor it holds: markers that share
// an anchor are found in one pass over the window.
struct Marker {
    const char* text;
    int length;        // characters
    const char* anchor;
    int anchorLength;  // characters
    int anchorOffset;  // characters from the text's start to the anchor's
    bool banner;       // the Priroda banner: at the file's first piece's start, after at most one blank, then a digit
    long firstPiece;   // file offset of the piece where it was first met; -1 while not met
};

struct MarkerSet {
    Marker markers[maxMarkers];
    int markerCount;
    Combination combinations[maxCombinations];
    int combinationCount;
};

// The index of the marker, added when new. An anchor the text does not hold
// is replaced by the text itself.
static int addMarker(MarkerSet* set, const char* text, const char* anchor, bool banner = false) {
    for (int i = 0; i < set->markerCount; ++i) {
        if (std::strcmp(set->markers[i].text, text) == 0 && set->markers[i].banner == banner) return i;
    }
    const char* held = std::strstr(text, anchor);
    if (!held) {
        anchor = text;
        held = text;
    }
    Marker& m = set->markers[set->markerCount];
    m.text = text;
    m.length = static_cast<int>(std::strlen(text));
    m.anchor = anchor;
    m.anchorLength = static_cast<int>(std::strlen(anchor));
    m.anchorOffset = static_cast<int>(held - text);
    m.banner = banner;
    m.firstPiece = -1;
    return set->markerCount++;
}

static void addCombination(MarkerSet* set, int fileType, int first, int second) {
    set->combinations[set->combinationCount++] = {fileType, first, second};
}

// Every marker of every kind's table, and the pairs of them that name a kind.
static void collectMarkers(MarkerSet* set) {
    set->markerCount = 0;
    set->combinationCount = 0;
    int keyword = addMarker(set, yrmaKeyword, yrmaKeyword);
    for (int i = 0; i < yrmaHeaderCount; ++i) {
        addCombination(set, fileTypeYrma, keyword, addMarker(set, yrmaHeaders[i], yrmaHeaderAnchor));
    }
    for (int i = 0; i < gaussianLayoutCount; ++i) {
        int header = addMarker(set, gaussianLayouts[i].header, gaussianHeaderAnchor);
        addCombination(set, fileTypeGaussian, header, addMarker(set, gaussianLayouts[i].columns, gaussianColumnsAnchor));
    }
    for (int i = 0; i < gamessUnitCount; ++i) {
        int header = addMarker(set, gamessUnits[i].header, gamessUnits[i].header);
        addCombination(set, fileTypeGamess, header, addMarker(set, gamessUnits[i].columns, gamessColumnsAnchor));
    }
    for (int i = 0; i < prirodaProgramCount; ++i) {
        addCombination(set, fileTypePriroda, addMarker(set, prirodaPrograms[i], prirodaAnchor), -1);
    }
    addCombination(set, fileTypePriroda, addMarker(set, prirodaBanner, prirodaAnchor, true), -1);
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
        if (m.anchor != anchor || m.firstPiece >= 0) continue;
        if (pieceStart < 0) {
            pieceStart = pieceStartAt(source, *base, position);
            *base = pieceStart;
        }
        if (holdsMarker(source, m, position - m.anchorOffset, pieceStart)) m.firstPiece = source->offset + pieceStart;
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

// The distinct anchors, each found through its rarest pair of neighbouring
// bytes: one scan of the window for all the pairs stands in for a search per anchor.
struct AnchorScan {
    int leads[maxAnchors];       // marker index of each anchor's first marker
    int keyOffsets[maxAnchors];  // characters from the anchor's start to its pair
    int count;
    char pairs[maxAnchors][2];   // the distinct pairs: anchors that share one cost one test
    int pairCount;
};

static void planAnchorScan(const MarkerSet& set, AnchorScan* scan) {
    scan->count = 0;
    scan->pairCount = 0;
    for (int i = 0; i < set.markerCount; ++i) {
        bool lead = true;
        for (int j = 0; j < i && lead; ++j) lead = set.markers[j].anchor != set.markers[i].anchor;
        if (!lead) continue;
        const Marker& m = set.markers[i];
        int best = 0;
        for (int k = 1; k + 1 < m.anchorLength; ++k) {
            if (byteRarity(m.anchor[k]) + byteRarity(m.anchor[k + 1]) > byteRarity(m.anchor[best]) + byteRarity(m.anchor[best + 1])) best = k;
        }
        scan->leads[scan->count] = i;
        scan->keyOffsets[scan->count] = best;
        ++scan->count;
        bool shared = false;
        for (int p = 0; p < scan->pairCount && !shared; ++p) {
            shared = scan->pairs[p][0] == m.anchor[best] && scan->pairs[p][1] == m.anchor[best + 1];
        }
        if (!shared) {
            scan->pairs[scan->pairCount][0] = m.anchor[best];
            scan->pairs[scan->pairCount][1] = m.anchor[best + 1];
            ++scan->pairCount;
        }
    }
}

// Tests the pair at window index `place` against every anchor held through
// it: an anchor that stands there, wholly in [from, count), is noted.
static void testPair(const PieceSource* source, MarkerSet* set, const AnchorScan& scan, long from, long place,
                     long* bases) {
    const char* bytes = source->bytes;
    for (int a = 0; a < scan.count; ++a) {
        const Marker& l = set->markers[scan.leads[a]];
        const int o = scan.keyOffsets[a];
        if (bytes[place] != l.anchor[o] || bytes[place + 1] != l.anchor[o + 1]) continue;
        long start = place - o;
        if (start < from || start + l.anchorLength > source->count) continue;
        if (std::memcmp(bytes + start, l.anchor, static_cast<size_t>(l.anchorLength)) != 0) continue;
        noteAnchor(source, set, scan.leads[a], start, &bases[a]);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same scan 32 bytes at a time, where the processor has AVX2: the pair
// tests, not the reads, bound the scan. Gives the index it stopped at.
__attribute__((target("avx2"))) static long scanPairsWide(const PieceSource* source, MarkerSet* set,
                                                         const AnchorScan& scan, long from, long* bases) {
    const char* bytes = source->bytes;
    const long count = source->count;
    __m256i firstKeys[maxAnchors], secondKeys[maxAnchors];
    for (int p = 0; p < scan.pairCount; ++p) {
        firstKeys[p] = _mm256_set1_epi8(scan.pairs[p][0]);
        secondKeys[p] = _mm256_set1_epi8(scan.pairs[p][1]);
    }
    long place = from;
    for (; place + 33 <= count; place += 32) {
        __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + place));
        __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + place + 1));
        __m256i any = _mm256_setzero_si256();
        for (int p = 0; p < scan.pairCount; ++p) {
            any = _mm256_or_si256(any, _mm256_and_si256(_mm256_cmpeq_epi8(first, firstKeys[p]), _mm256_cmpeq_epi8(second, secondKeys[p])));
        }
        unsigned hits = static_cast<unsigned>(_mm256_movemask_epi8(any));
        while (hits) {
            testPair(source, set, scan, from, place + __builtin_ctz(hits), bases);
            hits &= hits - 1;
        }
    }
    return place;
}
#endif

// Every occurrence of every anchor in the window from the cursor, each
// anchor's in the order they stand, noted as a search per anchor would.
static void findMarkers(const PieceSource* source, MarkerSet* set, const AnchorScan& scan) {
    const char* bytes = source->bytes;
    const long count = source->count;
    const long from = source->cursor;
    long bases[maxAnchors];
    for (int a = 0; a < scan.count; ++a) bases[a] = from;
    long place = from;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) place = scanPairsWide(source, set, scan, from, bases);
#endif
#ifdef __SSE2__
    __m128i firstKeys[maxAnchors], secondKeys[maxAnchors];
    for (int p = 0; p < scan.pairCount; ++p) {
        firstKeys[p] = _mm_set1_epi8(scan.pairs[p][0]);
        secondKeys[p] = _mm_set1_epi8(scan.pairs[p][1]);
    }
    for (; place + 17 <= count; place += 16) {
        __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + place));
        __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + place + 1));
        __m128i any = _mm_setzero_si128();
        for (int p = 0; p < scan.pairCount; ++p) {
            any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(first, firstKeys[p]), _mm_cmpeq_epi8(second, secondKeys[p])));
        }
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(any));
        while (hits) {
            testPair(source, set, scan, from, place + __builtin_ctz(hits), bases);
            hits &= hits - 1;
        }
    }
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
        long completed = set.markers[c.first].firstPiece;
        if (c.second >= 0) {
            long other = set.markers[c.second].firstPiece;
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

int detectFileType(const char* path) {
    PieceSource source;
    if (!openPieces(&source, path, detectionPieceSize)) return 1;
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
    LaterKinds later;
    startLaterKinds(&later);
    for (;;) {
        findMarkers(&source, &set, scan);
        noteLaterKinds(&source, &later);
        long stop;
        fileType = completedFileType(set, &stop);
        // Keep the piece that a marker cut by the window's end would start in.
        long from = source.count - longest;
        long keep = from > source.cursor ? pieceStartAt(&source, source.cursor, from) : source.cursor;
        // A piece from there on may hold a marker not yet seen, which could
        // decide between the kinds it completes: it is judged in the next window.
        if (source.ended || (fileType != fileTypeNone && stop < source.offset + keep)) break;
        // A pipe whose writer writes on but has fallen silent: today's
        // programs are named by what has come, as its end would name them,
        // rather than the window wait for the job to end.
        if (fileType == fileTypeNone && laterFileType(later) != fileTypeNone && pipeFellSilent(&source, pipeQuietPeriod))
            break;
        refillPieces(&source, keep);
    }
    if (source.once) {
        keepPiecesForReplay(&source, path);
    } else {
        closePieces(&source);
    }
    // Today's programs only where none of the four kinds is, the file read to its end.
    if (fileType == fileTypeNone) fileType = laterFileType(later);
    currentFileType = fileType;
    return fileType;
}
