// ISA-L's igzip behind zlib's streaming ways: members, cut ends and corrupt streams.
#include "input/inflate.h"

#include <isa-l/igzip_lib.h>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// igzip inflates a whole member exactly as zlib does, at about three times its
// speed. Where a member breaks off, though (a file cut while it is written, a
// corrupt byte), igzip may stop a symbol short of what zlib still decodes, and
// how short depends on how the input came in. So zlib takes over there: it
// inflates that member again from its start, passes over the bytes igzip gave
// and gives the rest, so the text is zlib's to the last byte. A pipe cannot be
// read again, so a pipe is inflated with zlib from its start.

constexpr int gzipWindowBits = 15 + 16;  // zlib's largest window, gzip members only
// igzip also takes members that zlib refuses: a header with reserved flags
// set, and a look-back that reaches before its member's start into the one
// before. So a member whose header is not a plain one goes to zlib from its
// start, and every member starts igzip on an empty output buffer, where a
// look-back before its start has nothing to reach.
constexpr bool igzipForFiles = true;
// Where igzip meets a corrupt byte it may decode on a little, by how much
// depending on how the input came: so it takes the file in reads of one size
// whatever the reader's reads are, and a file gives the same text every time.
constexpr long igzipReadSize = inflateInputSize;  // bytes, and the first read filled up to it

enum InflateEngine {
    engineIgzip,  // igzip, while every member so far ended whole
    engineZlib,   // zlib, from a broken member's start or a pipe's
};
enum IgzipEnd { igzipEndNone, igzipEndWhole, igzipEndBroken };

constexpr long passedOverSize = 1L << 16;   // bytes zlib passes over at once
// Fills the reader and the thread pass round: the thread makes up to all
// but the given one ahead, so neither waits on the other's every fill.
constexpr int fillRing = 8;
// A reader that takes little time over each fill (a bare copy of the text)
// gains nothing by the thread and loses the hand-over: where over a span of
// fills it was busy for less than a quarter of the time, the fills are made
// in turn for a while, then the thread is tried again.
constexpr int busySpanFills = 32;
constexpr long long inTurnText = 32LL << 20;  // bytes of text

// One fill of igzip's output buffer and what it ended in.
struct IgzipFill {
    long long text;        // text offset of bytes[0]
    long held;             // bytes made
    IgzipEnd end;          // how the fill ended
    InflatePoint* point;   // the access point at its start, handed on as it is given; nullptr none
    unsigned char bytes[igzipOutputSize];
};

