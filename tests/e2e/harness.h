// The real viewer in a real window: its own Xvfb, the window's pixels and properties, xdotool input.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;   // pixels
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, row by row from the top
    uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};
inline int red(uint32_t p) { return int(p >> 16 & 0xFF); }
inline int green(uint32_t p) { return int(p >> 8 & 0xFF); }
inline int blue(uint32_t p) { return int(p & 0xFF); }

// Fails a test when no Xvfb can be started: the test command installs it,
// so a missing display is a fault, never a skipped test.
#define REQUIRE_XVFB(session) \
    ASSERT_TRUE((session).ready()) << "Xvfb did not start (tools/dev installs it)"

// One Xvfb on a display number of its own, and one viewer on it. Everything it
// starts it ends by process id when it goes.
class Session {
public:
    Session();
    ~Session();
    bool ready() const { return display != nullptr; }  // false: no Xvfb here, skip

    // Starts the viewer on a file, in workingDirectory if one is given; false if
    // its window does not show a picture in time.
    bool start(const std::string& path, const std::string& workingDirectory = "");
    // Waits for the viewer to end: its exit status, or -1 if it still runs.
    int waitForExit(double seconds);

    // The window's content once it has stopped changing.
    Picture settledPicture();
    // The window's content once it differs from before (or the time is up).
    Picture changedPicture(const Picture& before, double seconds = 3.0);

    // xdotool with these arguments on this display; true if it succeeded.
    bool xdotool(const std::vector<std::string>& args);
    // Keys go to the window under the pointer (no window manager).
    bool pressKeys(const std::vector<std::string>& keys);
    // The pointer to x, y of the window; a click there with a button (1 left, 3 right, 4 and 5 the wheel).
    bool moveTo(int x, int y);
    bool clickAt(int x, int y, int button = 1);
    // What the screen shows in a box, once it has stopped changing.
    struct Box { int x, y, width, height; };
    Picture screenArea(const Box& box);

    // The program run to its end on this display with these arguments (the
    // program's path first): its status, and what it printed on each stream.
    struct Run { int status; std::string out, err; };
    Run run(const std::vector<std::string>& args);

    Display* display = nullptr;
    Window window = 0;
    std::string directory;  // fresh, for fixtures and the viewer's output
    std::string output();   // what the viewer printed on standard output and error
    pid_t viewerProcess() const { return viewerPid; }  // -1 before start

private:
    pid_t serverPid = -1;
    pid_t viewerPid = -1;
    int displayNumber = -1;
    int exitStatus = -1;
};

// Where the menu bar puts its parts in the window, in the real font: the
// titles in the band, the File menu's items and View's first item when open.
namespace menuPlace {
constexpr int titleY = 10;
constexpr int fileX = 18;
constexpr int viewX = 58;
constexpr int fileItemX = 30;
constexpr int reloadY = 33;
constexpr int exitY = 101;  // after Save geometry, Copy geometry and a separator
constexpr int viewItemX = 70;
constexpr int resetY = 33;
constexpr int firstGeometryY = 101;  // View's fifth row, after a separator
constexpr int barHeight = 20;  // pixels
}  // namespace menuPlace

std::string writeFile(const std::string& path, const std::string& text);
// A Gaussian Standard orientation block with these rows ("Z x y z" per atom, Å).
std::string gaussianBlock(const std::vector<std::string>& rows);
// A Gaussian output holding one such block.
std::string gaussianText(const std::vector<std::string>& rows);

// Share of pixels that differ by more than tolerance in some channel.
double differingShare(const Picture& a, const Picture& b, int tolerance = 48);
// Pixels that are not black.
int litPixels(const Picture& p);
bool writePng(const Picture& p, const std::string& path);
// The pixels of an 8-bit RGB PNG without interlacing, the kind the viewer writes.
bool readPng(const std::string& path, Picture* p);
