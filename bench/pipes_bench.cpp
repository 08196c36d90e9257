// A pipe at start-up and while its writer writes on: start-up's reading of a
// generated Gaussian optimisation log through a pipe beside the one-pass
// index over the same pipe (the reading without a thread of its own), and the
// time from a geometry's write to the reading having it, beside the window's
// follow timer period.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/follow.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/pieces.h"
#include "input/pipefeed.h"
#include "input/readers.h"

namespace {

constexpr long logBytes = 200L << 20;  // bytes of the generated log
constexpr int atoms = 30;

const std::string rule = " ---------------------------------------------------------------------\n";

// Gives one optimisation step's output, about 5 KB. The step number moves every x coordinate by
// 1e-6, the last digit printed, so neighbouring steps never give the same geometry: the second
// atom stands at 1.400001 in step 1 and at 1.400002 in step 2.
std::string step(int s) {
    std::string text = "                          Standard orientation:\n" + rule;
    text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
    text += " Number     Number      Type              X           Y           Z\n" + rule;
    char line[128];
    for (int i = 0; i < atoms; ++i) {
        std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", i + 1, 6, 0, i * 1.4 + s * 1e-6,
                      (i % 5) * 0.7, (i % 3) * 0.9);
        text += line;
    }
    text += rule + " SCF Done:  E(RB3LYP) =  -1234.5678    A.U. after   9 cycles\n";
    // The rest of a step's output: lines with no marker.
    for (int i = 0; i < 40; ++i) text += "    Maximum Force            0.000123     0.000450     YES\n";
    return text;
}

// Builds the log at the first call and hands out the same string afterwards. Whole steps are added
// until the size reaches logBytes, so the log ends with a complete step. Being static, it outlives
// the writer threads that hold a reference to it.
const std::string& logText() {
    static std::string text;
    if (text.empty()) {
        text = " Entering Gaussian System, Link 0=g16\n\n";
        for (int s = 1; static_cast<long>(text.size()) < logBytes; ++s) text += step(s);
    }
    return text;
}

// Each call makes a new pipe under the same name, in a folder made once per process. The old name
// goes first because mkfifo fails when the path exists, so only the latest pipe can be reached by
// name.
std::string fifoPath() {
    static std::string directory;
    if (directory.empty()) {
        char pattern[] = "/tmp/zarvex-pipes-bench-XXXXXX";
        directory = mkdtemp(pattern);
    }
    const std::string path = directory + "/job.log";
    unlink(path.c_str());
    mkfifo(path.c_str(), 0600);
    return path;
}

// A writer on its own thread gives the log through a fresh pipe and ends it.
struct PipeWriter {
    std::string path = fifoPath();
    // Opened for reading and writing because on Linux that returns at once, where write-only would
    // wait for a reader. It needs path, which is declared first and so initialised first.
    int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    std::thread thread;
    void start(const std::string& text) {
        thread = std::thread([this, &text] {
            for (size_t at = 0; at < text.size();) {
                const ssize_t n = write(descriptor, text.data() + at, std::min<size_t>(text.size() - at, 1 << 16));
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            // The reader meets the end of the log only once this descriptor is closed.
            close(descriptor);
        });
    }
    // Destroying a thread that is still joinable would end the process, and the thread uses this
    // object's descriptor, so it is joined first. One that was never started is not joinable.
    ~PipeWriter() {
        if (thread.joinable()) thread.join();
        unlink(path.c_str());
    }
};

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Detection, then the reading of the rest of the pipe one way or the other.
template <bool feed>
bool readThroughAPipe() {
    PipeWriter w;
    w.start(logText());
    if (detectFileType(w.path.c_str()) != fileTypeGaussian) return false;
    BlockRules rules;
    readerRules(fileTypeGaussian, &rules);
    PieceSource source;
    if (!openPieces(&source, w.path.c_str(), rules.bufferSize)) return false;
    GeometryIndex index;
    const bool found = feed ? readPipeAtStartUp(&source, fileTypeGaussian, &index)
                            : buildGeometryIndexFrom(&source, fileTypeGaussian, &index);
    closePieces(&source);
    // One geometry alone counts as a failure, so a reading that stops after the first of the log's
    // many cannot pass for a fast one.
    return found && index.geometries.size() > 1;
}

void BM_PipeStartUp(benchmark::State& state) {
    double reading = 0, reference = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!readThroughAPipe<false>()) state.SkipWithError("the one-pass index found nothing");
        reference += seconds(start);
        start = std::chrono::steady_clock::now();
        if (!readThroughAPipe<true>()) state.SkipWithError("start-up's reading found nothing");
        const double t = seconds(start);
        reading += t;
        state.SetIterationTime(t);
    }
    const double megabytes = static_cast<double>(logText().size()) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["MB/s"] = megabytes / reading;
    state.counters["reference_MB/s"] = megabytes / reference;
    // Above 1 when start-up's reading is the faster: 1.2 s for the reference beside 0.8 s gives
    // 1.5.
    state.counters["ratio"] = reference / reading;
}

// A live pipe: each geometry written is had by the reading within this time.
void BM_PipeAppendToReading(benchmark::State& state) {
    const long delay = readLimits.pipeOpenDelay;
    readLimits.pipeOpenDelay = 20;
    const std::string path = fifoPath();
    const int writer = open(path.c_str(), O_RDWR | O_CLOEXEC);
    const std::string first = " Entering Gaussian System, Link 0=g16\n\n" + step(1);
    if (write(writer, first.data(), first.size()) != static_cast<ssize_t>(first.size())) state.SkipWithError("write");
    GeometryIndex index;
    BlockRules rules;
    readerRules(fileTypeGaussian, &rules);
    PieceSource source;
    if (detectFileType(path.c_str()) != fileTypeGaussian || !openPieces(&source, path.c_str(), rules.bufferSize) ||
        !readPipeAtStartUp(&source, fileTypeGaussian, &index))
        state.SkipWithError("no start-up");
    std::vector<double> times;
    int s = 2;
    for (auto _ : state) {
        const std::string next = step(s++);
        const auto start = std::chrono::steady_clock::now();
        if (write(writer, next.data(), next.size()) != static_cast<ssize_t>(next.size())) break;
        PipeNews news;
        while (!takePipeNews(&news)) std::this_thread::sleep_for(std::chrono::microseconds(50));
        const double t = seconds(start);
        times.push_back(t);
        state.SetIterationTime(t);
    }
    close(writer);
    for (int i = 0; i < 1000 && pipeReadOn(); ++i) {
        PipeNews news;
        takePipeNews(&news);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    readLimits.pipeOpenDelay = delay;
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    state.counters["median_ms"] = median * 1e3;
    state.counters["timer_ms"] = followTimerPeriod;
    state.counters["ratio_to_timer"] = median * 1e3 / followTimerPeriod;
}

}  // namespace

BENCHMARK(BM_PipeStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PipeAppendToReading)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK_MAIN();