// One gzip file's inflaters and the bytes they hold; its reading owns it.
struct GzipInflater {
    int descriptor;          // the open gzip file
    InflateEngine engine;
    bool compressedEnded;    // the file has given its last byte, or a read failed
    long inputOffset;        // file offset of compressedInput[0]
    long memberOffset;       // file offset where the member being inflated starts
    long memberMade;         // bytes igzip gave of that member
    bool memberForZlib;      // that member's header is one igzip is not trusted with
    inflate_state igzip;
    inflate_state igzipBefore;  // igzip's state before its last call, up to the history it keeps
    IgzipFill fills[fillRing];  // the fill the reader takes, and those after it made meanwhile
    int given;               // the fill the reader takes
    long igzipGiven;         // bytes of it given to the reader
    z_stream zlib;
    bool zlibOpen;
    bool zlibRereads;        // zlib reads the file again at zlibOffset, not on from the descriptor
    long zlibOffset;         // file offset of zlib's next read, when it reads again
    long zlibSkip;           // bytes zlib has yet to pass over, given already by igzip
    long long textMade;      // bytes of text given: the offset of the next one
    long long startText;     // text offset where this inflater started
    long long memberText;    // text offset where the member being inflated starts
    long long zlibText;      // text offset of zlib's next byte, passed over or not
    long long pointSpacing;  // bytes of text between access points; 0 none kept
    long long nextPointText; // text offset from which the next point is kept
    void* pointContext;
    InflatePointSink pointSink;
    // zlib's points while it passes over igzip's bytes, handed on once it has
    // passed them all: where zlib refuses what igzip took, a reading from one
    // would end before the text does.
    InflatePoint** passPoints;
    long passPointCount;
    long passPointRoom;
    unsigned char compressedInput[inflateInputSize];  // compressed bytes an inflater has yet to take
    unsigned char passedOver[passedOverSize];
    // The fills made ahead: while the thread makes them it owns igzip's
    // state and the fills after the given and the ready ones; the counts
    // below are the lock's.
    pthread_t aheadThread;
    pthread_mutex_t aheadLock;
    pthread_cond_t aheadChange;   // the thread waits on it: asked to run, room made, stop
    pthread_cond_t readerChange;  // the reader waits on it: a fill made, the thread idle
    bool aheadStarted;       // the thread exists
    bool aheadWaitsRoom;     // the thread waits for half the ring to be given
    bool readerWaits;        // the reader waits for the thread
    bool aheadRunning;       // the thread is to make fills while there is room
    bool aheadBusy;          // it makes one now
    bool aheadStop;          // the inflater closes
    int aheadReady;          // fills made after the given one, not yet given
    long long aheadText;     // text offset of the next fill it makes
    long aheadFillSize;      // bytes each fill makes
    // The reader's own: whether it set the thread running, and how busy it
    // was over the fills the thread made.
    bool readerRunsAhead;
    long long takenAt;       // ns, when the reader was given its last fill
    long long spanStart;     // ns, when the span began
    long long spanBusy;      // ns of it the reader spent on its fills
    int spanFills;           // fills given in the span
    long long inTurnUntil;   // text offset before which the fills are made in turn
};

static IgzipFill& givenFill(GzipInflater* g) { return g->fills[g->given]; }
static const IgzipFill& givenFill(const GzipInflater* g) { return g->fills[g->given]; }

// One read of the compressed file into a place of the input buffer, again
// when a signal cuts it short: bytes, 0 at its end, -1 on an error. zlib,
// once it has taken over, reads the file again from where it is.
static long readCompressedAt(GzipInflater* g, unsigned char* into, long ask) {
    long got;
    do {
        got = g->zlibRereads ? pread(g->descriptor, into, static_cast<size_t>(ask), g->zlibOffset)
                             : read(g->descriptor, into, static_cast<size_t>(ask));
    } while (got < 0 && errno == EINTR);
    return got;
}

// A member begins: its gzip header is read and its trailer checked, as zlib
// does; the bytes in hand and the room left go on to it.
static void startIgzipMember(GzipInflater* g, long long memberText) {
    uint8_t* in = g->igzip.next_in;
    uint32_t inCount = g->igzip.avail_in;
    uint8_t* out = g->igzip.next_out;
    uint32_t outCount = g->igzip.avail_out;
    isal_inflate_reset(&g->igzip);
    g->igzip.crc_flag = ISAL_GZIP;
    g->igzip.next_in = in;
    g->igzip.avail_in = inCount;
    g->igzip.next_out = out;
    g->igzip.avail_out = outCount;
    g->memberOffset = g->inputOffset + (in - g->compressedInput);
    g->memberMade = 0;
    g->memberText = memberText;
    // A plain header: gzip's magic, deflate, no header check and no reserved flag, in hand.
    g->memberForZlib = inCount < 4 || in[0] != 0x1f || in[1] != 0x8b || in[2] != 8 || (in[3] & 0xe2) != 0;
}

static bool startZlib(GzipInflater* g) {
    g->zlib = {};
    g->zlibOpen = inflateInit2(&g->zlib, gzipWindowBits) == Z_OK;
    return g->zlibOpen;
}

