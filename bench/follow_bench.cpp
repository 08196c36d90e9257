// Following a growing log in the real program, timed in this process.
//
// Runs the program's start-up here with the real window library; this
// program's own glutSwapBuffers, read and pread stand before the library's,
// so the time to a new picture and the bytes read from regular files are
// taken here, and nothing of the kind is compiled into the program itself.
//   follow_bench FILE appends N [polling]
//       f, then N appends of one optimisation step, each written at once at
//       an irregular moment; per append prints
//       "append SECONDS_TO_PICTURE BYTES_READ BYTES_APPENDED"; with
//       "polling" inotify is refused, so only the once-a-second look remains
//   follow_bench FILE idle SECONDS follow|still
//       prints "cpu SECONDS" used over SECONDS of the main loop, after f or without it
#include <GL/freeglut.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/geometries.h"
#include "app/startup.h"
#include "view/handlers.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<long long> regularBytesRead{0};
bool refuseNotices = false;
const char* path = nullptr;
int appendCount = 0;
double idleSeconds = 0;
bool idleFollowing = false;
bool started = false;

std::atomic<bool> writePending{false};
std::atomic<long long> writeNanos{0};     // steady clock, when the append was written
std::atomic<long long> bytesAtWrite{0};
std::atomic<long long> appendedBytes{0};
std::atomic<int> picturesSeen{0};
long long shownAtWrite = 0;

long long nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

bool regular(int descriptor) {
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

double cpuSeconds() {
    struct rusage use;
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + 1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

// One optimisation step of the generated log's molecule (30 atoms), its two
// orientations and the run's text between, as one write.
std::string stepText(int step) {
    const char* rule = " ---------------------------------------------------------------------\n";
    std::string text;
    char line[200];
    std::snprintf(line, sizeof line, " Step number %4d out of a maximum of 100000\n", step);
    text += line;
    for (const char* title : {"Input orientation:", "Standard orientation:"}) {
        text += std::string("                          ") + title + "\n" + rule;
        text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
        text += std::string(" Number     Number      Type              X           Y           Z\n") + rule;
        for (int i = 0; i < 30; ++i) {
            std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", i + 1, i % 3 ? 1 : 6, 0,
                          1.5 * (i % 5) + 1e-3 * step, 1.5 * (i / 5 % 3), 1.5 * (i / 15) - 1e-3 * step);
            text += line;
        }
        text += rule;
        for (int k = 0; k < 150; ++k) text += " Alpha  occ. eigenvalues --  -10.12345  -1.00000  -0.52000  -0.37000\n";
    }
    return text + " SCF Done:  E(RB3LYP) =  -3290.12345678     A.U. after   14 cycles\n";
}

void writer() {
    for (int i = 0; i < appendCount; ++i) {
        // Irregular moments, so that the writes fall anywhere in the timer's period.
        std::this_thread::sleep_for(std::chrono::milliseconds(1400 + (i * 137) % 400));
        const std::string text = stepText(100000 + i);
        const int descriptor = open(path, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (descriptor < 0) break;
        bytesAtWrite = regularBytesRead.load();
        appendedBytes = static_cast<long long>(text.size());
        writeNanos = nowNanos();
        writePending = true;
        if (write(descriptor, text.data(), text.size()) != static_cast<ssize_t>(text.size())) break;
        close(descriptor);
        // The next append waits for this one's picture.
        const int seen = picturesSeen.load();
        for (int k = 0; k < 500 && picturesSeen.load() == seen; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fflush(stdout);
    _exit(0);
}

void endIdle(int) {
    static double start = -1;
    if (start < 0) {
        start = cpuSeconds();
        glutTimerFunc(static_cast<unsigned>(idleSeconds * 1000), endIdle, 0);
        return;
    }
    std::printf("cpu %.6f\n", cpuSeconds() - start);
    std::fflush(stdout);
    _exit(0);
}

void afterFirstPicture() {
    started = true;
    if (appendCount > 0) {
        runKey('f');  // lists the log's geometries once
        shownAtWrite = geometryNumberShown();
        std::thread(writer).detach();
        return;
    }
    if (idleFollowing) runKey('f');
    glutTimerFunc(1, endIdle, 0);
}

}  // namespace

extern "C" {

void glutSwapBuffers() {
    static void (*real)() = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    real();
    glFinish();
    if (!started) {
        afterFirstPicture();
        return;
    }
    if (writePending.load() && geometryNumberShown() != shownAtWrite) {
        const double seconds = double(nowNanos() - writeNanos.load()) * 1e-9;
        std::printf("append %.6f %lld %lld\n", seconds, regularBytesRead.load() - bytesAtWrite.load(),
                    appendedBytes.load());
        std::fflush(stdout);
        shownAtWrite = geometryNumberShown();
        writePending = false;
        ++picturesSeen;
    }
}

ssize_t read(int descriptor, void* into, size_t bytes) {
    static ssize_t (*real)(int, void*, size_t) = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(dlsym(RTLD_NEXT, "read"));
    const ssize_t n = real(descriptor, into, bytes);
    if (n > 0 && regular(descriptor)) regularBytesRead += n;
    return n;
}

ssize_t pread(int descriptor, void* into, size_t bytes, off_t offset) {
    static ssize_t (*real)(int, void*, size_t, off_t) =
        reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(dlsym(RTLD_NEXT, "pread"));
    const ssize_t n = real(descriptor, into, bytes, offset);
    if (n > 0 && regular(descriptor)) regularBytesRead += n;
    return n;
}

int inotify_init1(int flags) {
    if (refuseNotices) {
        errno = ENOSYS;
        return -1;
    }
    static int (*real)(int) = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "inotify_init1"));
    return real(flags);
}

}  // extern "C"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: follow_bench FILE appends N [polling] | FILE idle SECONDS follow|still\n");
        return 2;
    }
    path = argv[1];
    if (std::strcmp(argv[2], "appends") == 0) {
        appendCount = std::atoi(argv[3]);
        refuseNotices = argc > 4 && std::strcmp(argv[4], "polling") == 0;
    } else {
        idleSeconds = std::atof(argv[3]);
        idleFollowing = argc > 4 && std::strcmp(argv[4], "follow") == 0;
    }
    char* programArgs[] = {argv[0], argv[1], nullptr};
    if (initPresentationManager(0) != 0) return 1;
    return runViewer(2, programArgs);
}
