// zarvex-png's picture of a big molecule: the off-screen drawing, its context
// and its PNG encoding timed apart, each in a fresh process as zarvex-png
// draws. bench/run-png-bench.sh sets it against the window's first frame.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pngfile.h"
#include "model/molecule.h"
#include "offscreen/offscreen.h"

namespace {

constexpr int pictureSize = 600;  // pixels, the window's own
constexpr double spacing = 1.5;   // Å between lattice neighbours, as bigframe_bench builds them

// A cube of atoms on a lattice, carbon, nitrogen, oxygen and hydrogen in turn.
void buildLattice(int atoms) {
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms))));
    const int elements[4] = {6, 7, 8, 1};
    molecule = Molecule{};
    setAtomCount(atoms);
    for (int n = 0; n < atoms; ++n)
        molecule.atoms[n] = {elements[n % 4], spacing * (n % side), spacing * (n / side % side),
                             spacing * (n / side / side)};
    prepareMolecule();
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void offscreenPicture(benchmark::State& state) {
    const int atoms = static_cast<int>(state.range(0));
    double contextSeconds = 0.0, drawSeconds = 0.0, pngSeconds = 0.0;
    long pngBytes = 0;
    for (auto _ : state) {
        buildLattice(atoms);
        auto start = std::chrono::steady_clock::now();
        std::string reason;
        if (!openOffscreenContext(pictureSize, pictureSize, &reason)) {
            state.SkipWithError(reason.c_str());
            return;
        }
        contextSeconds = secondsSince(start);
        std::fprintf(stderr, "renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        std::vector<unsigned char> rows;
        start = std::chrono::steady_clock::now();
        drawOffscreenPicture(pictureSize, pictureSize, false, &rows);
        drawSeconds = secondsSince(start);
        std::FILE* file = std::tmpfile();
        start = std::chrono::steady_clock::now();
        if (!file || !writePng(file, rows.data(), pictureSize, pictureSize)) {
            state.SkipWithError("the PNG could not be written");
            return;
        }
        pngSeconds = secondsSince(start);
        pngBytes = std::ftell(file);
        std::fclose(file);
    }
    state.counters["bonds"] = molecule.bondCount;
    state.counters["context_ms"] = 1e3 * contextSeconds;
    state.counters["draw_ms"] = 1e3 * drawSeconds;  // the scene, the frame and the read-back
    state.counters["png_ms"] = 1e3 * pngSeconds;
    state.counters["png_kB"] = pngBytes / 1024.0;
}

// One molecule a process: a fresh context, as each run of zarvex-png has.
BENCHMARK(offscreenPicture)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