GzipInflater* openInflate(int descriptor, const char* first, long count) {
    // Zeroed: a corrupt member may look back past its start, and what it finds there is the same every time.
    GzipInflater* g = static_cast<GzipInflater*>(std::calloc(1, sizeof(GzipInflater)));
    if (!g) return nullptr;
    g->descriptor = descriptor;
    std::memcpy(g->compressedInput, first, static_cast<size_t>(count));
    if (igzipForFiles && lseek(descriptor, 0, SEEK_CUR) >= 0) {
        g->engine = engineIgzip;
        // The first input a whole read too, so every read ends at the same place of the file.
        while (count < igzipReadSize) {
            long got = readCompressedAt(g, g->compressedInput + count, igzipReadSize - count);
            if (got <= 0) break;  // the next read meets the end again
            count += got;
        }
        isal_inflate_init(&g->igzip);
        g->igzip.next_in = g->compressedInput;
        g->igzip.avail_in = static_cast<uint32_t>(count);
        startIgzipMember(g, 0);
    } else {
        // A pipe cannot be read again: zlib from its start.
        g->engine = engineZlib;
        if (!startZlib(g)) {
            std::free(g);
            return nullptr;
        }
        g->zlib.next_in = g->compressedInput;
        g->zlib.avail_in = static_cast<uInt>(count);
    }
    return g;
}

// zlib takes over at the start of the member igzip broke off in.
static void handOverToZlib(GzipInflater* g) {
    g->engine = engineZlib;
    g->zlibRereads = true;
    g->zlibOffset = g->memberOffset;
    g->zlibSkip = g->memberMade;
    g->zlibText = g->memberText;
    g->compressedEnded = !startZlib(g);
    g->zlib.avail_in = 0;
    // zlib's points from the member's start: igzip's in it would hand over here again.
    g->nextPointText = g->memberText;
}

static void keepPoint(GzipInflater* g);
static InflatePoint* igzipPoint(GzipInflater* g, long long text);
static size_t igzipStateBytes(const inflate_state& state);

// After a call that failed, the call again from the state before it, a byte
// of output at a time: in one call igzip may write a look-back's bytes before
// it finds the look-back reaching past its member's start, and how far the
// output ran depends on its room. A byte at a time it gives every byte it
// decodes before the symbol it refuses, whatever room the call had.
static void igzipAgainByBytes(GzipInflater* g, size_t stateBytes) {
    inflate_state& igzip = g->igzip;
    std::memcpy(&igzip, &g->igzipBefore, stateBytes);
    uint32_t room = igzip.avail_out;
    while (room > 0) {
        igzip.avail_out = 1;
        const uint32_t input = igzip.avail_in;
        const int status = isal_inflate(&igzip);
        const bool made = igzip.avail_out == 0;
        if (made) --room;
        if (status != ISAL_DECOMP_OK) {
            // The byte of the refused call is not given.
            if (made) {
                --igzip.next_out;
                ++room;
            }
            break;
        }
        if (!made && igzip.avail_in == input) break;
        if (igzip.block_state == ISAL_BLOCK_FINISH) break;
    }
    igzip.avail_out = room;
}

