// gzip fixtures written with zlib's deflate.
#include "gzip.h"

#include <zlib.h>

#include <cstdlib>

// Compresses text to gzip bytes in memory. The deflate state lives on the heap between calls, from
// startGzipStream until the Z_FINISH call deletes it, after which the pointer must not be used.
struct GzipStream {
    z_stream deflater;
};

GzipStream* startGzipStream(int level) {
    GzipStream* stream = new GzipStream();
    // Adding 16 to the window bits, 15, makes zlib write a gzip header and trailer.
    if (deflateInit2(&stream->deflater, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    return stream;
}

std::string gzipStreamBytes(GzipStream* stream, const std::string& text, int flush) {
    z_stream& d = stream->deflater;
    std::string out;
    d.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    d.avail_in = static_cast<uInt>(text.size());
    char buffer[1 << 16];
    int status;
    // A full buffer can mean that more output waits, so deflate runs again until space is left
    // over.
    do {
        d.next_out = reinterpret_cast<Bytef*>(buffer);
        d.avail_out = sizeof buffer;
        status = deflate(&d, flush);
        out.append(buffer, sizeof buffer - d.avail_out);
    } while (d.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    if (flush == Z_FINISH) {
        deflateEnd(&d);
        delete stream;
    }
    return out;
}

std::string gzipMember(const std::string& text, int level) {
    return gzipStreamBytes(startGzipStream(level), text, Z_FINISH);
}
