// The measurement through every geometry of a large log and the RMSD of a
// million atoms, each beside the one pass over the same bytes it must stay
// near, in the same run; and what the window's thread spends on a frame's
// look at the values while the measuring thread runs, against one at rest.
//
//   measure_bench LOG [RUNS]   LOG a Gaussian optimisation (bench/run-measure-bench.sh writes one)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <GL/gl.h>
#include <GL/freeglut.h>

#include "app/coordinates.h"
#include "app/geometries.h"
#include "app/measurerun.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "model/superpose.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "render/measureplot.h"
#include "view/selection.h"

namespace {

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One thread reading the whole file and looking for the block header in it.
long long memmemPass(const char* path) {
    static const char needle[] = "Coordinates (Angstroms)";
    const size_t needleLength = sizeof needle - 1;
    const int fd = open(path, O_RDONLY);
    std::vector<char> buffer((1 << 20) + needleLength);
    long long found = 0;
    size_t kept = 0;
    for (;;) {
        const ssize_t got = read(fd, buffer.data() + kept, 1 << 20);
        if (got <= 0) break;
        const size_t size = kept + static_cast<size_t>(got);
        const char* at = buffer.data();
        const char* end = buffer.data() + size;
        while (const char* hit = static_cast<const char*>(memmem(at, static_cast<size_t>(end - at), needle, needleLength))) {
            ++found;
            at = hit + needleLength;
        }
        // the needle may straddle two reads
        kept = std::min(needleLength - 1, size);
        std::memmove(buffer.data(), end - kept, kept);
    }
    close(fd);
    return found;
}

// The table of four atoms through every geometry, written nowhere.
double measureList(const GeometryIndex& index, const char* path) {
    const int atoms[] = {1, 2, 3, 4};
    std::FILE* sink = std::fopen("/dev/null", "w");
    const auto start = std::chrono::steady_clock::now();
    measureAlongList(index, path, atoms, 4, sink);
    const double seconds = since(start);
    std::fclose(sink);
    return seconds;
}

void rmsdFigures(int runs) {
    constexpr int atoms = 1000000;
    std::vector<Atom> a(atoms), b(atoms);
    unsigned state = 7u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 65536.0 / 4.0 - 32.0;
    };
    const double c = std::cos(0.7), s = std::sin(0.7);
    for (int i = 0; i < atoms; ++i) {
        a[i] = {6, next(), next(), next()};
        b[i] = {6, c * a[i].x - s * a[i].y + 5.0 + 0.01 * next(), s * a[i].x + c * a[i].y - 3.0, a[i].z + 1.0};
    }
    std::vector<double> sums, fits;
    double keep = 0.0;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        double sum = 0.0;
        for (int i = 0; i < atoms; ++i) sum += a[i].x + a[i].y + a[i].z + b[i].x + b[i].y + b[i].z;
        sums.push_back(since(start));
        keep += sum;
        start = std::chrono::steady_clock::now();
        const Superposition fit = superpose(a.data(), b.data(), atoms);
        fits.push_back(since(start));
        keep += fit.rmsd;
    }
    std::printf("rmsd of %d atoms: %.2f ms; one pass summing both copies: %.2f ms; ratio %.2f (median of %d)%s\n",
                atoms, 1e3 * median(fits), 1e3 * median(sums), median(fits) / median(sums), runs,
                keep == 0.12345 ? " " : "");
}

// One whole frame of the window, the measurement plot shown, to the end of its drawing.
double frame() {
    const auto start = std::chrono::steady_clock::now();
    displayFrame();
    glFinish();
    return since(start);
}

void ignoreDisplay() {}

// The window on the log's last geometry, the plot of its first four atoms
// shown: every frame while the thread measures, then as many at rest.
void windowFigures(const char* path) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("no X display: the frames are not timed (bench/run-measure-bench.sh gives one)\n");
        return;
    }
    int argc = 1;
    char name[] = "measure_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(600, 600);
    glutCreateWindow("measure_bench");
    glutDisplayFunc(ignoreDisplay);
    for (int i = 0; i < 10; ++i) glutMainLoopEvent();
    std::snprintf(inputPath, sizeof inputPath, "%s", path);
    currentFileType = detectFileType(path);
    readCoordinates(inputPath);
    prepareMolecule();
    initScene();
    reshapeWindow(600, 600);
    if (!listGeometries()) return;
    selectedAtomCount = 4;
    for (int i = 0; i < 4; ++i) selectedAtoms[i] = i + 1;
    toggleMeasurePlot();
    std::vector<double> rest;
    for (int i = 0; i < 50; ++i) rest.push_back(frame());  // the first frames start the thread
    stopMeasuring();
    std::vector<double> running;
    const auto start = std::chrono::steady_clock::now();
    MeasuredRun run{};
    while (currentMeasurement(&run) && run.done < run.total) running.push_back(frame());
    const double whole = since(start);
    rest.clear();
    for (size_t i = 0; i < std::max<size_t>(running.size(), 50); ++i) rest.push_back(frame());
    std::printf("frames while measuring %ld geometries (%.2f s, %zu frames): longest %.2f ms, median %.2f ms; "
                "at rest: longest %.2f ms, median %.2f ms; longest ratio %.2f\n",
                run.total, whole, running.size(), 1e3 * *std::max_element(running.begin(), running.end()),
                1e3 * median(running), 1e3 * *std::max_element(rest.begin(), rest.end()), 1e3 * median(rest),
                *std::max_element(running.begin(), running.end()) / median(rest));
    stopMeasuring();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_bench LOG [RUNS]\n");
        return 1;
    }
    const char* path = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    GeometryIndex index;
    const auto listing = std::chrono::steady_clock::now();
    if (!buildGeometryIndex(path, detectFileType(path), &index)) {
        std::fprintf(stderr, "no geometries in %s\n", path);
        return 1;
    }
    std::printf("%zu geometries listed in %.2f s\n", index.geometries.size(), since(listing));
    std::vector<double> passes, measures;
    long long headers = 0;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        headers = memmemPass(path);
        passes.push_back(since(start));
        measures.push_back(measureList(index, path));
    }
    std::printf("measure 4 atoms, every geometry: %.3f s; one memmem pass (%lld headers): %.3f s; ratio %.3f "
                "(median of %d)\n",
                median(measures), headers, median(passes), median(measures) / median(passes), runs);
    rmsdFigures(runs * 4 + 1);
    windowFigures(path);
    return 0;
}
