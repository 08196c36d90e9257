// The real viewer in a real window: its own Xvfb, the window's pixels and properties, xdotool input.
#include "e2e/harness.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The pointers lead into the caller's strings, so args must stay alive and unchanged until exec
// has run. The null at the end is how exec finds the end of the list.
std::vector<char*> argumentVector(std::vector<std::string>& args) {
    std::vector<char*> v;
    for (std::string& a : args) v.push_back(&a[0]);
    v.push_back(nullptr);
    return v;
}

// Ends a child and collects it; its status, or -1. A child that has not
// ended 5 s after the signal (an X server can miss a SIGTERM) is killed.
int endChild(pid_t pid, int signal) {
    // kill() with 0 or -1 would signal a whole group of processes instead of one child, so a pid
    // that was never set stops here.
    if (pid <= 0) return -1;
    kill(pid, signal);
    int status = 0;
    for (int waited = 0; waited < 500; ++waited) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        // Nothing left to collect under this pid; it must not be signalled again, as the system
        // may give the number to another process.
        if (ended < 0) return -1;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    if (waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

// Xlib's default handler ends the process on an error. A window can vanish between being listed
// and being asked for its name; with this handler the request just fails and its caller sees that.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Each early return leaves display null, which is what ready() tests.
Session::Session() {
    char pattern[] = "/tmp/zarvex-e2e-XXXXXX";
    if (!mkdtemp(pattern)) return;
    directory = pattern;

    // Xvfb picks a free display number and writes it to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return;
    serverPid = fork();
    if (serverPid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                         "1024x768x24", "-nolisten", "tcp"};
        std::vector<char*> argv = argumentVector(args);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // The parent's copy of the write end has to go: while it is open, the read below would wait
    // for ever if Xvfb ended without writing a number.
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // End of file before any digit: Xvfb could not be run, or ended before it had a display.
    if (number.empty()) {
        endChild(serverPid, SIGTERM);
        serverPid = -1;
        return;
    }
    displayNumber = std::atoi(number.c_str());
    display = XOpenDisplay((":" + number).c_str());
    XSetErrorHandler(ignoreXErrors);
}

// The order matters: the viewer goes first, then this connection, then the server, because Xlib
// ends the process when it finds its server gone. A viewer that waitForExit has collected is not
// signalled, as its pid is no longer ours.
Session::~Session() {
    if (viewerPid > 0 && exitStatus < 0) endChild(viewerPid, SIGKILL);
    if (display) XCloseDisplay(display);
    if (serverPid > 0) endChild(serverPid, SIGTERM);
    if (!directory.empty()) {
        std::string cmd = "rm -rf '" + directory + "'";
        if (std::system(cmd.c_str()) != 0) {
        }
    }
}

bool Session::start(const std::string& path, const std::string& workingDirectory) {
    viewerPid = fork();
    if (viewerPid == 0) {
        // This runs in the child, so the tests keep their own directory. A relative path is then
        // looked up from workingDirectory.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int out = open((directory + "/printed").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        // Both streams share one open file and so one write position; neither overwrites the
        // other, and output() reads them together.
        dup2(out, 1);
        dup2(out, 2);
        setenv("DISPLAY", (":" + std::to_string(displayNumber)).c_str(), 1);
        std::vector<std::string> args = {ZARVEX_BINARY, path};
        std::vector<char*> argv = argumentVector(args);
        execv(ZARVEX_BINARY, argv.data());
        _exit(127);
    }
    // The viewer's window: the one top-level window with a name.
    const Clock::time_point begin = Clock::now();
    // Both loops count from the same begin, so finding the window and seeing its first frame share
    // the 15 s.
    while (secondsSince(begin) < 15 && window == 0) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                char* name = nullptr;
                XWindowAttributes a;
                // A window that is named but not yet mapped is passed over, since its pixels can't
                // be read; a later round finds it.
                if (XFetchName(display, children[i], &name) && name &&
                    XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                    window = children[i];
                if (name) XFree(name);
            }
            if (children) XFree(children);
        }
        if (window == 0) pause(20);
        // One look without a wait: a viewer that has already ended, or could not be executed
        // (status 127), fails the start at once instead of after 15 s.
        if (waitForExit(0) >= 0) return false;
    }
    if (window == 0) return false;
    // The first frame is drawn once something in it is lit.
    while (secondsSince(begin) < 15) {
        // A grab that fails gives an empty picture with no lit pixels, so it counts as not drawn
        // yet.
        Picture p = settledPicture();
        if (litPixels(p) > 0) return true;
        pause(20);
    }
    return false;
}

int Session::waitForExit(double seconds) {
    // A child can be collected only once, so the status is kept for later calls and for the
    // destructor.
    if (exitStatus >= 0) return exitStatus;
    const Clock::time_point begin = Clock::now();
    // The test comes after the body, so waitForExit(0) still asks once.
    do {
        int status = 0;
        if (waitpid(viewerPid, &status, WNOHANG) == viewerPid) {
            // A death by signal becomes 128 plus its number, as in a shell: SIGKILL (9) gives 137.
            // It can't be mistaken for -1, still running.
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitStatus;
        }
        pause(10);
    } while (secondsSince(begin) < seconds);
    return -1;
}

