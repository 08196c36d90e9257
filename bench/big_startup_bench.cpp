// Time from starting the real viewer to its first picture, for a 20,000-atom
// file beside a 14 KB one in the same run, and the memory the viewer holds
// once it shows 20,000 and 100,000 atoms.
//
// Needs an X display; bench/run-big-bench.sh starts its own Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int runsPerFile = 5;
constexpr double spacing = 1.5;  // Å
constexpr long smallFileBytes = 14 * 1024;

// Both are set in main before the benchmarks run and shared by the functions below.
std::string directory;
Display* display = nullptr;

// Finds the viewer from this program's own location by cutting two path parts:
// /build/bench/big_startup_bench becomes /build/bench, then /build/zarvex. If the link cannot be
// read, the bare name is returned.
std::string viewerPath() {
    char self[4096];
    // readlink does not terminate the string, so one byte is held back for the zero written below.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "zarvex";
    self[n] = '\0';
    std::string path = self;
    path = path.substr(0, path.rfind('/'));    // .../bench
    return path.substr(0, path.rfind('/')) + "/zarvex";
}

// Writes a log with one orientation table. padTo asks for preamble lines that bring a small file
// near a wanted size; with 0 the bound is negative and none are written.
void writeGaussian(const std::string& path, int atoms, long padTo) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    const char* rule = " ---------------------------------------------------------------------\n";
    long written = std::fprintf(f, " Entering Gaussian System, Link 0=g98\n");
    // The last 1200 bytes are left for the table and the closing line: for 14336 bytes the
    // preamble stops once it has reached 13136.
    while (written < padTo - 1200)
        written += std::fprintf(f, " Gaussian 98:  SGI64-G98RevA.11.3  a line of the run's preamble\n");
    std::fprintf(f, "                         Standard orientation:\n%s", rule);
    std::fprintf(f, " Center     Atomic     Atomic              Coordinates (Angstroms)\n");
    std::fprintf(f, " Number     Number      Type              X           Y           Z\n%s", rule);
    // The side of the smallest cube that holds all atoms: 28 for 20,000 and 47 for 100,000.
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms))));
    const int elements[4] = {6, 7, 8, 1};
    // The number is split into lattice places, x running fastest. With side 28, n = 1000 gives
    // places 20, 7 and 1, so the atom stands at 30.0, 10.5, 1.5.
    for (int n = 0; n < atoms; ++n)
        std::fprintf(f, " %6d %10d %11d %15.6f %11.6f %11.6f\n", n + 1, elements[n % 4], 0, spacing * (n % side),
                     spacing * (n / side % side), spacing * (n / side / side));
    std::fprintf(f, "%s Normal termination of Gaussian 98.\n", rule);
    std::fclose(f);
}

// Looks through the direct children of the root window for one that bears exactly this title and
// is viewable, and returns 0 when there is none yet. A window manager that puts the viewer inside
// a frame of its own would keep it out of this list, and a changed viewer title must be changed
// here too.
Window viewerWindow() {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        XWindowAttributes a;
        if (XFetchName(display, children[i], &name) && name && std::strcmp(name, "Zarvex 0.2.3 beta") == 0 &&
            XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
            found = children[i];
        // Xlib allocates each name and the list of children, so both are handed back with XFree
        // whether or not they matched.
        if (name) XFree(name);
    }
    if (children) XFree(children);
    return found;
}

// A picture counts as shown once a sampled pixel is not black. Every second pixel of every second
// row is tested, 90,000 of a 600 by 600 window, and the mask drops bits above the 24 of the
// colour. A window that cannot be read counts as showing nothing, so the caller tries again.
bool showsSomething(Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a)) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int y = 0; y < a.height && !lit; y += 2)
        for (int x = 0; x < a.width && !lit; x += 2) lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return lit;
}