// igzip fills its own buffer, of one size, so that how much the reader asks
// for at a time does not change where a corrupt member breaks off either.
// The fill's text starts at `text`, where the one before ended.
static void igzipFill(GzipInflater* g, IgzipFill* out, long long text, long fill) {
    inflate_state& igzip = g->igzip;
    out->text = text;
    out->end = igzipEndNone;
    // Every byte of the fill before made: the state here is a whole access point.
    if (g->pointSink && !g->memberForZlib && text >= g->nextPointText) out->point = igzipPoint(g, text);
    igzip.next_out = out->bytes;
    igzip.avail_out = static_cast<uint32_t>(fill);
    while (igzip.avail_out > 0) {
        if (g->memberForZlib) {
            out->end = igzipEndBroken;
            break;
        }
        if (igzip.avail_in == 0 && !g->compressedEnded) {
            g->inputOffset += igzip.next_in - g->compressedInput;
            long got = readCompressedAt(g, g->compressedInput, igzipReadSize);
            igzip.next_in = g->compressedInput;
            igzip.avail_in = got > 0 ? static_cast<uint32_t>(got) : 0;
            if (got <= 0) g->compressedEnded = true;
        }
        const uint32_t room = igzip.avail_out;
        const uint32_t input = igzip.avail_in;
        const size_t stateBytes = igzipStateBytes(igzip);
        std::memcpy(&g->igzipBefore, &igzip, stateBytes);
        int status = isal_inflate(&igzip);
        if (status != ISAL_DECOMP_OK) igzipAgainByBytes(g, stateBytes);
        g->memberMade += room - igzip.avail_out;
        if (status == ISAL_DECOMP_OK && igzip.block_state == ISAL_BLOCK_FINISH) {
            // A member's end is no end: another may follow, as in files joined with cat.
            if (g->compressedEnded && igzip.avail_in == 0) {
                out->end = igzipEndWhole;
                break;
            }
            startIgzipMember(g, text + (igzip.next_out - out->bytes));
            // The next member on an empty buffer: no bytes of this one before it to look back at.
            if (igzip.next_out != out->bytes) break;
            continue;
        }
        bool stuck = igzip.avail_out == room && igzip.avail_in == input;
        if (status != ISAL_DECOMP_OK || (stuck && (g->compressedEnded || input > 0))) {
            // A corrupt or cut member: zlib tells what of it can be decoded past what igzip gave.
            out->end = igzipEndBroken;
            break;
        }
    }
    out->held = fill - static_cast<long>(igzip.avail_out);
}

// The bytes of text a fill makes, as the limits set them when it is asked for.
static long fillSize() {
    const long limit = readLimits.inflateFillLimit;
    return limit > 0 && limit < igzipOutputSize ? limit : igzipOutputSize;
}

static void* fillAhead(void* context) {
    GzipInflater* g = static_cast<GzipInflater*>(context);
    pthread_mutex_lock(&g->aheadLock);
    for (;;) {
        while (!g->aheadStop && !g->aheadRunning) pthread_cond_wait(&g->aheadChange, &g->aheadLock);
        // A full ring waits until half of it is given: a wake for every fill would cost each its own.
        if (!g->aheadStop && g->aheadReady >= fillRing - 1) {
            g->aheadWaitsRoom = true;
            while (!g->aheadStop && g->aheadRunning && g->aheadReady > fillRing / 2)
                pthread_cond_wait(&g->aheadChange, &g->aheadLock);
            g->aheadWaitsRoom = false;
            continue;
        }
        if (g->aheadStop) break;
        IgzipFill* fill = &g->fills[(g->given + 1 + g->aheadReady) % fillRing];
        const long long text = g->aheadText;
        const long size = g->aheadFillSize;
        g->aheadBusy = true;
        pthread_mutex_unlock(&g->aheadLock);
        igzipFill(g, fill, text, size);
        pthread_mutex_lock(&g->aheadLock);
        g->aheadBusy = false;
        ++g->aheadReady;
        g->aheadText = text + fill->held;
        // After the file's end or a broken member the reader goes on alone.
        if (fill->end != igzipEndNone) g->aheadRunning = false;
        if (g->readerWaits) pthread_cond_signal(&g->readerChange);
    }
    pthread_mutex_unlock(&g->aheadLock);
    return nullptr;
}

// The thread makes no more fills, and makes none now: igzip's state is the
// reader's again. The fills it made stay to be given.
static void pauseAhead(GzipInflater* g) {
    if (!g->aheadStarted) return;
    g->readerRunsAhead = false;
    pthread_mutex_lock(&g->aheadLock);
    g->aheadRunning = false;
    pthread_cond_signal(&g->aheadChange);
    g->readerWaits = true;
    while (g->aheadBusy) pthread_cond_wait(&g->readerChange, &g->aheadLock);
    g->readerWaits = false;
    pthread_mutex_unlock(&g->aheadLock);
}

