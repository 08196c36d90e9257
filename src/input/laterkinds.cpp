// Today's programs by their banner and a coordinate header, the Molpro log
// by its header and column line, XYZ by the shape of its first frame.
#include "input/laterkinds.h"

#include <cstring>

#include "input/xyz.h"

static int addMarker(LaterKinds* kinds, const char* text, int program, bool banner, int follows) {
    LaterMarker& m = kinds->markers[kinds->markerCount];
    m.text = text;
    m.length = static_cast<int>(std::strlen(text));
    m.program = program;
    m.banner = banner;
    m.follows = follows;
    m.from = 0;
    m.found = -1;
    return kinds->markerCount++;
}

void startLaterKinds(LaterKinds* kinds) {
    kinds->markerCount = 0;
    for (int p = 0; p < programCount; ++p) {
        int first = kinds->markerCount;
        for (const char* banner : programTexts[p].banners) {
            if (banner) addMarker(kinds, banner, p, true, -1);
        }
        int banners = kinds->markerCount - first;
        // A header counts once one of the banners is met: each header follows each banner.
        for (int b = 0; b < banners; ++b) {
            for (const char* header : programTexts[p].headers) {
                if (header) addMarker(kinds, header, p, false, first + b);
            }
        }
    }
    // The Molpro log's heading stands near its start, as a banner would.
    kinds->molproLogHeader = addMarker(kinds, molproHeader, -1, true, -1);
    kinds->molproLogColumns = addMarker(kinds, molproColumns, -1, false, kinds->molproLogHeader);
    kinds->xyzAt = 0;
    kinds->xyzLine = 0;
    kinds->xyzRowsLeft = 0;
    kinds->xyzShape = 0;
    kinds->xyzInTail = false;
}

// The first frame, line by line, as far as the window shows them. Each line
// is judged as the reader reads it, by the characters its buffer takes of
// it first; the rest of a longer line is passed over, however long.
static void followXyzFrame(const PieceSource* source, LaterKinds* kinds) {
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

void noteLaterKinds(const PieceSource* source, LaterKinds* kinds) {
    if (kinds->xyzShape == 0) followXyzFrame(source, kinds);
    for (int i = 0; i < kinds->markerCount; ++i) {
        LaterMarker& m = kinds->markers[i];
        if (m.found >= 0) continue;
        if (m.banner && m.from >= bannerReach) continue;
        if (m.follows >= 0) {
            const LaterMarker& first = kinds->markers[m.follows];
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

int laterFileType(const LaterKinds& kinds) {
    // The program whose banner and header complete first; in one piece, the earlier row.
    int best = -1;
    long long bestAt = -1;
    for (int i = 0; i < kinds.markerCount; ++i) {
        const LaterMarker& m = kinds.markers[i];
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
