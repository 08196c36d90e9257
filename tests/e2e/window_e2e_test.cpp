// The real viewer under Xvfb: window, exits, File menu, turning, zooming, icon.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

const std::string benzene = std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log";

// An asymmetric molecule, so that every turn shows.
const std::vector<std::string> crooked = {
    "8 0.0 0.0 0.0", "1 0.96 0.0 0.0", "6 -0.3 1.4 0.2", "1 -1.2 1.6 0.9", "7 0.4 -1.3 -0.5",
};

#define START_OR_SKIP(session, path)                                     \
    SKIP_WITHOUT_XVFB(session);                                          \
    ASSERT_TRUE((session).start(path)) << (session).output()

TEST(ViewerWindow, OpensWithItsTitleSizeAndPlace) {
    Session s;
    START_OR_SKIP(s, benzene);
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
        SKIP_WITHOUT_XVFB(s);
        writeFile(s.directory + "/" + name, gaussianText(crooked));
        ASSERT_TRUE(s.start(name, s.directory)) << s.output();
        EXPECT_EQ(-1, s.waitForExit(0.5));
        EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output());
    }
}

TEST(ViewerWindow, EscF3AndTheMenusExitEndWithStatusZero) {
    struct Case {
        const char* name;
        const char* key;  // null: the menu
        bool drag;
    };
    const Case cases[] = {
        {"Esc", "Escape", false},
        {"F3", "F3", false},
        {"menu Exit by clicks", nullptr, false},
        {"menu Exit by press, drag and release", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        START_OR_SKIP(s, benzene);
        if (c.key)
            ASSERT_TRUE(s.pressKeys({c.key}));
        else
            ASSERT_TRUE(s.chooseFromMenu(420, 380, 1, c.drag));
        EXPECT_EQ(0, s.waitForExit(5));
        EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", s.output());
    }
}

TEST(ViewerWindow, ClosingThroughTheWindowManagerEndsWithStatusZero) {
    Session s;
    START_OR_SKIP(s, benzene);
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

TEST(ViewerWindow, FileSubmenuShowsItsEntriesAtOnce) {
    for (bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "button held" : "after a click");
        Session s;
        START_OR_SKIP(s, benzene);
        Session::Box sub{};
        ASSERT_TRUE(s.openFileMenu(350, 300, drag, &sub));
        // freeglut's menu ground is a light grey, its text black: no molecule shows through
        const Picture p = s.screenArea(sub);
        int grey = 0, dark = 0;
        for (uint32_t v : p.rgb) {
            grey += red(v) > 150 && red(v) == green(v) && green(v) == blue(v);
            dark += red(v) < 60 && green(v) < 60 && blue(v) < 60;
        }
        EXPECT_GT(grey, int(p.rgb.size()) / 2);
        EXPECT_GT(dark, 20) << "the entries' text";
        if (drag) {
            ASSERT_TRUE(s.xdotool({"mouseup", "1"}));
        }
    }
}

TEST(ViewerWindow, ClickAwayFromTheMenuClosesItWithoutChoosing) {
    Session s;
    START_OR_SKIP(s, benzene);
    Session::Box sub{};
    ASSERT_TRUE(s.openFileMenu(300, 200, false, &sub));
    int ex = 0, ey = 0;
    ASSERT_TRUE(Session::menuEntryCentre(sub, 1, &ex, &ey));
    // As far from Exit as the window stands from the screen's corner: the
    // point whose window coordinates are Exit's screen coordinates.
    ASSERT_TRUE(s.xdotool({"mousemove", std::to_string(ex + 100), std::to_string(ey + 50), "click", "1"}));
    EXPECT_EQ(-1, s.waitForExit(1)) << "Exit was not chosen";
}

TEST(ViewerWindow, F1AndOtherKeysLeaveThePictureAlone) {
    Session s;
    START_OR_SKIP(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
    const Picture first = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"F1", "Q", "W", "Z", "space", "a"}));
    EXPECT_EQ(0.0, differingShare(first, s.settledPicture(), 0));
    EXPECT_EQ(-1, s.waitForExit(0));
}

TEST(ViewerWindow, MenuReloadShowsTheFileAsItIsNow) {
    for (bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "press, drag and release" : "clicks");
        Session s;
        SKIP_WITHOUT_XVFB(s);
        const std::string path = writeFile(s.directory + "/run.log", gaussianText(crooked));
        ASSERT_TRUE(s.start(path)) << s.output();
        const Picture first = s.settledPicture();

        // unchanged: the same picture
        ASSERT_TRUE(s.chooseFromMenu(150, 600, 0, drag));
        EXPECT_LT(differingShare(first, s.settledPicture()), 0.001);

        // a later step, with the molecule stretched
        std::vector<std::string> stretched = {"8 0 0 0", "1 1.5 0 0", "6 -1.5 0 0", "1 0 1.5 0"};
        writeFile(path, gaussianText(crooked) + gaussianText(stretched));
        ASSERT_TRUE(s.chooseFromMenu(150, 600, 0, drag));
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
    START_OR_SKIP(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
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
    START_OR_SKIP(s, writeFile(s.directory + "/crooked.log", gaussianText(crooked)));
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

    // the left and middle buttons turn nothing
    const Picture before = s.settledPicture();
    ASSERT_TRUE(s.xdotool({"mousemove", "300", "300", "mousedown", "2", "mousemove", "320", "320",
                           "mousemove", "360", "340", "mouseup", "2"}));
    EXPECT_EQ(0.0, differingShare(before, s.settledPicture(), 0));

    // a left click during a right-button drag opens no menu that would keep
    // the right button's release: the drag still ends with it
    ASSERT_TRUE(s.xdotool({"mousemove", "300", "300", "mousedown", "3", "mousemove", "301", "300",
                           "click", "1", "mouseup", "3"}));
    const Picture afterClick = s.settledPicture();
    ASSERT_TRUE(s.xdotool({"mousemove", "300", "300", "mousedown", "2", "mousemove", "320", "320",
                           "mousemove", "360", "340", "mouseup", "2"}));
    EXPECT_EQ(0.0, differingShare(afterClick, s.settledPicture(), 0));
}

// The lit pixels' extent across the window, pixels.
int litWidth(const Picture& p) {
    int left = p.width, right = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) != 0) {
                if (x < left) left = x;
                if (x > right) right = x;
            }
    return right - left;
}

TEST(ViewerWindow, QBringsTheCameraNearerAndWTakesItBack) {
    Session s;
    START_OR_SKIP(s, benzene);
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

TEST(ViewerWindow, IconPropertyHoldsTheFourSizes) {
    Session s;
    START_OR_SKIP(s, benzene);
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
