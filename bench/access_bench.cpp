// gzip access points, side by side in one run: the index's forward reading
// beside a bare inflate of the same file, the points' memory beside the
// text, a step from the nearest point beside a plain file's step and beside
// inflating from the file's start, and a growing file read on from its end:
// bytes read per appended geometry beside the bytes appended.
// Usage: access_bench [MEGABYTES_OF_TEXT] [APPENDS]
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/access.h"
#include "input/filetype.h"
#include "input/growth.h"
#include "input/index.h"
#include "input/inflate.h"
#include "input/reading.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The first call makes the directory and later calls return the same path, so the files made in
// main land side by side. mkdtemp replaces the six X's in the pattern and creates the directory.
// The removal is registered with atexit, so it also runs when main returns early with 1. As it is
// registered after the static string is constructed, it runs before that string is destroyed.
std::string directory() {
    static std::string made;
    if (made.empty()) {
        const char* base = std::getenv("TMPDIR");
        char pattern[512];
        // TMPDIR counts only when it is set and not empty; otherwise the directory goes under
        // /tmp.
        std::snprintf(pattern, sizeof pattern, "%s/zarvex-access-XXXXXX", base && *base ? base : "/tmp");
        if (!mkdtemp(pattern)) std::abort();
        made = pattern;
        std::atexit([] { std::system(("rm -rf '" + made + "'").c_str()); });
    }
    return made;
}

// State of a shift-and-xor generator, shared by every randomValue call. The fixed start gives the
// same sequence in every run. It must not be zero, since shifting and xoring zero yields zero for
// ever.
unsigned long long seed = 88172645463325252ULL;
// The remainder lies in 0 to 2000000, so the result lies in -range to range in steps of a
// millionth of the range. A remainder of 1500000 with range 5 gives (1.5 - 1) * 5 = 2.5.
double randomValue(double range) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return (static_cast<double>(seed % 2000001ULL) / 1000000.0 - 1.0) * range;
}

// One optimisation step as Gaussian prints it: the orientation table of 30
// atoms, then a page of orbital energies.
std::string step() {
    std::string text;
    char line[256];
    text += "                         Standard orientation:\n"
            " ---------------------------------------------------------------------\n"
            " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
            " Number     Number      Type              X           Y           Z\n"
            " ---------------------------------------------------------------------\n";
    for (int atom = 1; atom <= 30; ++atom) {
        // Atoms whose number divides by three are hydrogen and the others carbon, which makes 10
        // and 20 of the 30.
        std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", atom, atom % 3 ? 6 : 1, 0,
                      randomValue(5.0), randomValue(5.0), randomValue(5.0));
        text += line;
    }
    text += " ---------------------------------------------------------------------\n";
    // 200 lines of 79 bytes are about 15.8 KB, against some 2.1 KB of atom rows, so most of a step
    // is text that holds no coordinates.
    for (int k = 0; k < 200; ++k) {
        std::snprintf(line, sizeof line, " Alpha  occ. eigenvalues -- %10.5f%10.5f%10.5f%10.5f%10.5f\n",
                      randomValue(20), randomValue(20), randomValue(20), randomValue(20), randomValue(20));
        text += line;
    }
    std::snprintf(line, sizeof line, " SCF Done:  E(RB3LYP) =  %.9f     A.U. after   12 cycles\n", -500.0 + randomValue(1));
    return text + line;
}

// Bytes the process has read through read and pread so far.
long long bytesRead() {
    // Linux also counts bytes served from the page cache in rchar, so the figure shows what was
    // asked for, not what the disk delivered. It includes earlier reads of this very file, which
    // is why the difference of two calls contains the cost of a look. The result is -1 when the
    // file cannot be opened or lacks the field.
    std::FILE* io = std::fopen("/proc/self/io", "r");
    long long rchar = -1;
    if (io) {
        char key[64];
        long long value;
        while (std::fscanf(io, "%63s %lld", key, &value) == 2) {
            if (std::string(key) == "rchar:") rchar = value;
        }
        std::fclose(io);
    }
    return rchar;
}

