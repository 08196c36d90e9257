// gzip inflation: the program's ISA-L inflater beside zlib's own inflate of the same 300 MB log, in one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/inflate.h"

// The log is written and compressed (gzip level 6, as gzip itself) once per
// run in a fresh temporary folder, removed at exit. Each iteration inflates
// the whole file both ways, alternately, and the figures are MB/s of
// decompressed text and their ratio.
namespace {

constexpr long logBytes = 300L << 20;  // bytes of decompressed text
constexpr long chunk = 1L << 20;       // bytes asked for at a time, as the reader asks

unsigned long long seed = 88172645463325252ULL;
double randomValue(double range) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return (static_cast<double>(seed % 2000001ULL) / 1000000.0 - 1.0) * range;
}

std::string benchDirectory() {
    static std::string directory;
    if (directory.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zarvex-bench-XXXXXX";
        char buf[512];
        std::snprintf(buf, sizeof buf, "%s", pattern.c_str());
        if (!mkdtemp(buf)) std::abort();
        directory = buf;
        std::atexit([] { std::system(("rm -rf '" + directory + "'").c_str()); });
    }
    return directory;
}

// An optimisation log as Gaussian writes one: orientation tables between pages of numbers.
std::string compressedLog() {
    static std::string path;
    if (!path.empty()) return path;
    path = benchDirectory() + "/optimisation.log.gz";
    gzFile out = gzopen(path.c_str(), "wb6");
    gzprintf(out, " Entering Gaussian System, Link 0=g16\n");
    long written = 0;
    char line[256];
    for (int step = 1; written < logBytes; ++step) {
        written += gzprintf(out, "                         Standard orientation:\n"
                                 " ---------------------------------------------------------------------\n"
                                 " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                                 " Number     Number      Type              X           Y           Z\n"
                                 " ---------------------------------------------------------------------\n");
        for (int atom = 1; atom <= 30; ++atom) {
            int n = std::snprintf(line, sizeof line, " %6d %10d %12d %15.6f %11.6f %11.6f\n", atom, 1 + atom % 8, 0,
                                  randomValue(6), randomValue(4), randomValue(2));
            written += gzwrite(out, line, static_cast<unsigned>(n));
        }
        written += gzprintf(out, " ---------------------------------------------------------------------\n");
        for (int row = 0; row < 400; ++row) {
            int n = std::snprintf(line, sizeof line, " %5d  %12.6f %12.6f %12.6f %12.6f %12.6f step %d\n", row,
                                  randomValue(10), randomValue(1), randomValue(100), randomValue(5), randomValue(0.1), step);
            written += gzwrite(out, line, static_cast<unsigned>(n));
        }
    }
    gzclose(out);
    return path;
}

char output[chunk];

// zlib's own inflate of the whole file, 128 KiB reads, 1 MiB asked for at a time.
long zlibInflate(const std::string& path) {
    gzFile in = gzopen(path.c_str(), "rb");
    gzbuffer(in, 1U << 17);
    long total = 0;
    int n;
    while ((n = gzread(in, output, sizeof output)) > 0) total += n;
    gzclose(in);
    return total;
}

// The program's inflater, as the reader drives it.
long programInflate(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY);
    char first[2];
    long count = read(descriptor, first, sizeof first);
    GzipInflater* inflater = openInflate(descriptor, first, count);
    long total = 0;
    for (bool finished = false; !finished;) total += inflateInto(inflater, output, chunk, chunk, &finished);
    closeInflate(inflater);
    close(descriptor);
    return total;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GzipInflate(benchmark::State& state) {
    std::string path = compressedLog();
    long bytes = zlibInflate(path);
    if (programInflate(path) != bytes) state.SkipWithError("the two inflaters give different lengths");
    double programTime = 0, zlibTime = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(zlibInflate(path));
        zlibTime += seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(programInflate(path));
        double t = seconds(start);
        programTime += t;
        state.SetIterationTime(t);
    }
    double megabytes = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["isal_MB/s"] = megabytes / programTime;
    state.counters["zlib_MB/s"] = megabytes / zlibTime;
    state.counters["speedup"] = zlibTime / programTime;
}

}  // namespace

BENCHMARK(BM_GzipInflate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
