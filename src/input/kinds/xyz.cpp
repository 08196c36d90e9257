// XYZ files: frames of a count line, a comment line and that many rows, read
// by a frame scan of their own; a frame's energy is on its comment line.
#include "input/kinds/xyz.h"

#include <cstdlib>
#include <cstring>

#include "input/energies.h"
#include "input/kinds.h"
#include "input/rows.h"
#include "input/symbols.h"

bool isXyzCountLine(const char* text, int length, long long* count) {
    int at = 0;
    while (at < length && isBlank(text[at])) ++at;
    long long n = 0;
    int digits = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        if (n <= (0x7fffffffffffffffLL - 9) / 10) n = n * 10 + (text[at] - '0');
        ++digits;
        ++at;
    }
    while (at < length && isBlank(text[at])) ++at;
    if (digits == 0 || at != length) return false;
    *count = n;
    return true;
}

bool endsXyzFrame(const char* text, int length) { return endsSymbolBlock(text, length); }

namespace {

// The bytes of a frame's rows once the window may move past them.
struct FrameCopy {
    char* bytes = nullptr;
    long capacity = 0;
    long count = 0;
};

void append(FrameCopy* copy, const char* from, long count) {
    if (count <= 0) return;
    if (copy->count + count > copy->capacity) {
        long capacity = copy->capacity > 0 ? copy->capacity : 1L << 16;
        while (capacity < copy->count + count) capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(copy->bytes, static_cast<size_t>(capacity)));
        if (!grown) return;
        copy->bytes = grown;
        copy->capacity = capacity;
    }
    std::memcpy(copy->bytes + copy->count, from, static_cast<size_t>(count));
    copy->count += count;
}

bool endsLine(const char* piece, int length) { return length > 0 && piece[length - 1] == '\n'; }

constexpr char rowFields[] = "WNNN";

// endsXyzFrame for a row in the window, `readable` bytes from it held: rows
// whose numbers are plain are told by masks, their first word looked up alone.
bool breaksFrame(const char* text, int length, long readable) {
#ifdef __SSE2__
    if (plainFieldsAtOnce(text, length, rowFields, readable) == 1) {
        const int start = skipBlanks(text, 0, length);
        int end = start;
        while (end < length && !isBlank(text[end])) ++end;
        return elementOfWord(text + start, end - start) < 0;
    }
#else
    (void)readable;
#endif
    return endsXyzFrame(text, length);
}

}  // namespace

bool scanXyzFrames(PieceSource* source, const BlockRules&, void* context, BlockSink sink, GapSink gap) {
    const long long rowLimit = blockRowLimit();
    FrameCopy copy;
    bool going = true;
    const char* piece;
    int length;
    int textLength;
    while (going) {
        const long long headerOffset = source->offset + source->cursor;
        if (!nextRow(source, &piece, &length, &textLength)) break;
        long long count = 0;
        if (!endsLine(piece, length) || !isXyzCountLine(piece, textLength, &count)) break;
        Block block;
        block.header = 0;
        block.headerOffset = headerOffset;
        block.title[0] = '\0';
        block.rowCount = 0;
        block.complete = false;
        // The comment line, however long: the lines between two frames.
        bool ended = false;
        do {
            ended = !nextPiece(source, &piece, &length);
            if (!ended && gap) gap(context, piece, length);
        } while (!ended && !endsLine(piece, length));
        block.rowsOffset = source->offset + source->cursor;
        if (ended) {
            block.rows = nullptr;
            block.rowBytes = 0;
            sink(context, block);
            break;
        }
        long rowStart = source->cursor;
        bool copying = false;
        bool broken = false;
        copy.count = 0;
        while (block.rowCount < count) {
            if (!copying && !source->ended && !pieceInWindow(source)) {
                append(&copy, source->bytes + rowStart, source->cursor - rowStart);
                copying = true;
            }
            if (!nextRow(source, &piece, &length, &textLength)) {
                ended = true;
                break;
            }
            if (breaksFrame(piece, textLength, source->bytes + source->count - piece)) {
                broken = true;
                break;
            }
            // Every line is one row, however long: one without its newline is the file's last.
            const bool lastOfFile = !endsLine(piece, length);
            if (block.rowCount < rowLimit && copying) append(&copy, piece, length);
            ++block.rowCount;
            if (lastOfFile) {
                ended = true;
                break;
            }
        }
        if (broken) break;
        block.complete = !ended;
        if (copying) {
            block.rows = copy.bytes;
            block.rowBytes = copy.count;
        } else {
            block.rows = source->bytes + rowStart;
            block.rowBytes = source->cursor - rowStart;
        }
        going = sink(context, block);
        if (ended) break;
    }
    std::free(copy.bytes);
    return going;
}

Kind xyzKind() {
    Kind k;
    k.fileType = fileTypeXyz;
    k.name = "XYZ";
    k.bufferSize = xyzBuffer;
    k.wholeLines = true;
    k.headerCount = 1;
    k.endsBlock = endsXyzFrame;
    k.convert = convertSymbolRow;
    k.scan = scanXyzFrames;
    // The comment line above a frame's rows, in a form of its own.
    k.energies.fileType = fileTypeXyz;
    k.energies.side = energyBefore;
    k.energies.lineEnergy = xyzCommentEnergy;
    return k;
}