// The thread, started where it is not yet, makes the fills after the given
// one, which is the last made; false where no thread can be had, and the
// fills are made in turn.
static bool runAhead(GzipInflater* g) {
    if (!g->aheadStarted) {
        if (pthread_mutex_init(&g->aheadLock, nullptr) != 0) return false;
        if (pthread_cond_init(&g->aheadChange, nullptr) != 0) {
            pthread_mutex_destroy(&g->aheadLock);
            return false;
        }
        if (pthread_cond_init(&g->readerChange, nullptr) != 0) {
            pthread_cond_destroy(&g->aheadChange);
            pthread_mutex_destroy(&g->aheadLock);
            return false;
        }
        if (pthread_create(&g->aheadThread, nullptr, fillAhead, g) != 0) {
            pthread_cond_destroy(&g->readerChange);
            pthread_cond_destroy(&g->aheadChange);
            pthread_mutex_destroy(&g->aheadLock);
            return false;
        }
        g->aheadStarted = true;
    }
    const IgzipFill& given = givenFill(g);
    pthread_mutex_lock(&g->aheadLock);
    g->aheadText = given.text + given.held;
    g->aheadFillSize = fillSize();
    g->aheadRunning = true;
    pthread_cond_signal(&g->aheadChange);
    pthread_mutex_unlock(&g->aheadLock);
    g->readerRunsAhead = true;
    return true;
}

static void stopAhead(GzipInflater* g) {
    if (!g->aheadStarted) return;
    pthread_mutex_lock(&g->aheadLock);
    g->aheadStop = true;
    pthread_cond_broadcast(&g->aheadChange);
    pthread_mutex_unlock(&g->aheadLock);
    pthread_join(g->aheadThread, nullptr);
    pthread_cond_destroy(&g->readerChange);
    pthread_cond_destroy(&g->aheadChange);
    pthread_mutex_destroy(&g->aheadLock);
    g->aheadStarted = false;
}

// Whether fills are made or being made past the given one.
static bool aheadOfGiven(GzipInflater* g) {
    if (!g->aheadStarted) return false;
    pthread_mutex_lock(&g->aheadLock);
    const bool ahead = g->aheadReady > 0 || g->aheadRunning || g->aheadBusy;
    pthread_mutex_unlock(&g->aheadLock);
    return ahead;
}

// The next fill for the reader, every byte of the given one given: the one
// made ahead, else one made now; its point to the sink; and, far enough into
// the text, the one after it asked of the thread.
static long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Over a span of fills the thread made: whether the reader was busy with
// them so little that they are better made in turn for a while.
static bool readerMostlyWaits(GzipInflater* g, long long now) {
    g->spanBusy += now - g->takenAt;
    if (++g->spanFills < busySpanFills) return false;
    const bool idle = 4 * g->spanBusy < now - g->spanStart;
    g->spanFills = 0;
    g->spanBusy = 0;
    g->spanStart = now;
    return idle;
}

