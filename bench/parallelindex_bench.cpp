// The index of every geometry of a large log on 1, 2 and 4 threads and on
// every core, beside the one forward reading and a memmem scan of the same
// file, all in one run; and the index's peak memory a geometry, of the log
// and of an XYZ file of one-atom frames.
//   parallelindex_bench [--log FILE] [--xyz-frames N] [benchmark flags]
// Without --log a Gaussian optimisation log of ZARVEX_INDEX_BENCH_MB
// megabytes (256 unless set) is written to a fresh temporary folder first;
// the XYZ file (10^6 frames unless --xyz-frames) goes there too.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "input/detect.h"
#include "input/filetype.h"
#include "input/index.h"
#include "input/parallelindex.h"
#include "input/readers.h"

namespace {

std::string logPath;
long long logBytes = 0;
int logKind = fileTypeGaussian;  // the log's kind
const char* const gaussianHeader = "Center     Atomic     Atomic              Coordinates (Angstroms)";
std::string needle = gaussianHeader;  // the text memmem looks for in it

// A Gaussian optimisation of 30 atoms: each step its input and standard
// orientation, the text a run prints between them, and its energy.
void writeLog(const std::string& path, long long bytes) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) std::abort();
    const char* rule = " ---------------------------------------------------------------------\n";
    long long written = std::fprintf(f, " Entering Gaussian System, Link 0=g16\n\n");
    unsigned long long seed = 88172645463325252ULL;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return static_cast<double>(seed % 2000001ULL) / 1000000.0 - 1.0;
    };
    for (int step = 1; written < bytes; ++step) {
        written += std::fprintf(f, " Step number %4d out of a maximum of 100000\n", step);
        for (const char* title : {"Input orientation:", "Standard orientation:"}) {
            written += std::fprintf(f, "                          %s\n%s", title, rule);
            written += std::fprintf(f, " Center     Atomic     Atomic              Coordinates (Angstroms)\n");
            written += std::fprintf(f, " Number     Number      Type              X           Y           Z\n%s", rule);
            for (int i = 0; i < 30; ++i)
                written += std::fprintf(f, " %6d %10d %11d %14.6f %11.6f %11.6f\n", i + 1, i % 3 ? 1 : 6, 0, next() * 3,
                                        next() * 3, next() * 3);
            written += std::fprintf(f, "%s", rule);
            for (int line = 0; line < 150; ++line)
                written += std::fprintf(f, " Alpha  occ. eigenvalues -- %9.5f %9.5f %9.5f %9.5f %9.5f\n", next(), next(),
                                        next(), next(), next());
        }
        written += std::fprintf(f, " SCF Done:  E(RB3LYP) =  -3290.%08d     A.U. after   14 cycles\n", step % 99999999);
    }
    std::fclose(f);
}

// The reference: 1 MiB reads and one memmem pass for the header (another kind's anchor) over each.
long memmemScan() {
    static char buf[1 << 20];
    int fd = open(logPath.c_str(), O_RDONLY);
    const size_t length = needle.size();
    long hits = 0;
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) {
        const char* at = buf;
        const char* end = buf + n;
        while (const char* hit = static_cast<const char*>(memmem(at, static_cast<size_t>(end - at), needle.data(), length))) {
            ++hits;
            at = hit + 1;
        }
    }
    close(fd);
    return hits;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The one forward reading: files of every size below the parallel threshold.
void forwardIndex(GeometryIndex* index) {
    const long long least = readLimits.parallelIndexLeastFile;
    readLimits.parallelIndexLeastFile = LLONG_MAX;
    buildGeometryIndex(logPath.c_str(), logKind, index);
    readLimits.parallelIndexLeastFile = least;
}

bool threadsIndex(int threads, GeometryIndex* index) {
    bool listed = false;
    return buildParallelIndex(logPath.c_str(), logKind, threads, threads * 4, index, &listed) && listed;
}

// Field by field, energies bit for bit.
bool sameIndex(const GeometryIndex& a, const GeometryIndex& b) {
    if (a.geometries.empty() || a.fileType != b.fileType || a.title != b.title || a.geometries.size() != b.geometries.size())
        return false;
    for (size_t i = 0; i < a.geometries.size(); ++i) {
        const GeometryEntry& x = a.geometries[i];
        const GeometryEntry& y = b.geometries[i];
        if (x.header != y.header || x.group != y.group || x.rowsOffset != y.rowsOffset || x.rowBytes != y.rowBytes ||
            x.rowCount != y.rowCount || x.complete != y.complete || x.hasEnergy != y.hasEnergy ||
            std::memcmp(&x.energy, &y.energy, sizeof x.energy) != 0)
            return false;
    }
    return true;
}

