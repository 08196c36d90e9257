// The window's first frame of a big molecule: from the display callback's
// start to its swap, in a window just opened, as the viewer shows a file.
// bench/run-png-bench.sh sets zarvex-png's picture against it.
//
// Needs an X display; the script starts its own Xvfb.
#include <GL/gl.h>
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/molecule.h"
#include "render/frame.h"
#include "render/lighting.h"

namespace {

constexpr int windowSize = 600;  // pixels, the program's own window
constexpr double spacing = 1.5;  // Å between lattice neighbours, as bigframe_bench builds them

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

void ignoreDisplay() {}

// The window's order: window, scene, reshape, then the first display.
void firstFrame(benchmark::State& state) {
    const int atoms = static_cast<int>(state.range(0));
    double frameSeconds = 0.0;
    for (auto _ : state) {
        buildLattice(atoms);
        int argc = 1;
        char name[] = "firstframe_bench";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
        glutInitWindowSize(windowSize, windowSize);
        glutCreateWindow("firstframe_bench");
        glutDisplayFunc(ignoreDisplay);
        for (int i = 0; i < 10; ++i) glutMainLoopEvent();
        initScene();
        reshapeWindow(windowSize, windowSize);
        const auto start = std::chrono::steady_clock::now();
        displayFrame();
        glFinish();
        frameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["bonds"] = molecule.bondCount;
    state.counters["first_ms"] = 1e3 * frameSeconds;
}

// One window a process: a fresh context, as each start of the viewer has.
BENCHMARK(firstFrame)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "firstframe_bench needs an X display; run bench/run-png-bench.sh\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