static Picture grabArea(Display* display, Window window, int x, int y, int width, int height) {
    Picture p;
    // The area has to lie within the window, or on the screen for the root; otherwise the request
    // fails and the picture stays empty, with width 0.
    XImage* image = XGetImage(display, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return p;
    p.width = width;
    p.height = height;
    p.rgb.resize(size_t(p.width) * size_t(p.height));
    // XGetPixel takes care of the image's byte order and row padding; the mask keeps the 24 colour
    // bits. In a picture 600 wide, x 3 and y 2 go to index 2 * 600 + 3 = 1203.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.rgb[size_t(y) * size_t(p.width) + size_t(x)] = uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
    XDestroyImage(image);
    return p;
}

static Picture grab(Display* display, Window window) {
    XWindowAttributes a;
    // The size is asked for at each grab, so a resized window is read whole.
    if (!XGetWindowAttributes(display, window, &a)) return Picture{};
    return grabArea(display, window, 0, 0, a.width, a.height);
}

Picture Session::screenArea(const Box& box) {
    Window root = DefaultRootWindow(display);
    Picture last = grabArea(display, root, box.x, box.y, box.width, box.height);
    for (int i = 0; i < 25; ++i) {
        pause(40);
        Picture next = grabArea(display, root, box.x, box.y, box.width, box.height);
        // Two equal grabs are enough, but not before the third pause, which gives a late redraw
        // 120 ms to appear. After 25 rounds, about 1 s, the last grab is returned even if it still
        // changes.
        if (next.rgb == last.rgb && i >= 2) return next;
        last = next;
    }
    return last;
}

// Unchanged over four grabs 40 ms apart: a busy machine may draw the frames
// of queued events some way apart.
Picture Session::settledPicture() {
    Picture last = grab(display, window);
    int same = 0;
    // Three equal comparisons in a row make the four grabs; a difference starts the count again.
    // After 75 rounds, some 3 s, the last grab is returned as it is.
    for (int i = 0; i < 75 && same < 3; ++i) {
        pause(40);
        Picture next = grab(display, window);
        same = next.rgb == last.rgb ? same + 1 : 0;
        last = next;
    }
    return last;
}

Picture Session::changedPicture(const Picture& before, double seconds) {
    const Clock::time_point begin = Clock::now();
    while (secondsSince(begin) < seconds) {
        Picture p = grab(display, window);
        // The first differing grab may be only one of several frames, so the result is taken once
        // they have stopped. before must be grabbed ahead of the input, or the change is already
        // in it.
        if (p.rgb != before.rgb) return settledPicture();
        pause(20);
    }
    return grab(display, window);
}

bool Session::xdotool(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        setenv("DISPLAY", (":" + std::to_string(displayNumber)).c_str(), 1);
        std::vector<std::string> all = {"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv = argumentVector(all);
        execvp("xdotool", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An xdotool that can't be found exits with 127 and so gives false, like one that fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Session::pressKeys(const std::vector<std::string>& keys) {
    // the pointer over the window, away from the menu bar and any open menu
    if (!moveTo(550, 550)) return false;
    // One xdotool run per key, each waited for, keeps the keys in order. After a failure the
    // earlier keys have already been sent.
    for (const std::string& k : keys)
        if (!xdotool({"key", k})) return false;
    return true;
}

bool Session::moveTo(int x, int y) {
    // The coordinates count from the window's corner, so start() must have found the window first.
    return xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y)});
}

bool Session::clickAt(int x, int y, int button) {
    if (!moveTo(x, y)) return false;
    return xdotool({"click", std::to_string(button)});
}

