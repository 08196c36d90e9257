// The real viewer under Xvfb: window, exits, the menu bar, turning, zooming, icon.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// Drives the built viewer from outside and judges it by its pixels, its window properties, its
// console output and its exit status. Most tests take the same path: a Session starts the program
// on a file, a settled picture is kept as reference, input is sent, and the next picture is
// compared with the reference. Within a test the order matters, since each picture is the
// reference for a later step and the viewer keeps its view from one step to the next. Tests share
// only the constants and helpers here; each makes its own Session, and the ones whose cases end
// the program or rewrite its file make one for each case.
const std::string benzene = std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log";

// An asymmetric molecule, so that every turn shows.
const std::vector<std::string> crooked = {
    "8 0.0 0.0 0.0", "1 0.96 0.0 0.0", "6 -0.3 1.4 0.2", "1 -1.2 1.6 0.9", "7 0.4 -1.3 -0.5",
};

#define START_OR_FAIL(session, path) \
    REQUIRE_XVFB(session);           \
    ASSERT_TRUE((session).start(path)) << (session).output()

TEST(ViewerWindow, OpensWithItsTitleSizeAndPlace) {
    Session s;
    START_OR_FAIL(s, benzene);
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(s.display, s.window, &name));
    EXPECT_STREQ("Zarvex 0.2.3 beta", name);
    XFree(name);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(s.display, s.window, &a));
    EXPECT_EQ(600, a.width);
    EXPECT_EQ(600, a.height);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(s.display, s.window, DefaultRootWindow(s.display), 0, 0, &x, &y, &child);
    EXPECT_EQ(100, x);
    EXPECT_EQ(50, y);
    EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output());
}

// The window library sees no file name among its options.
TEST(ViewerWindow, FilesNamedLikeWindowLibraryOptionsOpen) {
    for (const char* name : {"-display", "-geometry"}) {
        SCOPED_TRACE(name);
        Session s;
        REQUIRE_XVFB(s);
        writeFile(s.directory + "/" + name, gaussianText(crooked));
        ASSERT_TRUE(s.start(name, s.directory)) << s.output();
        EXPECT_EQ(-1, s.waitForExit(0.5));
        EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output());
    }
}

// Each way to the menu's Exit, by clicks or by keys, and the Exit keys.
using Steps = std::vector<std::vector<std::string>>;  // xdotool commands, each a list of arguments

// Runs the steps in order and stops at the first that fails. A step must not be empty, as its
// first word is read unchecked, and an "at" step needs two whole numbers after it. Any other step
// goes to pressKeys as one list, so {"alt+f", "e"} is two keys in one call.
bool perform(Session& s, const Steps& steps) {
    for (const std::vector<std::string>& step : steps) {
        if (step[0] == "at") {  // "at", x, y: a left click there in the window
            if (!s.clickAt(std::stoi(step[1]), std::stoi(step[2]))) return false;
        } else if (!s.pressKeys(step)) {
            return false;
        }
    }
    return true;
}

// Writes a click as a step, so that clicks and keys fit in one list: at(300, 40) gives {"at",
// "300", "40"}, which perform turns back into numbers.
std::vector<std::string> at(int x, int y) { return {"at", std::to_string(x), std::to_string(y)}; }