static void nextFill(GzipInflater* g) {
    bool madeAhead = false;
    bool running = false;
    if (g->aheadStarted) {
        const long long now = nowNs();
        if (g->readerRunsAhead && readerMostlyWaits(g, now)) {
            const IgzipFill& given = givenFill(g);
            g->inTurnUntil = given.text + given.held + inTurnText;
            pauseAhead(g);
        }
        pthread_mutex_lock(&g->aheadLock);
        g->readerWaits = true;
        while (g->aheadReady == 0 && (g->aheadRunning || g->aheadBusy))
            pthread_cond_wait(&g->readerChange, &g->aheadLock);
        g->readerWaits = false;
        if (g->aheadReady > 0) {
            g->given = (g->given + 1) % fillRing;
            --g->aheadReady;
            madeAhead = true;
            if (g->aheadWaitsRoom && g->aheadReady <= fillRing / 2) pthread_cond_signal(&g->aheadChange);
        }
        running = g->aheadRunning;
        pthread_mutex_unlock(&g->aheadLock);
    }
    if (!madeAhead) {
        const IgzipFill& before = givenFill(g);
        igzipFill(g, &g->fills[g->given], before.text + before.held, fillSize());
    }
    g->igzipGiven = 0;
    IgzipFill& fill = givenFill(g);
    if (fill.point) {
        g->pointSink(g->pointContext, fill.point);
        fill.point = nullptr;
    }
    // The thread goes on from the last fill made, whoever made it.
    const long long end = fill.text + fill.held;
    const bool far = end - g->startText >= readLimits.inflateAheadAfter && end >= g->inTurnUntil;
    if (!running && !madeAhead && fill.end == igzipEndNone && far && runAhead(g)) {
        g->spanStart = nowNs();
        g->spanBusy = 0;
        g->spanFills = 0;
    }
    g->takenAt = nowNs();
}

// zlib's points kept while passing over igzip's bytes: to the sink, or freed.
static void handPassPoints(GzipInflater* g, bool hand) {
    for (long i = 0; i < g->passPointCount; ++i) {
        if (hand) {
            g->pointSink(g->pointContext, g->passPoints[i]);
        } else {
            freeInflatePoint(g->passPoints[i]);
        }
    }
    g->passPointCount = 0;
}

// zlib into [into, into + ask), first passing over what igzip gave: the bytes made.
static long zlibInto(GzipInflater* g, char* into, long ask, long readSize, bool* finished) {
    z_stream& zlib = g->zlib;
    *finished = false;
    long made = 0;
    while (made < ask) {
        if (g->pointSink && g->zlibRereads && g->zlibText >= g->nextPointText) keepPoint(g);
        bool passing = g->zlibSkip > 0;
        zlib.next_out = passing ? g->passedOver : reinterpret_cast<Bytef*>(into + made);
        zlib.avail_out = static_cast<uInt>(passing ? (g->zlibSkip < passedOverSize ? g->zlibSkip : passedOverSize)
                                                   : ask - made);
        if (zlib.avail_in == 0 && !g->compressedEnded) {
            long got = readCompressedAt(g, g->compressedInput, readSize);
            if (got > 0) {
                g->zlibOffset += got;
                zlib.next_in = g->compressedInput;
                zlib.avail_in = static_cast<uInt>(got);
            } else {
                g->compressedEnded = true;
            }
        }
        const uInt room = zlib.avail_out;
        int status = inflate(&zlib, Z_NO_FLUSH);
        long gave = static_cast<long>(room - zlib.avail_out);
        g->zlibText += gave;
        if (passing) {
            g->zlibSkip -= gave;
            if (g->zlibSkip == 0) handPassPoints(g, true);
        } else {
            made += gave;
        }
        if (status == Z_STREAM_END) {
            if (g->compressedEnded && zlib.avail_in == 0) {
                *finished = true;
                break;
            }
            inflateReset(&zlib);
        } else if (status != Z_OK) {
            // Z_BUF_ERROR too: no input left and nothing more to give.
            *finished = true;
            break;
        } else if (g->compressedEnded && zlib.avail_in == 0 && gave == 0) {
            *finished = true;
            break;
        }
    }
    if (*finished) handPassPoints(g, false);
    return made;
}

