// Time of one whole frame of a full molecule in a real GL context, beside the
// same calls played back from a display list as the measure of the renderer.
//
// Needs an X display; bench/run-frame-bench.sh starts its own Xvfb and runs
// this with Mesa's software renderer.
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

namespace {

constexpr int gridSide = 8;         // atoms along each edge of the cube: 512 in all
constexpr double gridSpacing = 1.5; // Å, under the bond cutoff; diagonals are not bonded
constexpr int windowSize = 600;     // pixels, the program's own window
constexpr int warmUpFrames = 5;
constexpr int comparedFrames = 41;  // per kind, drawn alternately

// A cube of carbon, nitrogen and oxygen atoms: 512 atoms whose neighbours
// along the axes give more pairs than the bond table holds, so it is full.
void buildFullMolecule() {
    const int elements[3] = {6, 7, 8};
    molecule.atomCount = 0;
    for (int i = 0; i < gridSide; ++i)
        for (int j = 0; j < gridSide; ++j)
            for (int k = 0; k < gridSide; ++k) {
                Atom& a = molecule.atoms[molecule.atomCount];
                a.atomicNumber = elements[molecule.atomCount % 3];
                a.x = i * gridSpacing;
                a.y = j * gridSpacing;
                a.z = k * gridSpacing;
                ++molecule.atomCount;
            }
    prepareMolecule();
}

void ignoreDisplay() {}

bool openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "frame_bench needs an X display; run bench/run-frame-bench.sh\n");
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    int argc = 1;
    char name[] = "frame_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("frame_bench");
    glutDisplayFunc(ignoreDisplay);
    // Let the window be mapped, so every swap really reaches the screen.
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    buildFullMolecule();
    initScene();
    reshapeWindow(windowSize, windowSize);
    std::fprintf(stderr, "renderer %s; %d atoms, %d bonds\n",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)), molecule.atomCount,
                 molecule.bondCount);
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void drawImmediateFrame() {
    displayFrame();
    glFinish();
}

// Compiling the frame itself records exactly its calls; glFlush and the swap
// are not kept in a list, so playing it back adds them.
GLuint compileFrameList() {
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    displayFrame();
    glEndList();
    return list;
}

void drawListedFrame(GLuint list) {
    glCallList(list);
    glFlush();
    glutSwapBuffers();
    glFinish();
}

GLuint frameList() {
    static const GLuint list = compileFrameList();
    return list;
}

// The first frames also build the renderer's shaders; they are not timed.
void warmUp() {
    for (int i = 0; i < warmUpFrames; ++i) {
        drawImmediateFrame();
        drawListedFrame(frameList());
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One frame per repetition, so the median over repetitions is that of frames.
void immediateFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawImmediateFrame();
        state.SetIterationTime(secondsSince(start));
    }
}

void displayListFrame(benchmark::State& state) {
    const GLuint list = frameList();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawListedFrame(list);
        state.SetIterationTime(secondsSince(start));
    }
}

// Both kinds drawn in turn, so a busy machine slows both alike; the ratio of
// the medians is the figure that counts.
void frameAgainstDisplayList(benchmark::State& state) {
    const GLuint list = frameList();
    std::vector<double> immediate, listed;  // seconds per frame
    for (auto _ : state) {
        for (int i = 0; i < comparedFrames; ++i) {
            auto start = std::chrono::steady_clock::now();
            drawImmediateFrame();
            immediate.push_back(secondsSince(start));
            start = std::chrono::steady_clock::now();
            drawListedFrame(list);
            listed.push_back(secondsSince(start));
        }
    }
    const double immediateMedian = median(immediate);
    const double listedMedian = median(listed);
    state.counters["frame_ms"] = 1e3 * immediateMedian;
    state.counters["list_ms"] = 1e3 * listedMedian;
    state.counters["ratio"] = immediateMedian / listedMedian;
}

BENCHMARK(immediateFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(comparedFrames)->ReportAggregatesOnly(true);
BENCHMARK(displayListFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
    ->Repetitions(comparedFrames)->ReportAggregatesOnly(true);
BENCHMARK(frameAgainstDisplayList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!openWindow()) return 1;
    warmUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
