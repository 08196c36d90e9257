// An animated frame of a normal mode beside the static frame of the same
// molecule, timed in turn in the same run, in a real GL context: at 512 atoms
// both are drawn sphere by sphere; beyond, the static frame replays its
// display list and the animated one sends its vertices.
//
// Needs an X display; bench/run-animation-bench.sh starts its own Xvfb and
// runs this with Mesa's software renderer.
#include <GL/gl.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/vibrationview.h"
#include "model/animation.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "view/orientation.h"

namespace {

constexpr int windowSize = 600;       // pixels, the program's own window
constexpr double spacing = 1.5;       // Å between lattice neighbours
constexpr int framesPerRound = 15;
constexpr int rounds = 3;             // static and animated in turn, so a busy machine slows both
constexpr double turnPerFrame = 2.0;  // degrees
constexpr double frameStep = 0.016;   // s of the animation's clock per frame

// A cube of atoms, carbon, nitrogen, oxygen and hydrogen in turn, with a mode
// that moves every atom a different way.
VibrationSection latticeSection(int atoms) {
    VibrationSection s;
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms))));
    const int elements[4] = {6, 7, 8, 1};
    for (int n = 0; n < atoms; ++n) {
        s.geometry.push_back({elements[n % 4], spacing * (n % side), spacing * (n / side % side),
                              spacing * (n / side / side)});
    }
    Vibration v;
    v.frequency = 1612.34;
    v.hasIntensity = true;
    v.intensity = 45.21;
    for (int n = 0; n < atoms; ++n) {
        v.displacement.push_back(std::sin(0.7 * n));
        v.displacement.push_back(std::cos(1.3 * n));
        v.displacement.push_back(std::sin(2.1 * n + 0.5));
    }
    s.modes.push_back(v);
    return s;
}

VibrationSection given;
bool giveSection(const char*, int, bool, std::vector<VibrationSection>* sections) {
    sections->assign(1, given);
    return true;
}

double benchClock = 0.0;  // s
double readBenchClock() { return benchClock; }

void ignoreDisplay() {}

bool openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "animation_bench needs an X display; run bench/run-animation-bench.sh\n");
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    int argc = 1;
    char name[] = "animation_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("animation_bench");
    glutDisplayFunc(ignoreDisplay);
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    initScene();
    reshapeWindow(windowSize, windowSize);
    vibrationFinder = giveSection;
    animationClock = readBenchClock;
    std::fprintf(stderr, "renderer %s, LP_NUM_THREADS=%s\n",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                 std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(all cores)");
    return true;
}

double turnedFrame() {
    rotateOrientation(0, 1, 0, turnPerFrame, orientationMatrix);
    benchClock += frameStep;
    const auto start = std::chrono::steady_clock::now();
    displayFrame();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rounds of static frames (the panel hidden: the molecule at rest) and
// animated frames (the panel shown, the mode moving); the first frame of
// each round is not timed, as it may build the list.
void animatedFrame(benchmark::State& state) {
    const int atoms = static_cast<int>(state.range(0));
    given = latticeSection(atoms);
    forgetVibrations();
    toggleModePanel();  // the section's geometry into the table
    computeViewExtent();
    toggleModePanel();
    std::vector<double> still, moving;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            turnedFrame();
            for (int i = 0; i < framesPerRound; ++i) still.push_back(turnedFrame());
            toggleModePanel();
            turnedFrame();
            for (int i = 0; i < framesPerRound; ++i) moving.push_back(turnedFrame());
            toggleModePanel();
        }
    }
    const double stillMedian = median(still);
    const double movingMedian = median(moving);
    state.counters["static_ms"] = 1e3 * stillMedian;
    state.counters["animated_ms"] = 1e3 * movingMedian;
    state.counters["ratio"] = movingMedian / stillMedian;
}

BENCHMARK(animatedFrame)->Arg(512)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!openWindow()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
