// The frame with the energy plot shown (200 geometries) beside the same frame without it, 512 atoms, in a
// real GL context, drawn alternately in the same run: the ratio of their medians.
//
// Needs an X display, as the frame benchmark does; under Xvfb:
//   DISPLAY=:N LIBGL_ALWAYS_SOFTWARE=1 build/bench/plot_bench
#include <GL/gl.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "input/detect.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "render/plot.h"

namespace {

constexpr int windowSize = 600;  // pixels, the program's own window
constexpr int warmUpFrames = 5;
constexpr int comparedFrames = 41;  // of each kind, drawn alternately
constexpr int geometries = 200;

void ignoreDisplay() {}

// A Gaussian optimisation log of 200 small geometries, each with its SCF energy.
std::string writeRun() {
    const std::string path = "/tmp/zarvex-plot-bench.log";
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return "";
    const char* rule = " ---------------------------------------------------------------------\n";
    std::fprintf(out, " Entering Gaussian System\n");
    for (int g = 0; g < geometries; ++g) {
        std::fprintf(out, "                         Standard orientation:\n%s", rule);
        std::fprintf(out, " Center     Atomic     Atomic              Coordinates (Angstroms)\n");
        std::fprintf(out, " Number     Number      Type              X           Y           Z\n%s", rule);
        for (int i = 1; i <= 3; ++i)
            std::fprintf(out, " %6d %10d %11d %15.6f %11.6f %11.6f\n", i, 6, 0, 1.4 * i + 0.001 * g, 0.0, 0.0);
        std::fprintf(out, "%s SCF Done:  E(RB3LYP) =  %.9f     A.U. after    8 cycles\n", rule,
                     -232.0 - 0.01 / (1 + g) - 0.0001 * (g % 7));
    }
    std::fclose(out);
    return path;
}

bool openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "plot_bench needs an X display\n");
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    int argc = 1;
    char name[] = "plot_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("plot_bench");
    glutDisplayFunc(ignoreDisplay);
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    initScene();
    reshapeWindow(windowSize, windowSize);
    const std::string path = writeRun();
    if (path.empty() || detectFileType(path.c_str()) != fileTypeGaussian) return false;
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    togglePlot();  // lists the run's geometries
    togglePlot();
    // the molecule drawn: a cube of 512 atoms
    molecule.atomCount = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 8; ++k) molecule.atoms[molecule.atomCount++] = {6, 1.5 * i, 1.5 * j, 1.5 * k};
    prepareMolecule();
    computeViewExtent();
    return true;
}

double frameSeconds(bool withPlot) {
    if (plotShown() != withPlot) togglePlot();
    const auto start = std::chrono::steady_clock::now();
    displayFrame();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void plotRatio(benchmark::State& state) {
    static const bool ready = openWindow();
    if (!ready) {
        state.SkipWithError("no X display or no run log");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < warmUpFrames; ++i) frameSeconds(i % 2 == 0);
        std::vector<double> with, without;
        for (int i = 0; i < comparedFrames; ++i) {
            with.push_back(frameSeconds(true));
            without.push_back(frameSeconds(false));
        }
        const double w = median(with), wo = median(without);
        state.SetIterationTime(w);
        state.counters["with_plot_ms"] = w * 1e3;
        state.counters["without_ms"] = wo * 1e3;
        state.counters["ratio"] = w / wo;
    }
}

}  // namespace

BENCHMARK(plotRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_MAIN();
