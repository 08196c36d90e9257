// Picking on a 512-atom molecule: the ray test alone, and a click's whole
// cost to the end of the frame it causes beside a frame without picking.
//
// The frame needs an X display; bench/run-picking-bench.sh starts its own
// Xvfb and runs this with Mesa's software renderer.
#include <GL/gl.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/molecule.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "view/picking.h"
#include "view/selection.h"

namespace {

constexpr int gridSide = 8;          // atoms along each edge of the cube: 512 in all
constexpr double gridSpacing = 1.5;  // Å
constexpr int windowSize = 600;      // pixels, the program's own window
constexpr int comparedFrames = 41;   // per kind, drawn in turn
constexpr int clickSpots = 64;       // pixels clicked, in turn

bool haveWindow = false;

void buildMolecule() {
    const int elements[3] = {6, 7, 8};
    setAtomCount(gridSide * gridSide * gridSide);
    int n = 0;
    for (int i = 0; i < gridSide; ++i)
        for (int j = 0; j < gridSide; ++j)
            for (int k = 0; k < gridSide; ++k) {
                molecule.atoms[n] = {elements[n % 3], i * gridSpacing, j * gridSpacing, k * gridSpacing};
                ++n;
            }
    prepareMolecule();
    computeViewExtent();
}

// Spots over the molecule and around it, some on atoms, some between.
std::vector<std::pair<int, int>> spots() {
    std::vector<std::pair<int, int>> s;
    for (int i = 0; i < clickSpots; ++i) s.push_back({150 + (i * 37) % 300, 150 + (i * 53) % 300});
    return s;
}

void ignoreDisplay() {}

bool openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no X display: only the ray test runs; bench/run-picking-bench.sh gives one\n");
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    int argc = 1;
    char name[] = "picking_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("picking_bench");
    glutDisplayFunc(ignoreDisplay);
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    initScene();
    reshapeWindow(windowSize, windowSize);
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void rayTest(benchmark::State& state) {
    const std::vector<std::pair<int, int>> s = spots();
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const std::pair<int, int>& p = s[i++ % s.size()];
        const int atom = atomUnderPointer(p.first, p.second);
        hits += atom >= 0;
        benchmark::DoNotOptimize(atom);
    }
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

// The same on big molecules, a cube of carbons 1.5 Å apart, for scale; the
// 512-atom molecule is built again afterwards.
void rayTestOfMany(benchmark::State& state) {
    const int side = int(state.range(0));
    setAtomCount(side * side * side);
    int n = 0;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k) molecule.atoms[n++] = {6, i * gridSpacing, j * gridSpacing, k * gridSpacing};
    centreMolecule();
    computeViewExtent();
    const std::vector<std::pair<int, int>> s = spots();
    size_t i = 0;
    for (auto _ : state) {
        const std::pair<int, int>& p = s[i++ % s.size()];
        benchmark::DoNotOptimize(atomUnderPointer(p.first, p.second));
    }
    state.counters["atoms"] = molecule.atomCount;
    buildMolecule();
}

void frame() {
    displayFrame();
    glFinish();
}

// What a click sets going: the pick in the click handler, then the frame it
// asks for, to the return of the swap. Beside it, in turn, a frame alone.
void clickAgainstFrame(benchmark::State& state) {
    if (!haveWindow) {
        state.SkipWithError("needs an X display");
        return;
    }
    const std::vector<std::pair<int, int>> s = spots();
    std::vector<double> frames, clicks, picks, excess;  // seconds
    size_t next = 0;
    auto click = [&]() {
        const std::pair<int, int>& p = s[next++ % s.size()];
        const auto start = std::chrono::steady_clock::now();
        if (!selectAtomAt(p.first, p.second)) clearSelection();
        picks.push_back(secondsSince(start));
        frame();
        clicks.push_back(secondsSince(start));
    };
    auto frameAlone = [&]() {
        const auto start = std::chrono::steady_clock::now();
        frame();
        frames.push_back(secondsSince(start));
    };
    for (auto _ : state) {
        // in turn, and each pair in the other order than the last, so a
        // machine that speeds up or slows down weighs on both alike
        for (int i = 0; i < comparedFrames; ++i) {
            if (i % 2 == 0) {
                frameAlone();
                click();
            } else {
                click();
                frameAlone();
            }
            excess.push_back(clicks.back() - frames.back());
        }
    }
    const double frameMedian = median(frames), clickMedian = median(clicks);
    state.counters["frame_ms"] = 1e3 * frameMedian;
    state.counters["click_to_swap_ms"] = 1e3 * clickMedian;
    state.counters["pick_ms"] = 1e3 * median(picks);
    state.counters["excess_ms"] = 1e3 * median(excess);  // of the pairs' differences
    state.counters["ratio"] = clickMedian / frameMedian;
}

// The ray test measured against the frame it would precede, in the same run.
void rayTestAgainstFrame(benchmark::State& state) {
    if (!haveWindow) {
        state.SkipWithError("needs an X display");
        return;
    }
    const std::vector<std::pair<int, int>> s = spots();
    std::vector<double> frames, rays;
    for (auto _ : state) {
        for (int i = 0; i < comparedFrames; ++i) {
            auto start = std::chrono::steady_clock::now();
            frame();
            frames.push_back(secondsSince(start));
            start = std::chrono::steady_clock::now();
            int hits = 0;
            for (const std::pair<int, int>& p : s) hits += atomUnderPointer(p.first, p.second) >= 0;
            benchmark::DoNotOptimize(hits);
            rays.push_back(secondsSince(start) / double(s.size()));
        }
    }
    state.counters["frame_ms"] = 1e3 * median(frames);
    state.counters["ray_test_us"] = 1e6 * median(rays);
    state.counters["ratio"] = median(rays) / median(frames);
}

BENCHMARK(rayTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(rayTestOfMany)->Unit(benchmark::kMicrosecond)->Arg(27)->Arg(47);  // 19,683 and 103,823 atoms
BENCHMARK(rayTestAgainstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(clickAgainstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    haveWindow = openWindow();
    if (!haveWindow) {
        windowWidth = windowSize;
        windowHeight = windowSize;
    }
    buildMolecule();
    if (haveWindow)
        for (int i = 0; i < 5; ++i) frame();  // the renderer builds its shaders first
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