long inflateInto(GzipInflater* g, char* into, long ask, long readSize, bool* finished) {
    if (readSize > inflateInputSize) readSize = inflateInputSize;
    *finished = false;
    long made = 0;
    while (g->engine == engineIgzip && made < ask) {
        const IgzipFill& fill = givenFill(g);
        if (g->igzipGiven == fill.held) {
            if (fill.end == igzipEndWhole) {
                *finished = true;
                return made;
            }
            if (fill.end == igzipEndBroken) {
                handOverToZlib(g);
                break;
            }
            nextFill(g);
            continue;
        }
        long take = fill.held - g->igzipGiven < ask - made ? fill.held - g->igzipGiven : ask - made;
        std::memcpy(into + made, fill.bytes + g->igzipGiven, static_cast<size_t>(take));
        g->igzipGiven += take;
        g->textMade += take;
        made += take;
    }
    if (made == ask) return made;
    if (!g->zlibOpen) {
        *finished = true;
        return made;
    }
    const long given = zlibInto(g, into + made, ask - made, readSize, finished);
    g->textMade += given;
    return made + given;
}

void closeInflate(GzipInflater* g) {
    if (!g) return;
    stopAhead(g);
    for (IgzipFill& fill : g->fills) freeInflatePoint(fill.point);
    handPassPoints(g, false);
    std::free(g->passPoints);
    if (g->zlibOpen) inflateEnd(&g->zlib);
    std::free(g);
}

// One access point: what an inflater needs to go on from a place of the text.
struct InflatePoint {
    InflateEngine engine;
    long long text;            // text offset where it stands
    long long memberText;      // text offset where its member starts
    long long input;           // file offset of the compressed bytes it held
    long held;                 // bytes it held there, read again as one read
    long long memberOffset;    // igzip: where zlib would take the member over
    long long memberMade;      // igzip: bytes it made of the member
    std::vector<unsigned char> igzipState;  // igzip's state up to the history it keeps
    z_stream zlib;             // zlib's own copy, window and all
    bool zlibCopied;
};

// igzip's state holds its history at the start of tmp_out_buffer: the bytes past it are scratch.
static size_t igzipStateBytes(const inflate_state& state) {
    long history = state.tmp_out_valid;
    if (history < 0) history = 0;
    if (history > static_cast<long>(sizeof state.tmp_out_buffer)) history = sizeof state.tmp_out_buffer;
    return offsetof(inflate_state, tmp_out_buffer) + static_cast<size_t>(history);
}

static InflatePoint* pointOf(const GzipInflater* g, long long text) {
    InflatePoint* p = new (std::nothrow) InflatePoint();
    if (!p) return nullptr;
    p->engine = g->engine;
    p->text = text;
    p->memberText = g->memberText;
    if (g->engine == engineIgzip) {
        p->input = g->inputOffset + (g->igzip.next_in ? g->igzip.next_in - g->compressedInput : 0);
        p->held = static_cast<long>(g->igzip.avail_in);
        p->memberOffset = g->memberOffset;
        p->memberMade = g->memberMade;
        const unsigned char* state = reinterpret_cast<const unsigned char*>(&g->igzip);
        p->igzipState.assign(state, state + igzipStateBytes(g->igzip));
    } else {
        p->held = static_cast<long>(g->zlib.avail_in);
        p->input = g->zlibOffset - p->held;
        p->zlibCopied = inflateCopy(&p->zlib, const_cast<z_stream*>(&g->zlib)) == Z_OK;
        if (!p->zlibCopied) {
            delete p;
            return nullptr;
        }
    }
    return p;
}

// igzip's point at a fill's start, handed on once the fill is given.
static InflatePoint* igzipPoint(GzipInflater* g, long long text) {
    g->nextPointText = text + g->pointSpacing;
    return pointOf(g, text);
}

// zlib's point where it stands.
static void keepPoint(GzipInflater* g) {
    const long long text = g->zlibText;
    g->nextPointText = text + g->pointSpacing;
    InflatePoint* p = pointOf(g, text);
    if (!p) return;
    if (g->zlibSkip == 0) {
        g->pointSink(g->pointContext, p);
        return;
    }
    if (g->passPointCount == g->passPointRoom) {
        const long room = g->passPointRoom ? 2 * g->passPointRoom : 16;
        void* grown = std::realloc(g->passPoints, static_cast<size_t>(room) * sizeof(InflatePoint*));
        if (!grown) {
            freeInflatePoint(p);
            return;
        }
        g->passPoints = static_cast<InflatePoint**>(grown);
        g->passPointRoom = room;
    }
    g->passPoints[g->passPointCount++] = p;
}

