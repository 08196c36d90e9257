// Reading a frequency section beside a memmem scan of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "input/filetype.h"
#include "input/modetext.h"
#include "input/vibrations.h"

// Large generated sections, held in memory: Gaussian's high-precision table
// (3N rows a block of 5) and ORCA's (3N rows a block of 6, all 3N columns),
// for a molecule of `atoms` atoms. Each reading is timed in the same run as a
// memmem scan of the same text for a needle it does not hold; the counter
// "ofMemmem" is the scan's time over the reading's. What bounds a reader
// that looks at every row is timed the same way: finding every line alone,
// and splitting every line into its words (which converts their decimals).
namespace {

constexpr int atoms = 300;

unsigned long long seed = 88172645463325252ULL;
double randomValue() {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<double>(seed % 2000001ULL) / 1000000.0 - 1.0;
}

void add(std::string* text, const char* format, double a = 0, double b = 0, double c = 0) {
    char line[256];
    std::snprintf(line, sizeof line, format, a, b, c);
    *text += line;
}

std::string gaussianSection() {
    std::string text = "                         Standard orientation:\n";
    text += " ---------------------------------------------------------------------\n";
    text += " Center     Atomic      Atomic             Coordinates (Angstroms)\n";
    text += " Number     Number       Type             X           Y           Z\n";
    text += " ---------------------------------------------------------------------\n";
    for (int i = 0; i < atoms; ++i) {
        char row[128];
        std::snprintf(row, sizeof row, " %6d %10d %11d    %12.6f%12.6f%12.6f\n", i + 1, 6, 0, 3 * randomValue(), 3 * randomValue(), 3 * randomValue());
        text += row;
    }
    text += " ---------------------------------------------------------------------\n";
    text += " Harmonic frequencies (cm**-1), IR intensities (KM/Mole), Raman scattering\n";
    text += " activities (A**4/AMU), depolarization ratios for plane and unpolarized\n";
    text += " incident light, reduced masses (AMU), force constants (mDyne/A),\n";
    text += " and normal coordinates:\n";
    const int modes = 3 * atoms - 6;
    for (int first = 0; first < modes; first += 5) {
        const int columns = std::min(5, modes - first);
        std::string numbers = "                  ", irreps = "                  ", freq = "       Frequencies ---", ir = "    IR Intensities ---";
        for (int i = 0; i < columns; ++i) {
            char cell[32];
            std::snprintf(cell, sizeof cell, "%10d", first + i + 1);
            numbers += cell;
            irreps += "         A";
            std::snprintf(cell, sizeof cell, "%11.4f", 20.0 + first + i);
            freq += cell;
            std::snprintf(cell, sizeof cell, "%11.4f", 10 * randomValue() + 10);
            ir += cell;
        }
        text += numbers + "\n" + irreps + "\n" + freq + "\n" + ir + "\n Coord Atom Element:\n";
        for (int row = 0; row < 3 * atoms; ++row) {
            char line[160];
            int n = std::snprintf(line, sizeof line, "%4d%6d%6d    ", row % 3 + 1, row / 3 + 1, 6);
            for (int i = 0; i < columns; ++i) n += std::snprintf(line + n, sizeof line - n, "%10.5f", randomValue() * 0.3);
            text += line;
            text += "\n";
        }
    }
    text += " - Thermochemistry -\n";
    return text;
}

std::string orcaSection() {
    std::string text = "CARTESIAN COORDINATES (ANGSTROEM)\n---------------------------------\n";
    for (int i = 0; i < atoms; ++i) add(&text, "  C    %10.6f  %10.6f  %10.6f\n", 3 * randomValue(), 3 * randomValue(), 3 * randomValue());
    text += "\n-----------------------\nVIBRATIONAL FREQUENCIES\n-----------------------\n\n";
    const int coordinates = 3 * atoms;
    for (int i = 0; i < coordinates; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%6d:   %10.2f cm**-1\n", i, i < 6 ? 0.0 : 20.0 + i);
        text += line;
    }
    text += "\n------------\nNORMAL MODES\n------------\n\n";
    for (int first = 0; first < coordinates; first += 6) {
        const int columns = std::min(6, coordinates - first);
        char line[160];
        int n = std::snprintf(line, sizeof line, "       ");
        for (int i = 0; i < columns; ++i) n += std::snprintf(line + n, sizeof line - n, "%11d", first + i);
        text += line;
        text += "\n";
        for (int row = 0; row < coordinates; ++row) {
            n = std::snprintf(line, sizeof line, "%7d   ", row);
            for (int i = 0; i < columns; ++i) n += std::snprintf(line + n, sizeof line - n, "%11.6f", randomValue() * 0.3);
            text += line;
            text += "\n";
        }
    }
    text += "\n-----------\nIR SPECTRUM\n-----------\n\nTHERMOCHEMISTRY AT 298.15K\n";
    return text;
}

const std::string& sectionOf(int fileType) {
    static const std::string gaussian = gaussianSection();
    static const std::string orca = orcaSection();
    return fileType == fileTypeGaussian ? gaussian : orca;
}

void readSection(benchmark::State& state, int fileType) {
    const std::string& text = sectionOf(fileType);
    std::vector<VibrationSection> sections;
    double memmemSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const void* hit = memmem(text.data(), text.size(), "\x01 absent needle", 15);
        benchmark::DoNotOptimize(hit);
        auto middle = std::chrono::steady_clock::now();
        readVibrationsInText(fileType, text.data(), static_cast<long>(text.size()), &sections);
        auto end = std::chrono::steady_clock::now();
        memmemSeconds += std::chrono::duration<double>(middle - start).count();
        readSeconds += std::chrono::duration<double>(end - middle).count();
        if (sections.size() != 1 || sections[0].modes.size() != static_cast<size_t>(3 * atoms - 6)) {
            state.SkipWithError("the section did not read whole");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
    state.counters["ofMemmem"] = memmemSeconds / readSeconds;
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// Lines alone, or lines split into words: the floor of any reading of the table.
enum Pass { linesOnly, wordsOnly };

void passOver(benchmark::State& state, int fileType, Pass pass) {
    const std::string& text = sectionOf(fileType);
    double memmemSeconds = 0, passSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const void* hit = memmem(text.data(), text.size(), "\x01 absent needle", 15);
        benchmark::DoNotOptimize(hit);
        auto middle = std::chrono::steady_clock::now();
        TextLines lines = {text.data(), text.data() + text.size()};
        Line line;
        long words = 0;
        Word split[maxWords];
        while (nextLine(&lines, &line)) words += pass == wordsOnly ? splitWords(line, split, maxWords) : 1;
        benchmark::DoNotOptimize(words);
        benchmark::DoNotOptimize(split);
        auto end = std::chrono::steady_clock::now();
        memmemSeconds += std::chrono::duration<double>(middle - start).count();
        passSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
    state.counters["ofMemmem"] = memmemSeconds / passSeconds;
}

// The byte ranges the input layer reads while `recording`: its pread, linked
// from the static library, lands here first.
bool recording = false;
std::vector<std::pair<long long, long long>> recorded;

}  // namespace

extern "C" ssize_t pread(int descriptor, void* into, size_t count, off_t offset) {
    const long got = syscall(SYS_pread64, descriptor, into, count, offset);
    if (recording && got > 0) recorded.emplace_back(static_cast<long long>(offset), static_cast<long long>(got));
    return got;
}

namespace {

// `v` on a long log: what it calls, readLastVibrations, on the file that
// ZARVEX_VIBRATIONS_LOG names (bench/run-vibrations-bench.sh makes a 2 GB
// Gaussian optimisation ending in a frequency job), beside a pread of the
// very ranges it reads (open, the reads, close), in interleaved rounds of
// the same run, with the file's pages cached (warm) or dropped before each
// timed part (cold); "ofPread" is the reads' time over the reading's, "bytes"
// what it read, "sectionToEnd" the bytes from the section's heading to the
// file's end.
void lastSectionOfLog(benchmark::State& state) {
    const char* path = std::getenv("ZARVEX_VIBRATIONS_LOG");
    if (!path) {
        state.SkipWithError("ZARVEX_VIBRATIONS_LOG names no log (bench/run-vibrations-bench.sh makes one)");
        return;
    }
    VibrationSection section;
    recorded.clear();
    recording = true;
    const bool found = readLastVibrations(path, fileTypeGaussian, &section);
    recording = false;
    if (!found) {
        state.SkipWithError("the log has no frequency section");
        return;
    }
    const std::vector<std::pair<long long, long long>> plan = recorded;
    long long bytes = 0, longest = 0;
    for (const auto& read : plan) {
        bytes += read.second;
        longest = std::max(longest, read.second);
    }
    std::string buffer(static_cast<size_t>(longest), '\0');
    // Cold: the file's pages are dropped from the cache before each timed part, as for a log not read since it was written out.
    const bool cold = state.range(0) != 0;
    const auto dropCache = [&] {
        const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
        if (descriptor >= 0) posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        if (descriptor >= 0) close(descriptor);
    };
    double readSeconds = 0, preadSeconds = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            dropCache();
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
        for (const auto& read : plan) {
            const long got = syscall(SYS_pread64, descriptor, &buffer[0], read.second, read.first);
            benchmark::DoNotOptimize(got);
        }
        close(descriptor);
        if (cold) {
            state.PauseTiming();
            dropCache();
            state.ResumeTiming();
        }
        auto middle = std::chrono::steady_clock::now();
        VibrationSection again;
        readLastVibrations(path, fileTypeGaussian, &again);
        auto end = std::chrono::steady_clock::now();
        preadSeconds += std::chrono::duration<double>(middle - start).count();
        readSeconds += std::chrono::duration<double>(end - middle).count();
        if (again.modes.size() != section.modes.size()) {
            state.SkipWithError("the section read differently");
            return;
        }
    }
    struct stat status;
    const long long size = stat(path, &status) == 0 ? static_cast<long long>(status.st_size) : 0;
    state.counters["ofPread"] = preadSeconds / readSeconds;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["reads"] = static_cast<double>(plan.size());
    state.counters["modes"] = static_cast<double>(section.modes.size());
    state.counters["atoms"] = static_cast<double>(section.geometry.size());
    state.counters["sectionToEnd"] = static_cast<double>(size - section.sectionOffset);
}

}  // namespace

BENCHMARK(lastSectionOfLog)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(passOver, gaussianLines, fileTypeGaussian, linesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(passOver, gaussianWords, fileTypeGaussian, wordsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(passOver, orcaLines, fileTypeOrca, linesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(passOver, orcaWords, fileTypeOrca, wordsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readSection, gaussianHighPrecision, fileTypeGaussian)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readSection, orcaSixColumns, fileTypeOrca)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
