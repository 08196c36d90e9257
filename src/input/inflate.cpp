// ISA-L's igzip behind zlib's streaming ways: members, cut ends and corrupt streams.
#include "input/inflate.h"

#include <isa-l/igzip_lib.h>
#include <sys/types.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

// igzip inflates a whole member exactly as zlib does, at about three times its
// speed. Where a member breaks off, though (a file cut while it is written, a
// corrupt byte), igzip may stop a symbol short of what zlib still decodes, and
// how short depends on how the input came in. So zlib takes over there: it
// inflates that member again from its start, passes over the bytes igzip gave
// and gives the rest, so the text is zlib's to the last byte. A pipe cannot be
// read again, so a pipe is inflated with zlib from its start.

constexpr int gzipWindowBits = 15 + 16;  // zlib's largest window, gzip members only
// Where igzip meets a corrupt byte it may decode on a little, by how much
// depending on how the input came: so it takes the file in reads of one size
// whatever the reader's reads are, and a file gives the same text every time.
constexpr long igzipReadSize = inflateInputSize;  // bytes, and the first read filled up to it

enum InflateEngine {
    engineIgzip,  // igzip, while every member so far ended whole
    engineZlib,   // zlib, from a broken member's start or a pipe's
};

// The one gzip file being inflated and the compressed bytes it has yet to take.
static InflateEngine engine = engineIgzip;
static inflate_state igzipInflater;
static z_stream zlibInflater = {};
static bool zlibOpen = false;
alignas(4096) static unsigned char compressedInput[inflateInputSize];
static int compressedDescriptor = -1;  // the open gzip file, -1 when none
static bool compressedEnded = false;   // the file has given its last byte, or a read failed
static long inputOffset = 0;           // file offset of compressedInput[0]
static long memberOffset = 0;          // file offset where the member being inflated starts
static long memberMade = 0;            // bytes igzip gave of that member
static long zlibOffset = 0;            // file offset of zlib's next read, when it reads again
static long zlibSkip = 0;              // bytes zlib has yet to pass over, given already by igzip
constexpr long igzipOutputSize = 1L << 18;  // bytes igzip inflates at once
alignas(4096) static unsigned char igzipOutput[igzipOutputSize];
static long igzipHeld = 0;   // bytes in igzipOutput
static long igzipGiven = 0;  // of them, bytes given to the reader
enum IgzipEnd { igzipEndNone, igzipEndWhole, igzipEndBroken };
static IgzipEnd igzipEnd = igzipEndNone;  // how igzip's last fill ended
static bool zlibRereads = false;       // zlib reads the file again at zlibOffset, not on from the descriptor

// One read of the compressed file into a place of the input buffer, again
// when a signal cuts it short: bytes, 0 at its end, -1 on an error. zlib,
// once it has taken over, reads the file again from where it is.
static long readCompressedAt(unsigned char* into, long ask) {
    long got;
    do {
        got = zlibRereads ? pread(compressedDescriptor, into, static_cast<size_t>(ask), zlibOffset)
                          : read(compressedDescriptor, into, static_cast<size_t>(ask));
    } while (got < 0 && errno == EINTR);
    return got;
}
static long readCompressed(long ask) { return readCompressedAt(compressedInput, ask); }

// A member begins: its gzip header is read and its trailer checked, as zlib
// does; the bytes in hand and the room left go on to it.
static void startIgzipMember() {
    uint8_t* in = igzipInflater.next_in;
    uint32_t inCount = igzipInflater.avail_in;
    uint8_t* out = igzipInflater.next_out;
    uint32_t outCount = igzipInflater.avail_out;
    isal_inflate_reset(&igzipInflater);
    igzipInflater.crc_flag = ISAL_GZIP;
    igzipInflater.next_in = in;
    igzipInflater.avail_in = inCount;
    igzipInflater.next_out = out;
    igzipInflater.avail_out = outCount;
    memberOffset = inputOffset + (in - compressedInput);
    memberMade = 0;
}

static bool startZlib() {
    zlibInflater = {};
    zlibOpen = inflateInit2(&zlibInflater, gzipWindowBits) == Z_OK;
    return zlibOpen;
}

void openInflate(int descriptor, const char* first, long count) {
    compressedDescriptor = descriptor;
    compressedEnded = false;
    std::memcpy(compressedInput, first, static_cast<size_t>(count));
    inputOffset = 0;
    zlibRereads = false;
    zlibSkip = 0;
    bool canReadAgain = lseek(descriptor, 0, SEEK_CUR) >= 0;
    if (canReadAgain) {
        engine = engineIgzip;
        // The first input a whole read too, so every read ends at the same place of the file.
        while (count < igzipReadSize) {
            long got = readCompressedAt(compressedInput + count, igzipReadSize - count);
            if (got <= 0) break;  // the next read meets the end again
            count += got;
        }
        // A corrupt member may look back past its start: what it finds there
        // is the same every time.
        std::memset(igzipOutput, 0, sizeof igzipOutput);
        igzipHeld = 0;
        igzipGiven = 0;
        igzipEnd = igzipEndNone;
        std::memset(&igzipInflater, 0, sizeof igzipInflater);
        isal_inflate_init(&igzipInflater);
        igzipInflater.next_in = compressedInput;
        igzipInflater.avail_in = static_cast<uint32_t>(count);
        startIgzipMember();
    } else {
        engine = engineZlib;
        if (!startZlib()) {
            // Without an inflater the file is unread; nothing is shown from it.
            compressedEnded = true;
            return;
        }
        zlibInflater.next_in = compressedInput;
        zlibInflater.avail_in = static_cast<uInt>(count);
    }
}