void keepInflatePoints(GzipInflater* g, long long spacing, void* context, InflatePointSink sink) {
    // Fills made ahead meanwhile keep no point: the first falls after them.
    pauseAhead(g);
    g->pointSpacing = spacing > 0 ? spacing : 1;
    g->nextPointText = g->textMade;
    g->pointContext = context;
    g->pointSink = sink;
}

long long inflatedText(const GzipInflater* g) { return g->textMade; }

InflatePoint* inflatePointHere(const GzipInflater* g) {
    if (g->engine == engineIgzip) {
        // A fill made ahead has moved igzip's state past the text given.
        if (aheadOfGiven(const_cast<GzipInflater*>(g))) return nullptr;
        const IgzipFill& fill = givenFill(g);
        if (g->igzipGiven != fill.held || fill.end == igzipEndBroken || g->memberForZlib) return nullptr;
        return pointOf(g, g->textMade);
    }
    if (!g->zlibOpen || !g->zlibRereads || g->zlibSkip != 0) return nullptr;
    return pointOf(g, g->textMade);
}

GzipInflater* resumeInflate(int descriptor, const InflatePoint* p) {
    GzipInflater* g = static_cast<GzipInflater*>(std::calloc(1, sizeof(GzipInflater)));
    if (!g) return nullptr;
    g->descriptor = descriptor;
    g->engine = p->engine;
    g->textMade = p->text;
    g->startText = p->text;
    g->fills[0].text = p->text;
    g->memberText = p->memberText;
    g->zlibText = p->text;
    // The bytes it held, as one read: igzip then reads on at the same places as the first time.
    long got = 0;
    while (got < p->held) {
        ssize_t n = pread(descriptor, g->compressedInput + got, static_cast<size_t>(p->held - got),
                          static_cast<off_t>(p->input + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    bool ok = got == p->held;
    if (ok && p->engine == engineIgzip) {
        std::memcpy(&g->igzip, p->igzipState.data(), p->igzipState.size());
        g->igzip.next_in = g->compressedInput;
        g->igzip.avail_in = static_cast<uint32_t>(p->held);
        g->inputOffset = p->input;
        g->memberOffset = p->memberOffset;
        g->memberMade = p->memberMade;
        ok = lseek(descriptor, static_cast<off_t>(p->input + p->held), SEEK_SET) == p->input + p->held;
    } else if (ok) {
        g->zlibOpen = inflateCopy(&g->zlib, const_cast<z_stream*>(&p->zlib)) == Z_OK;
        ok = g->zlibOpen;
        g->zlib.next_in = g->compressedInput;
        g->zlib.avail_in = static_cast<uInt>(p->held);
        g->zlibRereads = true;
        g->zlibOffset = p->input + p->held;
    }
    if (!ok) {
        closeInflate(g);
        return nullptr;
    }
    return g;
}

long long inflatePointText(const InflatePoint* p) { return p->text; }
long long inflatePointMemberText(const InflatePoint* p) { return p->memberText; }
bool inflatePointTakesOver(const InflatePoint* p) { return p->engine == engineZlib; }
long long inflatePointInput(const InflatePoint* p) { return p->input; }

long inflatePointBytes(const InflatePoint* p) {
    // zlib's state and its window, as inflateCopy makes them
    constexpr long zlibState = 7200 + (1L << 15);
    return static_cast<long>(sizeof(InflatePoint) + p->igzipState.size()) + (p->zlibCopied ? zlibState : 0);
}

void freeInflatePoint(InflatePoint* p) {
    if (!p) return;
    if (p->zlibCopied) inflateEnd(&p->zlib);
    delete p;
}
