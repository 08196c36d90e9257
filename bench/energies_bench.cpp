// The block scan of a large Gaussian optimisation log with the energy lines looked for, beside the same scan without;
// the index the same two ways.
// The log is a real optimisation repeated to ZARVEX_ENERGIES_BENCH_MB megabytes (default 2048), made once in /tmp.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "input/blocks.h"
#include "input/energies.h"
#include "input/filetype.h"
#include "input/index.h"
#include "input/list.h"
#include "input/readers.h"

namespace {

std::string generatedLog() {
    const char* mb = std::getenv("ZARVEX_ENERGIES_BENCH_MB");
    const long long bytes = (mb ? std::atoll(mb) : 2048) << 20;
    const std::string path = "/tmp/zarvex-energies-bench-" + std::to_string(bytes >> 20) + ".log";
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size >= bytes) return path;
    // a real optimisation kept with the tests, stored gzip-compressed
    const std::string source = __FILE__;
    const std::string real = source.substr(0, source.rfind('/')) + "/../tests/data/real/gaussian/g03_heterocycle_opt.g03.gz";
    std::string run;
    if (gzFile in = gzopen(real.c_str(), "rb")) {
        char buffer[1 << 16];
        int n;
        while ((n = gzread(in, buffer, sizeof buffer)) > 0) run.append(buffer, static_cast<size_t>(n));
        gzclose(in);
    }
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || run.empty()) return "";
    for (long long written = 0; written < bytes; written += static_cast<long long>(run.size()))
        std::fwrite(run.data(), 1, run.size(), out);
    std::fclose(out);
    return path;
}

struct Counted {
    long long blocks = 0;
    EnergyRange energies;
};

bool countBlock(void* context, const Block&) {
    ++static_cast<Counted*>(context)->blocks;
    return true;
}

void lookForEnergies(void* context, const char* bytes, long count) {
    searchEnergies(fileTypeGaussian, bytes, count, &static_cast<Counted*>(context)->energies);
}

void scan(benchmark::State& state, bool withEnergies) {
    const std::string path = generatedLog();
    if (path.empty()) {
        state.SkipWithError("no real log to repeat");
        return;
    }
    BlockRules rules;
    readerRules(fileTypeGaussian, &rules);
    for (auto _ : state) {
        PieceSource source;
        if (!openPieces(&source, path.c_str(), rules.bufferSize)) {
            state.SkipWithError("cannot open the log");
            return;
        }
        Counted counted;
        scanBlocks(&source, rules, &counted, countBlock, true, withEnergies ? lookForEnergies : nullptr);
        closePieces(&source);
        benchmark::DoNotOptimize(counted.blocks);
        state.SetBytesProcessed(state.bytes_processed() + source.offset + source.count);
    }
}

void BM_ScanWithoutEnergies(benchmark::State& state) { scan(state, false); }
void BM_ScanWithEnergies(benchmark::State& state) { scan(state, true); }

// The whole index as the first step key builds it, energies included.
void BM_IndexWithEnergies(benchmark::State& state) {
    const std::string path = generatedLog();
    BlockRules rules;
    readerRules(fileTypeGaussian, &rules);
    // One forward reading, as the index without energies reads: not the index's threads.
    for (auto _ : state) {
        PieceSource source;
        if (!openPieces(&source, path.c_str(), rules.bufferSize)) {
            state.SkipWithError("cannot open the log");
            return;
        }
        GeometryIndex index;
        buildGeometryIndexFrom(&source, fileTypeGaussian, &index);
        closePieces(&source);
        benchmark::DoNotOptimize(index.geometries.size());
    }
}

// The same index with no energy line looked for: the record fed by the scan alone.
void BM_IndexWithoutEnergies(benchmark::State& state) {
    const std::string path = generatedLog();
    BlockRules rules;
    readerRules(fileTypeGaussian, &rules);
    for (auto _ : state) {
        PieceSource source;
        if (!openPieces(&source, path.c_str(), rules.bufferSize)) {
            state.SkipWithError("cannot open the log");
            return;
        }
        GeometryList scan;
        startList(&scan, fileTypeGaussian, rules, false);
        scanBlocks(&source, rules, &scan, addBlock, true, nullptr);
        closePieces(&source);
        GeometryIndex index;
        finishList(&scan, &index);
        benchmark::DoNotOptimize(index.geometries.size());
    }
}

}  // namespace

BENCHMARK(BM_ScanWithoutEnergies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScanWithEnergies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScanWithoutEnergies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ScanWithEnergies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IndexWithoutEnergies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IndexWithEnergies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IndexWithoutEnergies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IndexWithEnergies)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
