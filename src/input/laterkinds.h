// Detection of today's programs and XYZ files, alongside the four older kinds' scan.
#pragma once

#include "input/pieces.h"
#include "input/markers.h"

constexpr int maxLaterMarkers = 24;

// Every banner, every header after each banner of its program, and the Molpro log's two texts.
constexpr int laterMarkerCount() {
    int count = 2;
    for (const ProgramTexts& p : programTexts) {
        int banners = 0, headers = 0;
        for (const char* b : p.banners) banners += b ? 1 : 0;
        for (const char* h : p.headers) headers += h ? 1 : 0;
        count += banners + banners * headers;
    }
    return count;
}
static_assert(laterMarkerCount() <= maxLaterMarkers, "every text of today's programs fits the marker set");

struct LaterMarker {
    const char* text;
    int length;           // characters
    int program;          // row of programTexts; -1 for the Molpro log's texts
    bool banner;
    int follows;          // the marker that must be met first, -1 none
    long long from;       // file offset the search goes on from
    long long found;      // file offset of the piece it was first met in, -1 while not
};

// What the scan has met of the later kinds' texts so far.
struct LaterKinds {
    LaterMarker markers[maxLaterMarkers];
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

void startLaterKinds(LaterKinds* kinds);
// Looks through the window from its cursor; every window of the file is given once, in order.
void noteLaterKinds(const PieceSource* source, LaterKinds* kinds);
// The kind the texts met name once the file has been scanned to its end; 0 none.
int laterFileType(const LaterKinds& kinds);