TEST(ViewerWindow, EscF3CtrlQAndTheMenusExitEndWithStatusZero) {
    using namespace menuPlace;
    struct Case {
        const char* name;
        Steps steps;
    };
    const Case cases[] = {
        {"Esc", {{"Escape"}}},
        {"F3", {{"F3"}}},
        {"Ctrl+Q", {{"ctrl+q"}}},
        {"File, Exit by clicks", {at(fileX, titleY), at(fileItemX, exitY)}},
        {"Alt+F, then E", {{"alt+f", "e"}}},
        {"F10, Up and Enter", {{"F10", "Up", "Return"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        START_OR_FAIL(s, benzene);
        ASSERT_TRUE(perform(s, c.steps));
        EXPECT_EQ(0, s.waitForExit(5));
        EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output());
    }
}

TEST(ViewerWindow, ClosingThroughTheWindowManagerEndsWithStatusZero) {
    Session s;
    START_OR_FAIL(s, benzene);
    // what a window manager sends when the user closes the window
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = s.window;
    close.xclient.message_type = XInternAtom(s.display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(s.display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    ASSERT_TRUE(XSendEvent(s.display, s.window, False, NoEventMask, &close));
    XFlush(s.display);
    EXPECT_EQ(0, s.waitForExit(5));
}

// Light grey with dark text, legible over the molecule: the bar always, the
// menu once opened, with the item under the pointer highlighted.
struct Shades {
    // Counts of pixels. The three shades exclude one another, and a pixel may fit none of them, so
    // all can be more than their sum.
    int grey = 0, dark = 0, blue = 0, all = 0;
};
// Counts over x0 to x1 - 1 and y0 to y1 - 1. The rectangle is not clipped here, so callers keep it
// within the picture.
Shades shadesIn(const Picture& p, int x0, int y0, int x1, int y1) {
    Shades s;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t v = p.at(x, y);
            ++s.all;
            // Each test adds 0 or 1. Grey needs three equal channels: 200, 200, 200 counts, 200,
            // 200, 201 does not.
            s.grey += red(v) > 190 && red(v) == green(v) && green(v) == blue(v);
            s.dark += red(v) < 70 && green(v) < 70 && blue(v) < 70;
            // Green is left free, so 40, 110, 200 counts as blue.
            s.blue += blue(v) > 150 && red(v) < 90;
        }
    return s;
}

TEST(ViewerWindow, MenuBarAndItsMenusLookLikeADesktopMenu) {
    using namespace menuPlace;
    Session s;
    START_OR_FAIL(s, benzene);
    const Picture closed = s.settledPicture();
    const Shades bar = shadesIn(closed, 0, 0, closed.width, barHeight - 1);
    EXPECT_GT(bar.grey, bar.all * 3 / 4) << "a light grey band across the top";
    EXPECT_GT(bar.dark, 40) << "File, View and the file's name in dark text";
    const Shades name = shadesIn(closed, 450, 0, closed.width, barHeight - 1);
    EXPECT_GT(name.dark, 40) << "benzene.gaussian.log at the right end";
    // Below the caption's first line, which holds the shown geometry's energy.
    EXPECT_EQ(0, shadesIn(closed, 0, barHeight + 24, 120, 80).grey) << "no menu is open";

    ASSERT_TRUE(s.clickAt(fileX, titleY));
    ASSERT_TRUE(s.moveTo(fileItemX, exitY));
    const Picture open = s.changedPicture(closed);
    const Shades reload = shadesIn(open, 2, 24, 90, 42);
    EXPECT_GT(reload.grey, reload.all / 2) << "Reload on light grey";
    EXPECT_GT(reload.dark, 20) << "Reload and F5 in dark text";
    const Shades exit = shadesIn(open, 2, 92, 90, 110);
    EXPECT_GT(exit.blue, exit.all / 2) << "Exit, under the pointer, highlighted";
    EXPECT_EQ(-1, s.waitForExit(0));

    // Esc closes the menu and nothing else; the picture is as before
    ASSERT_TRUE(s.xdotool({"key", "Escape"}));
    EXPECT_EQ(0.0, differingShare(closed, s.changedPicture(open), 0));
    EXPECT_EQ(-1, s.waitForExit(1)) << "Esc with the menu open does not end the program";
}

TEST(ViewerWindow, ClickAwayFromTheMenuClosesItWithoutChoosing) {
    using namespace menuPlace;
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
    const Picture first = s.settledPicture();
    ASSERT_TRUE(s.clickAt(fileX, titleY));
    const Picture open = s.changedPicture(first);
    EXPECT_GT(differingShare(first, open), 0.001);
    // a press and drag away from it only closes it: nothing turns, nothing is chosen
    ASSERT_TRUE(s.moveTo(300, 300));
    ASSERT_TRUE(s.xdotool({"mousedown", "1", "mousemove_relative", "20", "10", "mousemove_relative", "20", "10",
                           "mouseup", "1"}));
    EXPECT_EQ(0.0, differingShare(first, s.changedPicture(open), 0));
    EXPECT_EQ(-1, s.waitForExit(1)) << "Exit was not chosen";
    // a press on Reload and a release on Exit choose nothing
    ASSERT_TRUE(s.clickAt(fileX, titleY));
    ASSERT_TRUE(s.moveTo(fileItemX, reloadY));
    ASSERT_TRUE(s.xdotool({"mousedown", "1"}));
    ASSERT_TRUE(s.moveTo(fileItemX, exitY));
    ASSERT_TRUE(s.xdotool({"mouseup", "1"}));
    EXPECT_EQ(-1, s.waitForExit(1));
}

TEST(ViewerWindow, F1AndOtherKeysLeaveThePictureAlone) {
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
    const Picture first = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"F1", "Q", "W", "Z", "space", "a"}));
    EXPECT_EQ(0.0, differingShare(first, s.settledPicture(), 0));
    EXPECT_EQ(-1, s.waitForExit(0));
}

