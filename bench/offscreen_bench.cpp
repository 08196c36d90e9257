// zarvex-png's picture of a big molecule: the off-screen drawing, its context
// and its PNG encoding timed apart, each in a fresh process as zarvex-png
// draws. bench/run-png-bench.sh sets it against the window's first frame.
// The p key's picture, twice the window's size, is set against one frame of
// the window's size drawn by the same renderer in the same run.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pngfile.h"
#include "model/molecule.h"
#include "offscreen/offscreen.h"
#include "render/labels.h"
#include "view/viewfile.h"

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

constexpr int pictureRepeats = 5;  // the median of so many, each in a fresh context

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One frame of the window's size and the p key's picture of the same view,
// twice the size (four times the pixels), with the window's labels and two
// picked atoms where labels are drawn: each drawn and read back in a context
// of its own size. The view file's round trip and the PNG encoding apart.
void windowPicture(benchmark::State& state) {
    const int atoms = static_cast<int>(state.range(0));
    std::vector<double> frame, picture, png, viewFile;
    for (auto _ : state) {
        for (int r = 0; r < pictureRepeats; ++r) {
            buildLattice(atoms);
            ViewState view;
            view.width = view.height = pictureSize;
            view.extent = viewExtent;
            view.labelMode = atoms <= maxLabelledAtoms ? labelsNumbered : labelsNone;
            view.selected[0] = 1;
            view.selected[1] = 2;
            view.selectedCount = 2;
            std::string reason;
            std::vector<unsigned char> rows;

            if (!openOffscreenContext(pictureSize, pictureSize, &reason)) {
                state.SkipWithError(reason.c_str());
                return;
            }
            auto start = std::chrono::steady_clock::now();
            drawOffscreenView(view, 1, &rows);
            frame.push_back(secondsSince(start));
            closeOffscreenContext();

            const std::string path = "/tmp/zarvex-bench-view-" + std::to_string(getpid()) + "-" + std::to_string(r);
            start = std::chrono::steady_clock::now();
            const bool written = writeViewFile(path.c_str(), view);
            ViewState read;
            const bool readBack = written && readViewFile(path.c_str(), &read);
            findBonds();
            viewFile.push_back(secondsSince(start));
            unlink(path.c_str());
            if (!readBack) {
                state.SkipWithError("the view file did not come back");
                return;
            }

            if (!openOffscreenContext(2 * pictureSize, 2 * pictureSize, &reason)) {
                state.SkipWithError(reason.c_str());
                return;
            }
            start = std::chrono::steady_clock::now();
            drawOffscreenView(read, 2, &rows);
            picture.push_back(secondsSince(start));
            closeOffscreenContext();

            std::FILE* file = std::tmpfile();
            start = std::chrono::steady_clock::now();
            if (!file || !writePng(file, rows.data(), 2 * pictureSize, 2 * pictureSize)) {
                state.SkipWithError("the PNG could not be written");
                return;
            }
            png.push_back(secondsSince(start));
            std::fclose(file);
        }
    }
    state.counters["frame_ms"] = 1e3 * median(frame);      // 600x600: drawn and read back
    state.counters["picture_ms"] = 1e3 * median(picture);  // 1200x1200: drawn and read back
    state.counters["ratio"] = median(picture) / median(frame);
    state.counters["view_file_ms"] = 1e3 * median(viewFile);  // written, read and bonded again
    state.counters["png_ms"] = 1e3 * median(png);             // the 1200x1200 picture, apart
}

BENCHMARK(windowPicture)->Arg(27)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
