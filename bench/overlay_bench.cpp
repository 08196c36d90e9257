// What the overlay pass (the menu bar with its File menu open) adds to the
// whole frame it ends, for a small molecule and for a full one, in a real GL
// context: the frame beside the same frame without the pass, alternately in
// the same run. (The pass timed alone would carry the renderer's fixed cost
// of a flush, which the frame pays anyway.)
//
// Needs an X display, as the frame benchmark does; under Xvfb:
//   DISPLAY=:N LIBGL_ALWAYS_SOFTWARE=1 build/bench/overlay_bench
#include <GL/gl.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/molecule.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "render/overlay.h"
#include "view/menubar.h"

namespace {

constexpr int windowSize = 600;  // pixels, the program's own window
constexpr int warmUpFrames = 5;
constexpr int comparedFrames = 41;  // of each kind, drawn alternately

// A ring of n atoms 1.4 Å apart, or a cube of 512 for the full table.
void buildMolecule(int atoms) {
    molecule.atomCount = 0;
    if (atoms <= 12) {
        for (int i = 0; i < atoms; ++i) {
            const double a = 6.283185307179586 * i / atoms;
            molecule.atoms[molecule.atomCount++] = {6, 1.4 * std::cos(a), 1.4 * std::sin(a), 0.0};
        }
    } else {
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                for (int k = 0; k < 8; ++k) molecule.atoms[molecule.atomCount++] = {6, 1.5 * i, 1.5 * j, 1.5 * k};
    }
    prepareMolecule();
    computeViewExtent();
}

void ignoreDisplay() {}

bool openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "overlay_bench needs an X display\n");
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    int argc = 1;
    char name[] = "overlay_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("overlay_bench");
    glutDisplayFunc(ignoreDisplay);
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    initScene();
    reshapeWindow(windowSize, windowSize);
    setMenuBarFileName("/home/chem/runs/benzene.gaussian.log");
    MenuChoice choice;
    menuBarSpecialKey(GLUT_KEY_F10, 0, &choice);  // the File menu open: the most the pass draws
    return true;
}

double secondsOf(void (*draw)()) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void wholeFrame() { displayFrame(); }
// The same viewport and aspect; a window size of 0 only leaves the pass out.
void frameWithoutPass() {
    windowWidth = 0;
    windowHeight = 0;
    displayFrame();
    windowWidth = windowSize;
    windowHeight = windowSize;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The pass's median cost as a share of the whole frame's.
void overlayShare(benchmark::State& state) {
    static const bool ready = openWindow();
    if (!ready) {
        state.SkipWithError("no X display");
        return;
    }
    buildMolecule(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < warmUpFrames; ++i) secondsOf(wholeFrame);
        std::vector<double> frames, bare;
        for (int i = 0; i < comparedFrames; ++i) {
            frames.push_back(secondsOf(wholeFrame));
            bare.push_back(secondsOf(frameWithoutPass));
        }
        const double frame = median(frames), pass = frame - median(bare);
        state.SetIterationTime(frame);
        state.counters["frame_ms"] = frame * 1e3;
        state.counters["overlay_ms"] = pass * 1e3;
        state.counters["overlay_share"] = pass / frame;
    }
}

}  // namespace

BENCHMARK(overlayShare)->Arg(6)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_MAIN();
