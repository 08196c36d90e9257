// Started from the desktop entry, a refused file's message shows in a window of its own until OK; started
// any other way, a refusal opens no window.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string banner = "Starting Zarvex 0.2.3 beta\n";
const std::string incorrectType =
    "Incorrect file type.\nSupported types are: YRMA, Gaussian, (PC) GAMESS, Priroda, ORCA, NWChem, Q-Chem, Psi4, Molpro, XYZ\n";

// The viewer on the session's display with these arguments after its name, both streams into the
// session's output file; ended by its pid when the run is dropped.
struct ViewerRun {
    pid_t pid = -1;
    int status = -1;
    ~ViewerRun() {
        if (pid > 0 && status < 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit status once it has ended within the time, else -1.
    int waitForExit(double seconds) {
        const Clock::time_point begin = Clock::now();
        while (status < 0) {
            int raw = 0;
            if (waitpid(pid, &raw, WNOHANG) == pid) {
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                break;
            }
            if (std::chrono::duration<double>(Clock::now() - begin).count() > seconds) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    }
};

void start(ViewerRun& run, Session& s, const std::vector<std::string>& arguments) {
    std::string displayName = DisplayString(s.display);
    run.pid = fork();
    if (run.pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open((s.directory + "/printed").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        setenv("DISPLAY", displayName.c_str(), 1);
        std::vector<std::string> args = {ZARVEX_BINARY};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(ZARVEX_BINARY, argv.data());
        _exit(127);
    }
}

// The mapped top-level window of this name, waited for up to the time; 0 if none showed.
Window shownWindow(Display* display, const char* title, double seconds) {
    const Clock::time_point begin = Clock::now();
    do {
        Window root, parent, *children = nullptr, found = 0;
        unsigned count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                char* name = nullptr;
                XWindowAttributes a;
                if (XFetchName(display, children[i], &name) && name && std::strcmp(name, title) == 0 &&
                    XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
                if (name) XFree(name);
            }
            if (children) XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::duration<double>(Clock::now() - begin).count() < seconds);
    return 0;
}

// The window's picture once its first frame is drawn: `drawn` holds for it, or the time is up.
template <typename Drawn>
Picture firstFrame(Session& s, Drawn drawn, double seconds = 15) {
    const Clock::time_point begin = Clock::now();
    Picture p = s.settledPicture();
    while (!(p.width > 0 && drawn(p)) && std::chrono::duration<double>(Clock::now() - begin).count() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        p = s.settledPicture();
    }
    return p;
}

// The dialog's light face in its top left corner.
Picture dialogPicture(Session& s) {
    return firstFrame(s, [](const Picture& p) { return red(p.at(1, 1)) > 200; });
}

bool isInk(uint32_t pixel) { return red(pixel) < 100 && green(pixel) < 100 && blue(pixel) < 100; }

// Bands of rows holding dark text, from the top down to the given row.
int textBands(const Picture& p, int belowRow) {
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < belowRow && y < p.height; ++y) {
        bool ink = false;
        for (int x = 0; x < p.width && !ink; ++x) ink = isInk(p.at(x, y));
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    return bands;
}

// Moves the pointer into the window, at a place given from its top left, or from its foot when y < 0.
bool pointAt(Session& s, int x, int y) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(s.display, s.window, &a)) return false;
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(s.display, s.window, DefaultRootWindow(s.display), x, y < 0 ? a.height + y : y, &rootX,
                          &rootY, &child);
    return s.xdotool({"mousemove", std::to_string(rootX), std::to_string(rootY)});
}

// The middle of OK: centred, near the window's foot.
bool pointAtOk(Session& s) {
    XWindowAttributes a;
    return XGetWindowAttributes(s.display, s.window, &a) && pointAt(s, a.width / 2, -29);
}

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;  // after --from-desktop
    std::string message;                 // on standard error, as without the option
    int lines;
};

std::vector<Refusal> refusals(Session& s) {
    std::string plain = writeFile(s.directory + "/notes.log", "nothing of any kind here\n");
    // a named file's message is headed by its name: one line more than standard error's
    return {
        {"file of no kind", {plain}, incorrectType, 3},
        {"no such file", {s.directory + "/gone.log"},
         "Can't find cartesian coordinates.\nzarvex: " + s.directory + "/gone.log: No such file or directory\n", 3},
        {"a folder", {s.directory}, "Can't find cartesian coordinates.\nzarvex: " + s.directory + ": Is a directory\n", 3},
        {"no file at all", {}, std::string("Usage: ") + ZARVEX_BINARY + " <inputfile> \n", 1},
    };
}

TEST(DesktopDialog, ShowsEveryLineOfTheRefusalUntilOk) {
    Session probe;
    REQUIRE_XVFB(probe);
    for (const Refusal& r : refusals(probe)) {
        SCOPED_TRACE(r.name);
        Session s;
        REQUIRE_XVFB(s);
        ViewerRun run;
        std::vector<std::string> args = {"--from-desktop"};
        args.insert(args.end(), r.arguments.begin(), r.arguments.end());
        start(run, s, args);
        s.window = shownWindow(s.display, "Zarvex", 15);
        ASSERT_NE(0u, s.window) << s.output();
        EXPECT_EQ(-1, run.waitForExit(0.3)) << "the dialog waits for its OK";
        Picture p = dialogPicture(s);
        ASSERT_GT(p.width, 0);
        EXPECT_LT(p.width, 800);  // the widest line: the list of the ten supported types
        EXPECT_LT(p.height, 300);
        // each line a band of text, and the button one more at the foot
        EXPECT_EQ(r.lines + 1, textBands(p, p.height));
        EXPECT_EQ(banner + r.message, s.output());

        ASSERT_TRUE(pointAtOk(s));
        ASSERT_TRUE(s.xdotool({"click", "1"}));
        EXPECT_EQ(1, run.waitForExit(5));
        EXPECT_EQ(banner + r.message, s.output());
    }
}

// The longest line fits the window.
TEST(DesktopDialog, IsAsWideAsItsLongestLine) {
    Session s;
    REQUIRE_XVFB(s);
    std::string plain = writeFile(s.directory + "/notes.log", "nothing\n");
    ViewerRun run;
    start(run, s, {"--from-desktop", plain});
    s.window = shownWindow(s.display, "Zarvex", 15);
    ASSERT_NE(0u, s.window) << s.output();
    Picture p = dialogPicture(s);
    // ZARVEX_DIALOG_PICTURE=path.png keeps the picture, to look at
    if (const char* keep = std::getenv("ZARVEX_DIALOG_PICTURE")) {
        EXPECT_TRUE(writePng(p, keep));
    }
    // the second line's ink ends inside the window, clear of its right edge
    int rightmost = 0;
    for (int y = 0; y < p.height / 2; ++y)
        for (int x = 0; x < p.width; ++x)
            if (isInk(p.at(x, y)) && x > rightmost) rightmost = x;
    EXPECT_GT(rightmost, 200);
    EXPECT_LT(rightmost, p.width - 8);
}

// Return, Esc, the window manager's close and a press that leaves OK before its release.
TEST(DesktopDialog, KeysAndClosingEndItWithTheRefusalsStatus) {
    const char* const ways[] = {"Return", "Escape", "close"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        Session s;
        REQUIRE_XVFB(s);
        std::string plain = writeFile(s.directory + "/notes.log", "nothing\n");
        ViewerRun run;
        start(run, s, {"--from-desktop", plain});
        s.window = shownWindow(s.display, "Zarvex", 15);
        ASSERT_NE(0u, s.window) << s.output();
        dialogPicture(s);
        if (std::strcmp(way, "close") == 0) {
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = s.window;
            close.xclient.message_type = XInternAtom(s.display, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = long(XInternAtom(s.display, "WM_DELETE_WINDOW", False));
            close.xclient.data.l[1] = CurrentTime;
            ASSERT_TRUE(XSendEvent(s.display, s.window, False, NoEventMask, &close));
            XFlush(s.display);
        } else {
            ASSERT_TRUE(pointAt(s, 10, 10));
            ASSERT_TRUE(s.xdotool({"key", way}));
        }
        EXPECT_EQ(1, run.waitForExit(5));
        EXPECT_EQ(banner + incorrectType, s.output());
    }
}

TEST(DesktopDialog, PressOnOkReleasedElsewhereKeepsIt) {
    Session s;
    REQUIRE_XVFB(s);
    std::string plain = writeFile(s.directory + "/notes.log", "nothing\n");
    ViewerRun run;
    start(run, s, {"--from-desktop", plain});
    s.window = shownWindow(s.display, "Zarvex", 15);
    ASSERT_NE(0u, s.window) << s.output();
    dialogPicture(s);
    ASSERT_TRUE(pointAtOk(s));
    ASSERT_TRUE(s.xdotool({"mousedown", "1"}));
    ASSERT_TRUE(pointAt(s, 10, 10));
    ASSERT_TRUE(s.xdotool({"mouseup", "1"}));
    EXPECT_EQ(-1, run.waitForExit(0.5));
    // a release on OK after a press elsewhere is no choice either
    ASSERT_TRUE(s.xdotool({"mousedown", "1"}));
    ASSERT_TRUE(pointAtOk(s));
    ASSERT_TRUE(s.xdotool({"mouseup", "1"}));
    EXPECT_EQ(-1, run.waitForExit(0.5));
    ASSERT_TRUE(s.xdotool({"click", "1"}));
    EXPECT_EQ(1, run.waitForExit(5));
}

// The message is headed by the file's name: a long one widens the window past
// every line of the refusal, and its first band of text is as wide.
TEST(DesktopDialog, NamesTheFile) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string name = std::string(95, 'n') + ".log";  // the window stays within the 1024-pixel screen
    std::string plain = writeFile(s.directory + "/" + name, "nothing\n");
    ViewerRun run;
    start(run, s, {"--from-desktop", plain});
    s.window = shownWindow(s.display, "Zarvex", 15);
    ASSERT_NE(0u, s.window) << s.output();
    Picture p = dialogPicture(s);
    EXPECT_GT(p.width, 800) << "wider than the list of the supported types";
    // the first band's ink reaches far to the right: the name, not "Incorrect file type."
    int firstInk = -1;
    for (int y = 0; y < p.height && firstInk < 0; ++y)
        for (int x = 0; x < p.width && firstInk < 0; ++x)
            if (isInk(p.at(x, y))) firstInk = y;
    ASSERT_GE(firstInk, 0);
    int rightmost = 0;
    for (int y = firstInk; y < firstInk + 12; ++y)
        for (int x = 0; x < p.width; ++x)
            if (isInk(p.at(x, y)) && x > rightmost) rightmost = x;
    EXPECT_GT(rightmost, p.width - 40);
    EXPECT_EQ(banner + incorrectType, s.output()) << "standard error is as without the option";
    ASSERT_TRUE(pointAtOk(s));
    ASSERT_TRUE(s.xdotool({"click", "1"}));
    EXPECT_EQ(1, run.waitForExit(5));
}

// Started from the desktop, whose working folder is anyone's, a picture goes
// beside the file it shows, and its whole path is said.
TEST(DesktopDialog, APictureOfADesktopStartGoesBesideTheFile) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string runs = s.directory + "/runs";
    ASSERT_EQ(0, mkdir(runs.c_str(), 0700));
    const std::string input = runs + "/benzene.log";
    ASSERT_EQ(0, symlink((std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log").c_str(), input.c_str()));
    ViewerRun run;
    start(run, s, {"--from-desktop", input});
    s.window = shownWindow(s.display, "Zarvex 0.2.3 beta", 15);
    ASSERT_NE(0u, s.window) << s.output();
    firstFrame(s, [](const Picture& p) { return litPixels(p) > 1000; });
    ASSERT_TRUE(pointAt(s, 300, 300));
    ASSERT_TRUE(s.xdotool({"key", "p"}));
    const std::string saved = runs + "/benzene-geometry-3.png";
    const Clock::time_point begin = Clock::now();
    while (s.output().find(saved + "\n") == std::string::npos &&
           std::chrono::duration<double>(Clock::now() - begin).count() < 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(std::string::npos, s.output().find(saved + "\n")) << s.output();
    Picture picture;
    EXPECT_TRUE(readPng(saved, &picture));
    EXPECT_EQ(1200, picture.width);
    ASSERT_TRUE(s.xdotool({"key", "Escape"}));
    EXPECT_EQ(0, run.waitForExit(5));
}

// Scripts and tests that set DISPLAY meet no dialog: without the option a refusal ends the run at once.
TEST(DesktopDialog, NoWindowWithoutTheOption) {
    Session s;
    REQUIRE_XVFB(s);
    std::string plain = writeFile(s.directory + "/notes.log", "nothing\n");
    ViewerRun run;
    start(run, s, {plain});
    EXPECT_EQ(1, run.waitForExit(10));
    EXPECT_EQ(0u, shownWindow(s.display, "Zarvex", 0));
    EXPECT_EQ(banner + incorrectType, s.output());
}

// A file it reads opens the viewer as it would without the option.
TEST(DesktopDialog, AReadFileOpensTheViewer) {
    Session s;
    REQUIRE_XVFB(s);
    ViewerRun run;
    start(run, s, {"--from-desktop", std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log"});
    s.window = shownWindow(s.display, "Zarvex 0.2.3 beta", 15);
    ASSERT_NE(0u, s.window) << s.output();
    EXPECT_GT(litPixels(firstFrame(s, [](const Picture& p) { return litPixels(p) > 1000; })), 1000);
    EXPECT_EQ(0u, shownWindow(s.display, "Zarvex", 0));
    ASSERT_TRUE(pointAt(s, 300, 300));
    ASSERT_TRUE(s.xdotool({"key", "Escape"}));
    EXPECT_EQ(0, run.waitForExit(5));
    EXPECT_EQ(banner, s.output());
}

}  // namespace
