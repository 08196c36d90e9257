// File type detection: the first piece that completes a marker combination names the kind.
#include "input/filetype.h"

#include <cstring>

#include "input/markers.h"
#include "input/pieces.h"

int currentFileType = 0;

constexpr int maxMarkers = 16;       // distinct marker texts of all kinds
constexpr int maxCombinations = 16;  // marker pairs that name a kind
constexpr int bannerLength = 9;      // "Priroda " and its digit

struct Combination {
    int fileType;
    int first;   // marker index
    int second;  // marker index, -1 when the first alone names the kind
};

// One marker text: where it was first met, as a file offset of its piece.
struct MarkerSearch {
    const char* text;
    long firstPiece;  // bytes from the file's start, -1 while not met
};

static int addMarker(MarkerSearch* markers, int* markerCount, const char* text) {
    for (int i = 0; i < *markerCount; ++i) {
        if (std::strcmp(markers[i].text, text) == 0) return i;
    }
    markers[*markerCount] = {text, -1};
    return (*markerCount)++;
}

static void addCombination(Combination* combinations, int* count, int fileType, int first, int second) {
    combinations[(*count)++] = {fileType, first, second};
}

// The first piece from `from` on that opens with the banner, after at most one blank.
static long findBanner(const PieceSource* source, long from) {
    const char* bytes = source->bytes;
    long count = source->count;
    long prefixLength = static_cast<long>(std::strlen(prirodaBanner));
    long base = from;
    long at = from;
    while (at + bannerLength <= count) {
        const char* hit = findText(bytes + at, count - at, prirodaBanner, static_cast<int>(prefixLength));
        if (!hit) return -1;
        long position = hit - bytes;
        long pieceStart = pieceStartAt(source, base, position);
        base = pieceStart;
        bool leading = position == pieceStart || (position == pieceStart + 1 && bytes[pieceStart] == ' ');
        bool inPiece = position + bannerLength <= pieceStart + source->pieceLength;
        if (leading && inPiece && position + bannerLength <= count) {
            char digit = bytes[position + prefixLength];
            if (digit >= '0' && digit <= '9') return pieceStart;
        }
        at = position + 1;
    }
    return -1;
}

int detectFileType(const char* path) {
    PieceSource source;
    if (!openPieces(&source, path, detectionPieceSize)) return 1;

    MarkerSearch markers[maxMarkers];
    int markerCount = 0;
    Combination combinations[maxCombinations];
    int combinationCount = 0;
    int keyword = addMarker(markers, &markerCount, yrmaKeyword);
    for (int i = 0; i < yrmaHeaderCount; ++i) {
        addCombination(combinations, &combinationCount, fileTypeYrma, keyword,
                       addMarker(markers, &markerCount, yrmaHeaders[i]));
    }
    for (int i = 0; i < gaussianLayoutCount; ++i) {
        int header = addMarker(markers, &markerCount, gaussianLayouts[i].header);
        addCombination(combinations, &combinationCount, fileTypeGaussian, header,
                       addMarker(markers, &markerCount, gaussianLayouts[i].columns));
    }
    for (int i = 0; i < gamessUnitCount; ++i) {
        int header = addMarker(markers, &markerCount, gamessUnits[i].header);
        addCombination(combinations, &combinationCount, fileTypeGamess, header,
                       addMarker(markers, &markerCount, gamessUnits[i].columns));
    }
    for (int i = 0; i < prirodaProgramCount; ++i) {
        addCombination(combinations, &combinationCount, fileTypePriroda,
                       addMarker(markers, &markerCount, prirodaPrograms[i]), -1);
    }
    int banner = addMarker(markers, &markerCount, prirodaBanner);
    addCombination(combinations, &combinationCount, fileTypePriroda, banner, -1);

    long longest = bannerLength;
    for (int i = 0; i < markerCount; ++i) {
        long length = static_cast<long>(std::strlen(markers[i].text));
        if (length > longest) longest = length;
    }

    int fileType = fileTypeNone;
    for (;;) {
        for (int i = 0; i < markerCount; ++i) {
            if (markers[i].firstPiece >= 0) continue;
            long found;
            if (i == banner) {
                found = findBanner(&source, source.cursor);
            } else {
                SearchText text = {markers[i].text, static_cast<int>(std::strlen(markers[i].text)), 0};
                found = findPieceText(&source, source.cursor, text.text, text.length, &text, 1);
            }
            if (found >= 0) markers[i].firstPiece = source.offset + found;
        }
        // The scan stops at the piece that completes a combination first; between
        // combinations that one piece completes, the lowest code wins.
        long stop = -1;
        for (int i = 0; i < combinationCount; ++i) {
            const Combination& c = combinations[i];
            long completed = markers[c.first].firstPiece;
            if (c.second >= 0) {
                long other = markers[c.second].firstPiece;
                completed = completed < 0 || other < 0 ? -1 : (other > completed ? other : completed);
            }
            if (completed < 0) continue;
            if (stop < 0 || completed < stop || (completed == stop && c.fileType < fileType)) {
                stop = completed;
                fileType = c.fileType;
            }
        }
        if (stop >= 0 || source.ended) break;
        long from = source.count - longest;
        long keep = from > source.cursor ? pieceStartAt(&source, source.cursor, from) : source.cursor;
        refillPieces(&source, keep);
    }
    closePieces(&source);
    currentFileType = fileType;
    return fileType;
}
