// Time to the first picture, and the time of the step keys, in the real program.
//
// Runs the program's start-up in this process with the real window library;
// this program's own glutSwapBuffers stands before the library's, so the
// time from main to the return of the first buffer swap is taken here, and
// nothing of the kind is compiled into the program itself. With "steps N"
// after the file, N Page Up presses follow the first picture, each timed from
// the key handler to the return of its buffer swap, beside a frame alone.
//   startup_bench FILE              prints "first-picture SECONDS"
//   startup_bench FILE steps N      prints that, "first-step SECONDS", "frame SECONDS"
//                                   and one "step SECONDS" line per press
//   startup_bench --write-log FILE MEGABYTES   writes a Gaussian optimisation log
//   startup_bench --detect FILE     runs detection alone
//   startup_bench --reading ROUNDS FILE...   times the start-up's reading of each file
//                                   (detection, then the last geometry) beside one
//                                   memmem pass over the same bytes, in interleaved
//                                   rounds: "reading FILE MEDIAN memmem MEDIAN ratio R"
#include <GL/freeglut.h>
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <fcntl.h>

#include "app/startup.h"
#include "input/detect.h"
#include "input/reading.h"
#include "render/frame.h"
#include "view/handlers.h"

namespace {

std::chrono::steady_clock::time_point startTime;
int stepsToTime = 0;
bool timing = false;  // inside a timed frame: the swap only ends it

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void (*realSwap())() {
    static void (*swap)() = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    return swap;
}

// One timed press and its frame.
double timedStep(int key) {
    auto start = std::chrono::steady_clock::now();
    onSpecialKey(key, 0, 0);
    displayFrame();
    glFinish();
    return since(start);
}

void afterFirstPicture() {
    std::printf("first-picture %.6f\n", since(startTime));
    if (stepsToTime > 0) {
        timing = true;
        std::printf("first-step %.6f\n", timedStep(GLUT_KEY_END));
        auto frameStart = std::chrono::steady_clock::now();
        displayFrame();
        glFinish();
        std::printf("frame %.6f\n", since(frameStart));
        for (int i = 0; i < stepsToTime; ++i) std::printf("step %.6f\n", timedStep(GLUT_KEY_PAGE_UP));
    }
    std::fflush(stdout);
    _exit(0);
}

}  // namespace

extern "C" void glutSwapBuffers() {
    realSwap()();
    if (!timing) {
        glFinish();
        afterFirstPicture();
    }
}

// A Gaussian optimisation of 30 atoms, each step with its input and
// standard orientation and the text a run prints between them, the atoms
// moving a little from step to step.
static int writeLog(const char* path, long long bytes) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) return 1;
    const char* rule = " ---------------------------------------------------------------------\n";
    long long written = std::fprintf(f, " Entering Gaussian System, Link 0=g16\n Preamble of the run\n\n");
    unsigned long long seed = 88172645463325252ULL;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return static_cast<double>(seed % 2000001ULL) / 1000000.0 - 1.0;
    };
    double base[30][3];
    for (auto& atom : base)
        for (double& c : atom) c = 3.0 * next();
    for (int step = 1; step == 1 || written < bytes; ++step) {
        written += std::fprintf(f, " Step number %4d out of a maximum of 100000\n", step);
        for (const char* title : {"Input orientation:", "Standard orientation:"}) {
            written += std::fprintf(f, "                          %s\n%s", title, rule);
            written += std::fprintf(f, " Center     Atomic     Atomic              Coordinates (Angstroms)\n");
            written += std::fprintf(f, " Number     Number      Type              X           Y           Z\n%s", rule);
            for (int i = 0; i < 30; ++i)
                written += std::fprintf(f, " %6d %10d %11d %14.6f %11.6f %11.6f\n", i + 1, i % 3 ? 1 : 6, 0,
                                        base[i][0] + 1e-4 * step, base[i][1], base[i][2] - 1e-4 * step);
            written += std::fprintf(f, "%s", rule);
            for (int line = 0; line < 150; ++line)
                written += std::fprintf(f, " Alpha  occ. eigenvalues -- %9.5f %9.5f %9.5f %9.5f %9.5f\n", next(), next(),
                                        next(), next(), next());
        }
        written += std::fprintf(f, " SCF Done:  E(RB3LYP) =  -3290.12345678     A.U. after   14 cycles\n");
    }
    written += std::fprintf(f, " Normal termination of Gaussian 16\n");
    return std::fclose(f) == 0 ? 0 : 1;
}

// The reference: 1 MiB reads and one memmem pass over them for a text no output holds.
static long memmemPass(const char* path) {
    static const char text[] = "\x01 no such text \x01";
    const size_t length = sizeof text - 1;
    std::vector<char> buffer((1 << 20) + length);
    int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    long found = 0;
    size_t kept = 0;
    ssize_t got;
    while ((got = read(descriptor, buffer.data() + kept, 1 << 20)) > 0) {
        const char* at = buffer.data();
        const char* end = at + kept + static_cast<size_t>(got);
        while (const char* hit = static_cast<const char*>(memmem(at, static_cast<size_t>(end - at), text, length))) {
            ++found;
            at = hit + length;
        }
        kept = static_cast<size_t>(end - buffer.data()) < length - 1 ? static_cast<size_t>(end - buffer.data()) : length - 1;
        std::memmove(buffer.data(), end - kept, kept);
    }
    close(descriptor);
    return found;
}

static double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The window's start-up reading of each file, each round timed beside a memmem pass.
static int timeReadings(int rounds, char** files, int count) {
    std::vector<std::vector<double>> readings(static_cast<size_t>(count)), passes(static_cast<size_t>(count));
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < count; ++i) {
            auto start = std::chrono::steady_clock::now();
            const int kind = detectFileType(files[i]);
            Reading reading;
            readInput(files[i], kind, &reading);
            readings[static_cast<size_t>(i)].push_back(since(start));
            if (kind == fileTypeNone || !reading.found) std::fprintf(stderr, "%s: no geometry\n", files[i]);
            start = std::chrono::steady_clock::now();
            if (memmemPass(files[i]) < 0) return 1;
            passes[static_cast<size_t>(i)].push_back(since(start));
        }
    }
    for (int i = 0; i < count; ++i) {
        const double r = median(readings[static_cast<size_t>(i)]), m = median(passes[static_cast<size_t>(i)]);
        std::printf("reading %s %.6f memmem %.6f ratio %.3f\n", files[i], r, m, r / m);
    }
    return 0;
}

int main(int argc, char** argv) {
    startTime = std::chrono::steady_clock::now();
    if (argc == 4 && std::strcmp(argv[1], "--write-log") == 0) return writeLog(argv[2], std::atoll(argv[3]) << 20);
    if (argc >= 4 && std::strcmp(argv[1], "--reading") == 0) return timeReadings(std::atoi(argv[2]), argv + 3, argc - 3);
    if (argc == 3 && std::strcmp(argv[1], "--detect") == 0) return detectFileType(argv[2]) == fileTypeNone;
    if (argc >= 4 && std::strcmp(argv[2], "steps") == 0) stepsToTime = std::atoi(argv[3]);
    char* programArgs[] = {argv[0], argv[1], nullptr};
    if (initPresentationManager(0) != 0) return 1;
    return runViewer(2, programArgs);
}
