// Reads again at an offset, a little at a time where a line start is looked for: a line is seldom long.
#include "input/fileread.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static constexpr long lineStep = 1L << 12;  // bytes per read while a line start is looked for

long long failingReadOffset = -1;
bool failedReadsStay = false;

// Bytes of a read of `bytes` at `offset` that come before the failing stretch; -1 when it starts there.
static long beforeFailing(long long offset, long bytes) {
    if (failingReadOffset < 0 || offset + bytes <= failingReadOffset) return bytes;
    if (offset >= failingReadOffset) {
        if (failedReadsStay) failingReadOffset = 0;
        errno = EIO;
        return -1;
    }
    return static_cast<long>(failingReadOffset - offset);
}

long readFileNext(int descriptor, long long offset, char* into, long bytes, bool positioned) {
    const long ask = beforeFailing(offset, bytes);
    if (ask < 0) return -1;
    ssize_t got;
    do {
        got = positioned ? pread(descriptor, into, static_cast<size_t>(ask), static_cast<off_t>(offset))
                         : read(descriptor, into, static_cast<size_t>(ask));
    } while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

long readFileAt(int descriptor, long long offset, char* into, long bytes) {
    long got = 0;
    while (got < bytes) {
        const long ask = beforeFailing(offset + got, bytes - got);
        if (ask < 0) break;
        ssize_t n = pread(descriptor, into + got, static_cast<size_t>(ask), static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    return got;
}

long long lineStartFrom(int descriptor, long long offset) {
    if (offset <= 0) return 0;
    char bytes[lineStep];
    // Starts one byte early, so an offset that is itself a line start is found: for offset 10 with
    // a newline at byte 9, the result is 10.
    for (long long at = offset - 1; at < offset - 1 + lineSearchSpan; at += lineStep) {
        const long got = readFileAt(descriptor, at, bytes, lineStep);
        const void* newline = std::memchr(bytes, '\n', static_cast<size_t>(got));
        if (newline) return at + (static_cast<const char*>(newline) - bytes) + 1;
        // A short read means the file's end or an error, so no later step could find more.
        if (got < lineStep) break;
    }
    return -1;
}

long long lineStartBefore(int descriptor, long long offset) {
    char bytes[lineStep];
    for (long long end = offset; end > 0 && offset - end < lineSearchSpan;) {
        // From offset 5000 the steps cover bytes 904 to 4999, then 0 to 903.
        const long long begin = end > lineStep ? end - lineStep : 0;
        const long want = static_cast<long>(end - begin);
        // Bytes missing here could hide a nearer newline, so a short read fails.
        if (readFileAt(descriptor, begin, bytes, want) != want) return -1;
        const void* newline = memrchr(bytes, '\n', static_cast<size_t>(want));
        if (newline) return begin + (static_cast<const char*>(newline) - bytes) + 1;
        if (begin == 0) return 0;
        end = begin;
    }
    return offset <= 0 ? 0 : -1;
}
