// The cost of the atoms' labels and of the whole table's element styles in a
// real GL context, each against the frame without them, drawn in turn in the
// same run: 2,000 labels with their outlines, and the 512 atoms of a small
// molecule in either styles.
//
// Needs an X display; bench/run-labels-bench.sh starts its own Xvfb and runs
// this with Mesa's software renderer.
#include <GL/gl.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/elements.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "render/labels.h"
#include "render/lighting.h"

namespace {

constexpr int windowSize = 600;      // pixels, the program's own window
constexpr int sheetColumns = 50;     // a flat sheet of 50 x 40 atoms: 2,000, every one seen and labelled
constexpr int sheetRows = 40;
constexpr int cubeSide = 8;          // a cube of 8 x 8 x 8 atoms: 512, drawn sphere by sphere
constexpr double spacing = 1.5;      // Å
constexpr int warmUpFrames = 5;
constexpr int labelFrames = 41;      // per kind, drawn alternately
constexpr int styleFrames = 20;      // per kind, drawn alternately

// Elements of the first rows and heavier ones, which the two styles draw apart.
const int sheetElements[4] = {6, 7, 8, 1};
const int cubeElements[6] = {6, 8, 26, 35, 42, 24};

void buildSheet() {
    setAtomCount(sheetColumns * sheetRows);
    for (int i = 0; i < molecule.atomCount; ++i)
        molecule.atoms[i] = {sheetElements[i % 4], spacing * (i % sheetColumns), spacing * (i / sheetColumns), 0.0};
    prepareMolecule();
    computeViewExtent();
}

void buildCube() {
    setAtomCount(cubeSide * cubeSide * cubeSide);
    for (int i = 0; i < molecule.atomCount; ++i)
        molecule.atoms[i] = {cubeElements[i % 6], spacing * (i % cubeSide), spacing * (i / cubeSide % cubeSide),
                             spacing * (i / (cubeSide * cubeSide))};
    prepareMolecule();
    computeViewExtent();
}

void ignoreDisplay() {}

bool openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "labels_bench needs an X display; run bench/run-labels-bench.sh\n");
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    int argc = 1;
    char name[] = "labels_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("labels_bench");
    glutDisplayFunc(ignoreDisplay);
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    buildSheet();
    initScene();
    reshapeWindow(windowSize, windowSize);
    std::fprintf(stderr, "renderer %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double timedFrame() {
    const auto start = std::chrono::steady_clock::now();
    displayFrame();
    glFinish();
    return secondsSince(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Numbered labels of all 2,000 atoms against none: the ratio of the medians counts.
void labelsAgainstNone(benchmark::State& state) {
    buildSheet();
    std::vector<double> labelled, plain;  // seconds per frame
    for (auto _ : state) {
        for (int i = 0; i < warmUpFrames; ++i) timedFrame();
        labelMode = labelsNumbered;
        for (int i = 0; i < warmUpFrames; ++i) timedFrame();
        for (int i = 0; i < labelFrames; ++i) {
            labelMode = labelsNumbered;
            labelled.push_back(timedFrame());
            labelMode = labelsNone;
            plain.push_back(timedFrame());
        }
    }
    state.counters["atoms"] = molecule.atomCount;
    state.counters["labelled_ms"] = 1e3 * median(labelled);
    state.counters["plain_ms"] = 1e3 * median(plain);
    state.counters["ratio"] = median(labelled) / median(plain);
}

// The whole table's styles against the classic ones, 512 atoms sphere by sphere.
void wholeTableAgainstClassic(benchmark::State& state) {
    buildCube();
    std::vector<double> whole, classic;  // seconds per frame
    for (auto _ : state) {
        for (int i = 0; i < warmUpFrames; ++i) timedFrame();
        for (int i = 0; i < styleFrames; ++i) {
            wholeTableStyles = true;
            whole.push_back(timedFrame());
            wholeTableStyles = false;
            classic.push_back(timedFrame());
        }
    }
    state.counters["whole_ms"] = 1e3 * median(whole);
    state.counters["classic_ms"] = 1e3 * median(classic);
    state.counters["ratio"] = median(whole) / median(classic);
}

BENCHMARK(labelsAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(wholeTableAgainstClassic)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!openWindow()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
