// Frame time while turning big molecules in a real GL context, beside the
// immediate-mode frame of a full 512-atom molecule timed in the same run; and
// the memory the process holds once each molecule is shown.
//
// Needs an X display; bench/run-big-bench.sh starts its own Xvfb and runs this
// with Mesa's software renderer at two threads and at all cores.
#include <GL/gl.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/molecule.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "view/orientation.h"

namespace {

constexpr int windowSize = 600;      // pixels, the program's own window
constexpr double spacing = 1.5;      // Å between lattice neighbours: bonded along the axes
constexpr int referenceAtoms = 512;  // the largest molecule drawn sphere by sphere
constexpr int framesPerRound = 15;
constexpr int rounds = 3;            // reference and big molecule in turn, so a busy machine slows both
constexpr double turnPerFrame = 2.0; // degrees, one arrow key press

// A cube of atoms on a lattice, carbon, nitrogen, oxygen and hydrogen in turn:
// every atom bonds with its neighbours along the axes, hydrogen pairs aside.
void buildLattice(int atoms) {
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms))));
    const int elements[4] = {6, 7, 8, 1};
    molecule = Molecule{};
    setAtomCount(atoms);
    for (int n = 0; n < atoms; ++n)
        molecule.atoms[n] = {elements[n % 4], spacing * (n % side), spacing * (n / side % side),
                             spacing * (n / side / side)};
    prepareMolecule();
    computeViewExtent();
}

void ignoreDisplay() {}

bool openWindow() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bigframe_bench needs an X display; run bench/run-big-bench.sh\n");
        return false;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    int argc = 1;
    char name[] = "bigframe_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("bigframe_bench");
    glutDisplayFunc(ignoreDisplay);
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    buildLattice(referenceAtoms);
    initScene();
    reshapeWindow(windowSize, windowSize);
    std::fprintf(stderr, "renderer %s, LP_NUM_THREADS=%s\n",
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                 std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "(all cores)");
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double turnedFrame() {
    rotateOrientation(0, 1, 0, turnPerFrame, orientationMatrix);
    const auto start = std::chrono::steady_clock::now();
    displayFrame();
    glFinish();
    return secondsSince(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The reference frames and this molecule's in turn; the first frame of a
// molecule builds its list and is timed apart.
void turningFrame(benchmark::State& state) {
    const int atoms = static_cast<int>(state.range(0));
    std::vector<double> reference, big;
    double firstFrame = 0.0;
    long resident = 0;
    int bonds = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            buildLattice(referenceAtoms);
            turnedFrame();
            for (int i = 0; i < framesPerRound; ++i) reference.push_back(turnedFrame());
            buildLattice(atoms);
            bonds = molecule.bondCount;
            const double first = turnedFrame();
            if (round == 0) firstFrame = first;
            for (int i = 0; i < framesPerRound; ++i) big.push_back(turnedFrame());
            resident = std::max(resident, residentKilobytes());
        }
    }
    const double referenceMedian = median(reference);
    const double bigMedian = median(big);
    state.counters["bonds"] = bonds;
    state.counters["frame_ms"] = 1e3 * bigMedian;
    state.counters["ref512_ms"] = 1e3 * referenceMedian;
    state.counters["ratio"] = bigMedian / referenceMedian;
    state.counters["first_ms"] = 1e3 * firstFrame;
    state.counters["rss_MB"] = resident / 1024.0;
}

BENCHMARK(turningFrame)->Arg(512)->Arg(2000)->Arg(20000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!openWindow()) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