// zlib takes over at the start of the member igzip broke off in.
static void handOverToZlib() {
    engine = engineZlib;
    zlibRereads = true;
    zlibOffset = memberOffset;
    zlibSkip = memberMade;
    compressedEnded = !startZlib();
    zlibInflater.avail_in = 0;
}

// igzip fills its own buffer, of one size, so that how much the reader asks
// for at a time does not change where a corrupt member breaks off either. A
// member that breaks off hands over to zlib once its bytes have been given.
static void igzipFill() {
    igzipInflater.next_out = igzipOutput;
    igzipInflater.avail_out = static_cast<uint32_t>(igzipOutputSize);
    igzipGiven = 0;
    while (igzipInflater.avail_out > 0) {
        if (igzipInflater.avail_in == 0 && !compressedEnded) {
            inputOffset += igzipInflater.next_in - compressedInput;
            long got = readCompressed(igzipReadSize);
            igzipInflater.next_in = compressedInput;
            igzipInflater.avail_in = got > 0 ? static_cast<uint32_t>(got) : 0;
            if (got <= 0) compressedEnded = true;
        }
        const uint32_t room = igzipInflater.avail_out;
        const uint32_t input = igzipInflater.avail_in;
        int status = isal_inflate(&igzipInflater);
        memberMade += room - igzipInflater.avail_out;
        if (status == ISAL_DECOMP_OK && igzipInflater.block_state == ISAL_BLOCK_FINISH) {
            // A member's end is no end: another may follow, as in files joined with cat.
            if (compressedEnded && igzipInflater.avail_in == 0) {
                igzipEnd = igzipEndWhole;
                break;
            }
            startIgzipMember();
            continue;
        }
        bool stuck = igzipInflater.avail_out == room && igzipInflater.avail_in == input;
        if (status != ISAL_DECOMP_OK || (stuck && (compressedEnded || input > 0))) {
            // A corrupt or cut member: zlib tells what of it can be decoded.
            igzipEnd = igzipEndBroken;
            break;
        }
    }
    igzipHeld = igzipOutputSize - static_cast<long>(igzipInflater.avail_out);
}

// zlib into [into, into + ask), first passing over what igzip gave: the bytes made.
static long zlibInto(char* into, long ask, long readSize, bool* finished) {
    static unsigned char passedOver[1 << 16];
    *finished = false;
    long made = 0;
    while (made < ask) {
        bool passing = zlibSkip > 0;
        zlibInflater.next_out = passing ? passedOver : reinterpret_cast<Bytef*>(into + made);
        zlibInflater.avail_out = static_cast<uInt>(
            passing ? (zlibSkip < long(sizeof passedOver) ? zlibSkip : long(sizeof passedOver)) : ask - made);
        if (zlibInflater.avail_in == 0 && !compressedEnded) {
            long got = readCompressed(readSize);
            if (got > 0) {
                zlibOffset += got;
                zlibInflater.next_in = compressedInput;
                zlibInflater.avail_in = static_cast<uInt>(got);
            } else {
                compressedEnded = true;
            }
        }
        const uInt room = zlibInflater.avail_out;
        int status = inflate(&zlibInflater, Z_NO_FLUSH);
        long gave = static_cast<long>(room - zlibInflater.avail_out);
        if (passing) {
            zlibSkip -= gave;
        } else {
            made += gave;
        }
        if (status == Z_STREAM_END) {
            if (compressedEnded && zlibInflater.avail_in == 0) {
                *finished = true;
                break;
            }
            inflateReset(&zlibInflater);
        } else if (status != Z_OK) {
            // Z_BUF_ERROR too: no input left and nothing more to give.
            *finished = true;
            break;
        } else if (compressedEnded && zlibInflater.avail_in == 0 && gave == 0) {
            *finished = true;
            break;
        }
    }
    return made;
}

long inflateInto(char* into, long ask, long readSize, bool* finished) {
    if (readSize > inflateInputSize) readSize = inflateInputSize;
    *finished = false;
    long made = 0;
    while (engine == engineIgzip && made < ask) {
        if (igzipGiven == igzipHeld) {
            if (igzipEnd == igzipEndWhole) {
                *finished = true;
                return made;
            }
            if (igzipEnd == igzipEndBroken) {
                handOverToZlib();
                break;
            }
            igzipFill();
            continue;
        }
        long take = igzipHeld - igzipGiven < ask - made ? igzipHeld - igzipGiven : ask - made;
        std::memcpy(into + made, igzipOutput + igzipGiven, static_cast<size_t>(take));
        igzipGiven += take;
        made += take;
    }
    if (made == ask) return made;
    if (!zlibOpen) {
        *finished = true;
        return made;
    }
    return made + zlibInto(into + made, ask - made, readSize, finished);
}

void closeInflate() {
    if (zlibOpen) inflateEnd(&zlibInflater);
    zlibOpen = false;
    compressedDescriptor = -1;
    compressedEnded = false;
    engine = engineIgzip;
}
