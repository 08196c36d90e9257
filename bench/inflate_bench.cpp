// gzip inflation: the program's ISA-L inflater beside zlib's own inflate of the same 300 MB log, in one run;
// and start-up's reading of a .gz beside zlib's inflate and ISA-L's bare inflate of it, in interleaved rounds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <isa-l/igzip_lib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/filetype.h"
#include "input/inflate.h"
#include "input/reading.h"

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

// ISA-L alone, as its own examples drive it: 1 MiB reads into one 1 MiB
// output, members one after another, nothing but the inflation.
long isalInflate(const std::string& path) {
    static unsigned char input[1 << 20];
    int descriptor = open(path.c_str(), O_RDONLY);
    inflate_state state;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_GZIP;
    long total = 0;
    for (;;) {
        if (state.avail_in == 0) {
            long got = read(descriptor, input, sizeof input);
            if (got <= 0) break;
            state.next_in = input;
            state.avail_in = static_cast<uint32_t>(got);
        }
        state.next_out = reinterpret_cast<uint8_t*>(output);
        state.avail_out = sizeof output;
        if (isal_inflate(&state) != ISAL_DECOMP_OK) break;
        total += static_cast<long>(sizeof output - state.avail_out);
        if (state.block_state == ISAL_BLOCK_FINISH) {
            if (state.avail_in == 0) {
                long got = read(descriptor, input, sizeof input);
                if (got <= 0) break;
                state.next_in = input;
                state.avail_in = static_cast<uint32_t>(got);
            }
            uint8_t* in = state.next_in;
            uint32_t count = state.avail_in;
            isal_inflate_reset(&state);
            state.crc_flag = ISAL_GZIP;
            state.next_in = in;
            state.avail_in = count;
        }
    }
    close(descriptor);
    return total;
}

// Start-up's reading of the .gz: the last block of the Gaussian log, as the program reads it.
long startUpReading(const std::string& path) {
    Reading reading;
    readInput(path.c_str(), fileTypeGaussian, &reading);
    return static_cast<long>(reading.atoms.size());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The three in each round, in turn; the medians and their ratios. The log
// is ZARVEX_BENCH_GZ when set (bench/gen_gaussian_log.py, then gzip -6),
// else the 300 MB one above.
void BM_GzipStartUp(benchmark::State& state) {
    const char* given = std::getenv("ZARVEX_BENCH_GZ");
    std::string path = given && *given ? given : compressedLog();
    const int rounds = 7;
    std::vector<double> zlibTimes, isalTimes, startUpTimes;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(zlibInflate(path));
            zlibTimes.push_back(seconds(start));
            start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(isalInflate(path));
            isalTimes.push_back(seconds(start));
            start = std::chrono::steady_clock::now();
            if (startUpReading(path) == 0) state.SkipWithError("start-up found no atoms");
            startUpTimes.push_back(seconds(start));
        }
        state.SetIterationTime(median(startUpTimes));
    }
    state.counters["zlib_s"] = median(zlibTimes);
    state.counters["isal_s"] = median(isalTimes);
    state.counters["startup_s"] = median(startUpTimes);
    state.counters["startup/zlib"] = median(startUpTimes) / median(zlibTimes);
    state.counters["startup/isal"] = median(startUpTimes) / median(isalTimes);
}

}  // namespace

BENCHMARK(BM_GzipInflate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GzipStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