TEST(ViewerWindow, ReloadShowsTheFileAsItIsNow) {
    using namespace menuPlace;
    struct Case {
        const char* name;
        Steps steps;
    };
    const Case cases[] = {
        {"File, Reload by clicks", {at(fileX, titleY), at(fileItemX, reloadY)}},
        {"Alt+F, then R", {{"alt+f", "r"}}},
        {"F10, Down, Up and Enter", {{"F10", "Down", "Up", "Return"}}},
        {"F5", {{"F5"}}},
        {"Ctrl+R", {{"ctrl+r"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        REQUIRE_XVFB(s);
        const std::string path = writeFile(s.directory + "/run.log", gaussianText(crooked));
        ASSERT_TRUE(s.start(path)) << s.output();
        const Picture first = s.settledPicture();

        // unchanged: the same picture, the menu closed again
        ASSERT_TRUE(perform(s, c.steps));
        EXPECT_LT(differingShare(first, s.settledPicture()), 0.001);

        // a later step, with the molecule stretched
        std::vector<std::string> stretched = {"8 0 0 0", "1 1.5 0 0", "6 -1.5 0 0", "1 0 1.5 0"};
        writeFile(path, gaussianText(crooked) + gaussianText(stretched));
        ASSERT_TRUE(perform(s, c.steps));
        const Picture reloaded = s.changedPicture(first);
        EXPECT_GT(differingShare(first, reloaded), 0.01);
        EXPECT_EQ(-1, s.waitForExit(0)) << "Reload keeps the window";
        EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output()) << "Reload prints nothing";
    }
}

TEST(ViewerWindow, ATurnAndItsInverseGiveBackThePicture) {
    struct Case {
        const char* name;
        std::vector<std::string> there, back;
    };
    const Case cases[] = {
        {"left and right", {"Left", "Left", "Left", "Left", "Left"}, {"Right", "Right", "Right", "Right", "Right"}},
        {"up and down", {"Up", "Up", "Up", "Up", "Up"}, {"Down", "Down", "Down", "Down", "Down"}},
        {"z and x", {"z", "z", "z", "z", "z"}, {"x", "x", "x", "x", "x"}},
    };
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
    const Picture first = s.settledPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s.pressKeys(c.there));
        const Picture turned = s.changedPicture(first);
        EXPECT_GT(differingShare(first, turned), 0.002);
        ASSERT_TRUE(s.pressKeys(c.back));
        EXPECT_LT(differingShare(first, s.changedPicture(turned)), 0.0005);
    }
}

TEST(ViewerWindow, RightButtonDragTurnsAndTheReverseDragTurnsBack) {
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
    const Picture first = s.settledPicture();
    // the first motion after the press only takes the position
    ASSERT_TRUE(s.xdotool({"mousemove", "300", "300", "mousedown", "3", "mousemove", "301", "301",
                           "mousemove", "331", "321", "mouseup", "3"}));
    const Picture turned = s.changedPicture(first);
    EXPECT_GT(differingShare(first, turned), 0.002);
    // back again, y turn first then x: the inverse is x first, so undo in two drags
    ASSERT_TRUE(s.xdotool({"mousedown", "3", "mousemove", "331", "322", "mousemove", "331", "302",
                           "mouseup", "3"}));
    Picture half = s.changedPicture(turned);
    ASSERT_TRUE(s.xdotool({"mousedown", "3", "mousemove", "330", "302", "mousemove", "300", "302",
                           "mouseup", "3"}));
    EXPECT_LT(differingShare(first, s.changedPicture(half)), 0.0005);

    // a left click during a right-button drag changes nothing: the drag
    // still ends with the right button's release, and a right drag back
    // from where it ended gives the picture before it
    const Picture before = s.settledPicture();
    ASSERT_TRUE(s.xdotool({"mousemove", "300", "300", "mousedown", "3", "mousemove", "301", "300",
                           "click", "1", "mousemove", "311", "300", "mouseup", "3"}));
    const Picture afterClick = s.changedPicture(before);
    ASSERT_TRUE(s.xdotool({"mousemove", "300", "300", "mousedown", "3", "mousemove", "301", "300",
                           "mousemove", "291", "300", "mouseup", "3"}));
    EXPECT_LT(differingShare(before, s.changedPicture(afterClick)), 0.0005);
}

// The lit pixels' box below the menu bar, pixels.
struct LitBox {
    int left, right, top, bottom;
};
LitBox litBox(const Picture& p) {
    LitBox box = {p.width, -1, p.height, -1};
    for (int y = menuPlace::barHeight; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) != 0) {
                if (x < box.left) box.left = x;
                if (x > box.right) box.right = x;
                if (y < box.top) box.top = y;
                if (y > box.bottom) box.bottom = y;
            }
    return box;
}