// Mode "ab" puts the bytes after those already in the file. Closing it hands the buffered bytes to
// the system, so a reader that opens the path afterwards sees them all.
void writeAll(const std::string& path, const std::string& bytes, const char* mode) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// One deflate stream kept across calls, so the pieces it returns, written one after another, form
// a single gzip member. deflateInit2 must come before the first call of bytes and deflateEnd after
// the last. The sync flush brings each piece to a byte boundary, so a reader can inflate all text
// given so far although the member has no end yet.
struct Flushing {
    z_stream deflater = {};
    std::string bytes(const std::string& text) {
        // deflateBound covers the compressed text, and the 64 bytes more leave room for what the
        // flush adds.
        std::string out(deflateBound(&deflater, static_cast<uLong>(text.size())) + 64, '\0');
        // zlib declares its input pointer without const by default, hence the cast; deflate does
        // not write to the input.
        deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        deflater.avail_in = static_cast<uInt>(text.size());
        deflater.next_out = reinterpret_cast<Bytef*>(&out[0]);
        deflater.avail_out = static_cast<uInt>(out.size());
        deflate(&deflater, Z_SYNC_FLUSH);
        // avail_out is the room left over: a buffer of 1000 bytes with 700 left held 300 bytes of
        // output.
        out.resize(out.size() - deflater.avail_out);
        return out;
    }
};