// Output goes to files, not pipes: a program that prints a lot can't block on a full pipe while
// this only polls for its end. Each run overwrites the files of the one before.
Session::Run Session::run(const std::vector<std::string>& args) {
    Run result{-1, "", ""};
    const std::string out = directory + "/run-out", err = directory + "/run-err";
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        setenv("DISPLAY", (":" + std::to_string(displayNumber)).c_str(), 1);
        std::vector<std::string> all = args;
        std::vector<char*> argv = argumentVector(all);
        // execv does not search PATH, so args must hold at least the program, with its path.
        execv(all[0].c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    const Clock::time_point begin = Clock::now();
    while (waitpid(pid, &status, WNOHANG) != pid) {
        // A program still running after 15 s is killed, and its status then reads 128 + 9 = 137.
        if (secondsSince(begin) > 15) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        pause(10);
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const std::string& path) {
        std::ifstream f(path);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    };
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

// Reads the file afresh at each call, so it can be polled while the viewer runs; it gives what has
// been written so far, or an empty string if there is no file.
std::string Session::output() {
    std::ifstream f(directory + "/printed");
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The stream closes on return, so the text is written before the caller hands the returned path
// on, as in start(writeFile(...)).
std::string writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return path;
}

std::string gaussianBlock(const std::vector<std::string>& rows) {
    const char* rule = " ---------------------------------------------------------------------\n";
    std::string text = "                         Standard orientation:\n";
    text += rule;
    text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
    text += " Number     Number      Type              X           Y           Z\n";
    text += rule;
    int n = 0;
    for (const std::string& r : rows) {
        int z = 0;
        double x = 0, y = 0, w = 0;
        std::sscanf(r.c_str(), "%d %lf %lf %lf", &z, &x, &y, &w);
        char line[128];
        std::snprintf(line, sizeof line, " %6d %10d %11d %15.6f %11.6f %11.6f\n", ++n, z, 0, x, y, w);
        text += line;
    }
    return text + rule;
}

std::string gaussianText(const std::vector<std::string>& rows) {
    return " Entering Gaussian System\n" + gaussianBlock(rows) + " Normal termination of Gaussian\n";
}

double differingShare(const Picture& a, const Picture& b, int tolerance) {
    // Pictures of different sizes, or empty ones from a failed grab, count as wholly different, so
    // they can't pass for equal.
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        uint32_t p = a.rgb[i], q = b.rgb[i];
        // The limit itself still passes: at tolerance 48 a channel 48 apart is equal, 49 is not.
        // Tolerance 0 asks for identical colours.
        if (std::abs(red(p) - red(q)) > tolerance || std::abs(green(p) - green(q)) > tolerance ||
            std::abs(blue(p) - blue(q)) > tolerance)
            ++differing;
    }
    return double(differing) / double(a.rgb.size());
}

int litPixels(const Picture& p) {
    int n = 0;
    for (uint32_t v : p.rgb) n += v != 0;
    return n;
}

// A PNG of 8-bit RGB: signature, IHDR, one IDAT of unfiltered rows, IEND.
bool writePng(const Picture& p, const std::string& path) {
    // PNG numbers have their high byte first: 600 is written as 00 00 02 58.
    auto put32 = [](std::string& s, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) s += char(v >> shift & 0xFF);
    };
    // The length counts the data alone, but the checksum covers the type as well, hence the joined
    // body.
    auto chunk = [&put32](std::string& out, const char* type, const std::string& data) {
        put32(out, uint32_t(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
    };
    // Each row takes 1 + 3 * width bytes: 1801 for a width of 600.
    std::string raw;
    for (int y = 0; y < p.height; ++y) {
        raw += char(0);  // filter: none
        for (int x = 0; x < p.width; ++x) {
            uint32_t v = p.at(x, y);
            raw += char(red(v));
            raw += char(green(v));
            raw += char(blue(v));
        }
    }
    // compressBound gives the largest size the result can have; compress2 replaces it with the
    // real one, and the string is cut to that below.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string header;
    put32(header, uint32_t(p.width));
    put32(header, uint32_t(p.height));
    // The explicit length keeps the zero bytes, at the first of which a plain C string would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << out;
    return bool(f);
}

// The pixels of an 8-bit RGB PNG without interlacing, the kind the viewer writes.
bool readPng(const std::string& path, Picture* p) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    const std::string data = s.str();
    if (data.size() < 8 || data.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    auto get32 = [&data](size_t at) {
        return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
               uint32_t(uint8_t(data[at + 2])) << 8 | uint32_t(uint8_t(data[at + 3]));
    };
    std::string packed;
    for (size_t at = 8; at + 12 <= data.size();) {
        const uint32_t length = get32(at);
        const std::string type = data.substr(at + 4, 4);
        if (at + 12 + length > data.size()) return false;
        if (type == "IHDR") {
            p->width = int(get32(at + 8));
            p->height = int(get32(at + 12));
            if (data[at + 16] != 8 || data[at + 17] != 2 || data[at + 20] != 0) return false;
        } else if (type == "IDAT") {
            packed += data.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const size_t stride = size_t(p->width) * 3;
    std::string raw((stride + 1) * size_t(p->height), '\0');
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(reinterpret_cast<Bytef*>(&raw[0]), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                   uLong(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return false;
    // undo each row's filter: none, sub, up, average, Paeth
    std::vector<uint8_t> previous(stride, 0), row(stride);
    p->rgb.assign(size_t(p->width) * size_t(p->height), 0);
    for (int y = 0; y < p->height; ++y) {
        const uint8_t* in = reinterpret_cast<const uint8_t*>(raw.data()) + size_t(y) * (stride + 1);
        const int filter = in[0];
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 3 ? row[i - 3] : 0, b = previous[i], c = i >= 3 ? previous[i - 3] : 0;
            int predicted = 0;
            switch (filter) {
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: {
                    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: break;
            }
            row[i] = uint8_t(in[1 + i] + predicted);
        }
        for (int x = 0; x < p->width; ++x)
            p->rgb[size_t(y) * size_t(p->width) + size_t(x)] =
                uint32_t(row[size_t(x) * 3]) << 16 | uint32_t(row[size_t(x) * 3 + 1]) << 8 | row[size_t(x) * 3 + 2];
        previous = row;
    }
    return true;
}