// The middle button, and a left drag begun with Shift, move the molecule with
// the pointer and turn nothing; the reverse drag brings it back exactly.
TEST(ViewerWindow, MiddleAndShiftLeftDragsMoveTheMolecule) {
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
    const Picture first = s.settledPicture();
    const LitBox start = litBox(first);
    struct Case {
        const char* name;
        std::vector<std::string> press, release;
    };
    const Case cases[] = {
        {"middle", {"mousedown", "2"}, {"mouseup", "2"}},
        {"Shift and left", {"keydown", "shift", "mousedown", "1", "keyup", "shift"}, {"mouseup", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // the first motion takes the position; then 40 right and 20 down
        std::vector<std::string> there = {"mousemove", "300", "300"};
        there.insert(there.end(), c.press.begin(), c.press.end());
        for (const char* step : {"mousemove", "301", "301", "mousemove", "341", "321"}) there.push_back(step);
        there.insert(there.end(), c.release.begin(), c.release.end());
        ASSERT_TRUE(s.xdotool(there));
        const Picture moved = s.changedPicture(first);
        const LitBox box = litBox(moved);
        // a point at the centre's depth moves by the pointer's pixels (the
        // unit tests hold that exactly); nearer and farther ones, and the
        // outlines of spheres seen more obliquely, by a few pixels more or less
        EXPECT_NEAR(start.left + 40, box.left, 8);
        EXPECT_NEAR(start.right + 40, box.right, 8);
        EXPECT_NEAR(start.top + 20, box.top, 8);
        EXPECT_NEAR(start.bottom + 20, box.bottom, 8);
        EXPECT_NEAR(start.right - start.left, box.right - box.left, 10) << "not turned";
        std::vector<std::string> back = {"mousemove", "341", "321"};
        back.insert(back.end(), c.press.begin(), c.press.end());
        for (const char* step : {"mousemove", "340", "320", "mousemove", "300", "300"}) back.push_back(step);
        back.insert(back.end(), c.release.begin(), c.release.end());
        ASSERT_TRUE(s.xdotool(back));
        EXPECT_EQ(0.0, differingShare(first, s.changedPicture(moved), 0));
    }
}

// The lit pixels' extent across the window below the caption's first line, pixels.
int litWidth(const Picture& p) {
    int left = p.width, right = -1;
    for (int y = menuPlace::barHeight + 24; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) != 0) {
                if (x < left) left = x;
                if (x > right) right = x;
            }
    return right - left;
}

TEST(ViewerWindow, QBringsTheCameraNearerAndWTakesItBack) {
    Session s;
    START_OR_FAIL(s, benzene);
    const Picture first = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"q", "q"}));
    const Picture nearer = s.changedPicture(first);
    EXPECT_GT(litWidth(nearer), litWidth(first) * 1.25);
    ASSERT_TRUE(s.pressKeys({"w", "w", "w"}));
    const Picture farther = s.changedPicture(nearer);
    EXPECT_LT(litWidth(farther), litWidth(first));
    ASSERT_TRUE(s.pressKeys({"q"}));
    EXPECT_LT(differingShare(first, s.changedPicture(farther)), 0.0005);
}

// The chemist's gesture: a left drag turns the molecule exactly as the same
// right drag does, and the program keeps running; r gives back the start.
TEST(ViewerWindow, LeftDragTurnsAsTheRightDragAndRResets) {
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
    const Picture first = s.settledPicture();
    auto gesture = [&s](const char* button) {
        std::vector<std::string> args = {"mousedown", button};
        for (int i = 0; i < 14; ++i) {
            args.push_back("mousemove_relative");
            args.push_back("5");
            args.push_back("3");
        }
        args.push_back("mouseup");
        args.push_back(button);
        return s.moveTo(300, 300) && s.xdotool(args);
    };
    ASSERT_TRUE(gesture("1"));
    const Picture byLeft = s.changedPicture(first);
    EXPECT_GT(differingShare(first, byLeft), 0.002);
    EXPECT_EQ(-1, s.waitForExit(1)) << "the program keeps running";

    ASSERT_TRUE(s.pressKeys({"r"}));
    EXPECT_EQ(0.0, differingShare(first, s.changedPicture(byLeft), 0)) << "r gives back the start view";

    ASSERT_TRUE(gesture("3"));
    EXPECT_EQ(0.0, differingShare(byLeft, s.changedPicture(first), 0)) << "the right drag turns alike";

    // a left click without motion turns nothing
    const Picture before = s.settledPicture();
    ASSERT_TRUE(s.clickAt(200, 400));
    EXPECT_EQ(0.0, differingShare(before, s.settledPicture(), 0));
    EXPECT_EQ(-1, s.waitForExit(0));
}