// Takes a copy, so the caller's order survives the sort. With an even count it gives the upper of
// the two middle values: for 20 times, the eleventh smallest. An empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long long megabytes = argc > 1 ? std::atoll(argv[1]) : 512;
    const int appends = argc > 2 ? std::atoi(argv[2]) : 20;
    const std::string plain = directory() + "/optimisation.log";
    const std::string packed = plain + ".gz";
    const std::string growing = directory() + "/running.log.gz";
    // The writer of the member left open, which goes on writing it below.
    Flushing flushing;
    deflateInit2(&flushing.deflater, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    {
        // The same text three ways: plain, gzip as gzip writes it, and a
        // member a flushing program leaves open.
        std::FILE* out = std::fopen(plain.c_str(), "wb");
        gzFile gz = gzopen(packed.c_str(), "wb6");
        std::FILE* open = std::fopen(growing.c_str(), "wb");
        std::string text = " Entering Gaussian System, Link 0=g16\n";
        long long written = 0;
        while (written < (megabytes << 20)) {
            text += step();
            if (text.size() > (1u << 20)) {
                std::fwrite(text.data(), 1, text.size(), out);
                gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
                const std::string flushed = flushing.bytes(text);
                std::fwrite(flushed.data(), 1, flushed.size(), open);
                written += static_cast<long long>(text.size());
                text.clear();
            }
        }
        std::fwrite(text.data(), 1, text.size(), out);
        gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
        const std::string flushed = flushing.bytes(text);
        std::fwrite(flushed.data(), 1, flushed.size(), open);
        std::fclose(out);
        gzclose(gz);
        std::fclose(open);
    }

    // The forward reading: the index with its points, beside inflating the file bare.
    auto start = Clock::now();
    {
        const int descriptor = ::open(packed.c_str(), O_RDONLY);
        const char none = 0;
        GzipInflater* inflater = openInflate(descriptor, &none, 0);
        static char out[1 << 20];
        for (bool finished = false; !finished;) inflateInto(inflater, out, sizeof out, 1 << 17, &finished);
        closeInflate(inflater);
        close(descriptor);
    }
    const double bare = secondsSince(start);
    start = Clock::now();
    GeometryIndex index;
    if (!buildGeometryIndex(packed.c_str(), fileTypeGaussian, &index) || !index.access) return 1;
    const double indexed = secondsSince(start);
    // The same reading keeping no points (one beyond the text), and the plain file's.
    const long long spacing = readLimits.accessPointSpacing;
    readLimits.accessPointSpacing = 1LL << 60;
    start = Clock::now();
    GeometryIndex without;
    buildGeometryIndex(packed.c_str(), fileTypeGaussian, &without);
    const double withoutPoints = secondsSince(start);
    readLimits.accessPointSpacing = spacing;
    start = Clock::now();
    GeometryIndex plainListed;
    buildGeometryIndex(plain.c_str(), fileTypeGaussian, &plainListed);
    const double plainListing = secondsSince(start);
    // Start-up: one reading that lists the geometries with their points and
    // loads the last, beside the reading of the last block alone.
    start = Clock::now();
    Reading shown;
    readLastBlock(packed.c_str(), fileTypeGaussian, &shown);
    const double lastBlock = secondsSince(start);
    start = Clock::now();
    readInput(packed.c_str(), fileTypeGaussian, &shown);
    const double startUp = secondsSince(start);
    GeometryIndex plainIndex;
    buildGeometryIndex(plain.c_str(), fileTypeGaussian, &plainIndex);
    const long long textBytes = static_cast<long long>(megabytes) << 20;
    std::printf("text %lld MB, %zu geometries\n", megabytes, index.geometries.size());
    std::printf("forward reading with points: %.3f s; without points %.3f s (ratio %.3f); bare inflate %.3f s "
                "(ratio %.3f); the plain file's listing %.3f s\n",
                indexed, withoutPoints, indexed / withoutPoints, bare, indexed / bare, plainListing);
    std::printf("start-up reading (index, points, the last loaded): %.3f s; the last block alone %.3f s; ratio %.3f\n",
                startUp, lastBlock, startUp / lastBlock);
    std::printf("points: %zu, every %lld MiB of text, %.1f MB, %.4f of the text (%.0f bytes a point)\n",
                index.access->points.size(), readLimits.accessPointSpacing >> 20, index.access->pointBytes / 1e6,
                static_cast<double>(index.access->pointBytes) / static_cast<double>(textBytes),
                static_cast<double>(index.access->pointBytes) / static_cast<double>(index.access->points.size()));

    // Steps: every geometry from its nearest point, in a shuffled order, beside the plain file's.
    const long count = static_cast<long>(index.geometries.size());
    std::vector<long> order;
    for (long g = 0; g < count; g += count > 400 ? count / 400 : 1) order.push_back(g);
    std::vector<double> gzipSteps, plainSteps;
    long long gzipRead = 0;
    for (long g : order) {
        Reading reading;
        const long long before = bytesRead();
        auto t = Clock::now();
        if (!loadGeometry(index, packed.c_str(), g, &reading)) return 1;
        gzipSteps.push_back(secondsSince(t) * 1e3);
        gzipRead += bytesRead() - before;
        t = Clock::now();
        loadGeometry(plainIndex, plain.c_str(), g, &reading);
        plainSteps.push_back(secondsSince(t) * 1e3);
    }
    std::printf("a step from the nearest point: median %.2f ms, longest %.2f ms, %.0f KB read a step; "
                "plain file's step median %.3f ms; inflating from the start, on average %.0f ms (half the bare inflate)\n",
                median(gzipSteps), *std::max_element(gzipSteps.begin(), gzipSteps.end()),
                static_cast<double>(gzipRead) / static_cast<double>(order.size()) / 1e3, median(plainSteps),
                bare * 500);

    // Following a member still written: one step appended at a time, flushed.
    GeometryIndex followed;
    GrowthPoint point;
    start = Clock::now();
    if (!buildGrowingIndex(growing.c_str(), fileTypeGaussian, 0, &followed, &point) || !point.gzipEnd) return 1;
    const double first = secondsSince(start);
    std::vector<double> times;
    long long read = 0, appended = 0, appendedText = 0, readOn = 0;
    // What looking at /proc/self/io reads itself.
    const long long look = -(bytesRead() - bytesRead());
    for (int a = 0; a < appends; ++a) {
        const std::string text = step();
        const std::string bytes = flushing.bytes(text);
        writeAll(growing, bytes, "ab");
        appended += static_cast<long long>(bytes.size());
        appendedText += static_cast<long long>(text.size());
        std::vector<GeometryEntry> added;
        const long long before = bytesRead();
        auto t = Clock::now();
        if (!continueGrowingIndex(growing.c_str(), followed, 0, &point, &added) || added.size() != 1) return 1;
        readOn += bytesRead() - before - look;
        for (GeometryEntry& entry : added) followed.geometries.push_back(std::move(entry));
        Reading reading;
        loadGeometry(followed, growing.c_str(), static_cast<long>(followed.geometries.size()) - 1, &reading);
        times.push_back(secondsSince(t) * 1e3);
        read += bytesRead() - before - 2 * look;
    }
    std::printf("following: first reading %.3f s; per appended geometry %.0f bytes read (%.0f reading on, the rest "
                "showing it) beside %.0f compressed bytes appended (%.0f of text), ratio %.2f; median %.2f ms\n",
                first, static_cast<double>(read) / appends, static_cast<double>(readOn) / appends,
                static_cast<double>(appended) / appends,
                static_cast<double>(appendedText) / appends, static_cast<double>(read) / static_cast<double>(appended),
                median(times));
    deflateEnd(&flushing.deflater);
    return 0;
}