// Each iteration times the reference, the one forward reading and the
// threads' index; the counters give the throughputs and the ratios.
void BM_Index(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    double memmemTime = 0, forwardTime = 0, threadsTime = 0;
    bool same = true;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(memmemScan());
        memmemTime += seconds(start);
        start = std::chrono::steady_clock::now();
        GeometryIndex expected, got;
        forwardIndex(&expected);
        forwardTime += seconds(start);
        start = std::chrono::steady_clock::now();
        const bool listed = threadsIndex(threads, &got);
        const double t = seconds(start);
        same = same && listed && sameIndex(expected, got);
        threadsTime += t;
        state.SetIterationTime(t);
    }
    if (!same) state.SkipWithError("the threads' index differs from the forward one");
    const double megabytes = static_cast<double>(logBytes) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["threads"] = threads;
    state.counters["MB/s"] = megabytes / threadsTime;
    state.counters["forward_MB/s"] = megabytes / forwardTime;
    state.counters["memmem_MB/s"] = megabytes / memmemTime;
    state.counters["speedup"] = forwardTime / threadsTime;
    state.counters["per_thread"] = forwardTime / threadsTime / threads;
}

// One-atom frames, each atom elsewhere, as many as asked.
void writeFrames(const std::string& path, long long frames) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) std::abort();
    for (long long i = 0; i < frames; ++i) std::fprintf(f, "1\n\nH 0 0 %lld\n", i % 10);
    std::fclose(f);
}

// A child's peak resident bytes, the index of `path` built in it when
// `build`; *geometries gets how many it listed.
long long childPeak(const std::string& path, bool build, long long* geometries) {
    int link[2];
    if (pipe(link) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        long long listed = 0;
        if (build) {
            GeometryIndex index;
            if (buildGeometryIndex(path.c_str(), detectFileType(path.c_str()), &index))
                listed = static_cast<long long>(index.geometries.size());
        }
        if (write(link[1], &listed, sizeof listed) != sizeof listed) _exit(1);
        _exit(0);
    }
    close(link[1]);
    long long listed = 0;
    if (read(link[0], &listed, sizeof listed) != sizeof listed) listed = 0;
    close(link[0]);
    int status = 0;
    struct rusage use;
    if (child < 0 || wait4(child, &status, 0, &use) != child) return -1;
    *geometries = listed;
    return static_cast<long long>(use.ru_maxrss) * 1024;
}

// The index's peak memory as the program builds it (on threads where the
// file is large), in a child, over an idle child's: bytes a geometry.
void BM_IndexMemory(benchmark::State& state, const std::string& path) {
    long long geometries = 0, idle = 0, peak = 0, none = 0;
    for (auto _ : state) {
        idle = childPeak(path, false, &none);
        peak = childPeak(path, true, &geometries);
    }
    if (geometries <= 0 || idle < 0 || peak < 0) {
        state.SkipWithError("the index lists no geometry");
        return;
    }
    state.counters["geometries"] = static_cast<double>(geometries);
    state.counters["peak_MB"] = static_cast<double>(peak - idle) / 1e6;
    state.counters["bytes_per_geometry"] = static_cast<double>(peak - idle) / static_cast<double>(geometries);
}

}  // namespace

int main(int argc, char** argv) {
    int kept = 1;
    long long frames = 1000000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            logPath = argv[++i];
        } else if (std::strcmp(argv[i], "--xyz-frames") == 0 && i + 1 < argc) {
            frames = std::atoll(argv[++i]);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    std::string folder;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zarvex-index-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return 1;
    folder = name.data();
    const std::string xyzPath = folder + "/frames.xyz";
    const bool ownLog = logPath.empty();
    if (ownLog) {
        logPath = folder + "/optimisation.log";
        const char* megabytes = std::getenv("ZARVEX_INDEX_BENCH_MB");
        writeLog(logPath, (megabytes ? std::atoll(megabytes) : 256) << 20);
    }
    std::FILE* f = std::fopen(logPath.c_str(), "rb");
    if (!f) return 1;
    std::fseek(f, 0, SEEK_END);
    logBytes = std::ftell(f);
    std::fclose(f);
    logKind = detectFileType(logPath.c_str());
    BlockRules rules;
    if (logKind != fileTypeGaussian && readerRules(logKind, &rules) && rules.anchor) needle = rules.anchor;
    memmemScan();  // in the page cache, as a log just written is
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const char* iterations = std::getenv("ZARVEX_INDEX_BENCH_RUNS");
    for (int threads : {1, 2, 4, cores}) {
        if (threads == cores && cores <= 4) continue;
        benchmark::RegisterBenchmark("BM_Index", BM_Index)
            ->Arg(threads)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations ? std::atoi(iterations) : 3);
    }
    if (frames > 0) writeFrames(xyzPath, frames);
    benchmark::RegisterBenchmark("BM_IndexMemory/log", BM_IndexMemory, logPath)->Iterations(1);
    if (frames > 0) benchmark::RegisterBenchmark("BM_IndexMemory/xyz_frames", BM_IndexMemory, xyzPath)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ownLog) std::remove(logPath.c_str());
    std::remove(xyzPath.c_str());
    rmdir(folder.c_str());
    return 0;
}