// The View menu's items send their keys: the geometry steps and the labels.
TEST(ViewerWindow, ViewMenuItemsActAsTheirKeys) {
    using namespace menuPlace;
    Session s;
    START_OR_FAIL(s, benzene);  // three geometries; the last is shown
    const Picture last = s.settledPicture();
    ASSERT_TRUE(s.clickAt(viewX, titleY));
    ASSERT_TRUE(s.clickAt(viewItemX, firstGeometryY));
    const Picture first = s.changedPicture(last);
    EXPECT_GT(differingShare(last, first), 0.0005) << "the first geometry, with its caption";
    ASSERT_TRUE(s.pressKeys({"Home"}));
    EXPECT_EQ(0.0, differingShare(first, s.settledPicture(), 0)) << "as Home shows it";
    ASSERT_TRUE(s.pressKeys({"alt+v", "b"}));
    const Picture labelled = s.changedPicture(first);
    EXPECT_GT(differingShare(first, labelled), 0.0005) << "labels, as l gives them";
    ASSERT_TRUE(s.pressKeys({"l", "l"}));
    EXPECT_EQ(0.0, differingShare(first, s.changedPicture(labelled), 0)) << "and l twice more takes them off";
    EXPECT_EQ(-1, s.waitForExit(0));
}

// The wheel away from the user brings the camera nearer, towards takes it back.
TEST(ViewerWindow, TheWheelZoomsAsQAndW) {
    Session s;
    START_OR_FAIL(s, benzene);
    const Picture first = s.settledPicture();
    ASSERT_TRUE(s.moveTo(300, 300));
    ASSERT_TRUE(s.xdotool({"click", "4", "click", "4"}));  // X's button 4: the wheel away from the user
    const Picture nearer = s.changedPicture(first);
    EXPECT_GT(litWidth(nearer), litWidth(first) * 1.25);
    ASSERT_TRUE(s.pressKeys({"w", "w"}));
    const Picture back = s.changedPicture(nearer);
    EXPECT_EQ(0.0, differingShare(first, back, 0));
    ASSERT_TRUE(s.moveTo(300, 300));
    ASSERT_TRUE(s.xdotool({"click", "5"}));
    const Picture farther = s.changedPicture(back);
    EXPECT_LT(litWidth(farther), litWidth(first));
    ASSERT_TRUE(s.pressKeys({"q"}));
    EXPECT_EQ(0.0, differingShare(first, s.changedPicture(farther), 0));
}

// The console's answers, with a display at hand: no window opens for them.
TEST(ViewerWindow, HelpVersionAndAMissingFileAnswerOnTheConsole) {
    Session s;
    REQUIRE_XVFB(s);
    const Session::Run help = s.run({ZARVEX_BINARY, "--help"});
    EXPECT_EQ(0, help.status);
    EXPECT_EQ(0u, help.out.find(std::string("Usage: ") + ZARVEX_BINARY + " <inputfile> \n"));
    EXPECT_NE(std::string::npos, help.out.find("Ctrl+Q"));
    EXPECT_EQ("", help.err);
    const Session::Run version = s.run({ZARVEX_BINARY, "--version"});
    EXPECT_EQ(0, version.status);
    EXPECT_EQ("Zarvex 0.2.3 beta\n", version.out);
    const std::string missing = s.directory + "/opt.log";
    const Session::Run gone = s.run({ZARVEX_BINARY, missing});
    EXPECT_EQ(1, gone.status);
    EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", gone.out);
    EXPECT_EQ("Can't find cartesian coordinates.\nzarvex: " + missing + ": No such file or directory\n", gone.err);
}

TEST(ViewerWindow, IconPropertyHoldsTheFourSizes) {
    Session s;
    START_OR_FAIL(s, benzene);
    Atom icon = XInternAtom(s.display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(Success, XGetWindowProperty(s.display, s.window, icon, 0, 1 << 20, False, XA_CARDINAL, &type,
                                          &format, &count, &after, &data));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(XA_CARDINAL, type);
    EXPECT_EQ(32, format);
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    std::vector<int> sizes;
    unsigned long at = 0;
    while (at + 2 <= count) {
        const unsigned long w = values[at], h = values[at + 1];
        EXPECT_EQ(w, h);
        sizes.push_back(int(w));
        at += 2 + w * h;
    }
    EXPECT_EQ(count, at);
    EXPECT_EQ((std::vector<int>{32, 20, 16, 40}), sizes);
    XFree(data);
}

}  // namespace