// VmHWM is the largest resident size the process has reached, in kilobytes. The 6 skips the label,
// and atol skips the blanks after it. The result is 0 if the process or the line is gone.
long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Xlib's default handler ends the program on an error. A viewer's window may vanish between being
// found and being read; with this handler the request simply fails and the polling goes on.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// Seconds from the start to the first lit pixel, and the peak memory then.
double startToPicture(const std::string& path, long* peak) {
    // The clock starts before the fork, so the time includes making the process and loading the
    // viewer.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        const std::string viewer = viewerPath();
        execl(viewer.c_str(), viewer.c_str(), path.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit leaves without running the parent's exit handlers or
        // flushing its copied buffers a second time.
        _exit(127);
    }
    double seconds = -1.0;
    // Polls for at most 60 seconds with 2 ms between looks. If nothing is lit by then, seconds
    // stays at -1, which the benchmark treats as a failure.
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        const Window w = viewerWindow();
        if (w && showsSomething(w)) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    *peak = peakKilobytes(pid);
    // The kill has to follow the peak reading, as an ended process no longer reports its memory.
    // waitpid then collects the child, so it does not linger as a zombie during later runs.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return seconds;
}

// Needs at least one value. With the five runs of a file it returns the third smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void startToFirstPicture(benchmark::State& state) {
    const std::string small = directory + "/water.log", big = directory + "/twenty-thousand.log",
                      huge = directory + "/hundred-thousand.log";
    writeGaussian(small, 3, smallFileBytes);
    writeGaussian(big, 20000, 0);
    writeGaussian(huge, 100000, 0);
    std::vector<double> smallTimes, bigTimes;
    long smallPeak = 0, bigPeak = 0, hugePeak = 0;
    double hugeTime = 0.0;
    for (auto _ : state) {
        // The small and the big file take turns, so a spell of load on the machine falls on both
        // and disturbs their ratio less. Each start overwrites the peak, so the last run's figure
        // is reported.
        for (int run = 0; run < runsPerFile; ++run) {
            smallTimes.push_back(startToPicture(small, &smallPeak));
            bigTimes.push_back(startToPicture(big, &bigPeak));
        }
        hugeTime = startToPicture(huge, &hugePeak);
    }
    // A single start that ran out of time marks the whole benchmark as failed, because its -1
    // would otherwise slip into the medians.
    if (*std::min_element(smallTimes.begin(), smallTimes.end()) < 0 ||
        *std::min_element(bigTimes.begin(), bigTimes.end()) < 0 || hugeTime < 0)
        state.SkipWithError("a viewer showed no picture");
    state.counters["small_ms"] = 1e3 * median(smallTimes);
    state.counters["atoms20k_ms"] = 1e3 * median(bigTimes);
    state.counters["ratio"] = median(bigTimes) / median(smallTimes);
    state.counters["atoms100k_ms"] = 1e3 * hugeTime;
    state.counters["small_peak_MB"] = smallPeak / 1024.0;
    state.counters["atoms20k_peak_MB"] = bigPeak / 1024.0;
    state.counters["atoms100k_peak_MB"] = hugePeak / 1024.0;
    std::fprintf(stderr, "files: %ld bytes, 20,000 atoms, 100,000 atoms\n", smallFileBytes);
}

// One iteration is enough, since the function repeats the starts itself and reports its own
// counters.
BENCHMARK(startToFirstPicture)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "big_startup_bench needs an X display; run bench/run-big-bench.sh\n");
        return 1;
    }
    // Installed before the first look at a viewer's window, which is when errors can begin to
    // arrive.
    XSetErrorHandler(ignoreXErrors);
    const char* base = std::getenv("TMPDIR");
    char pattern[4096];
    std::snprintf(pattern, sizeof pattern, "%s/zarvex-startup-XXXXXX", base && *base ? base : "/tmp");
    if (!mkdtemp(pattern)) return 1;
    directory = pattern;
    // The display and the directory must both be ready here, as the benchmark writes its logs into
    // the one and searches the other. The directory is removed after the last run.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf '" + directory + "'").c_str());
    return 0;
}
