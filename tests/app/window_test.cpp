// The window set-up: the order of the GLUT calls, the title, the wiring, the menu, the icon.
#include "app/window.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/platform.h"
#include "render/frame.h"
#include "support/recorder.h"
#include "view/handlers.h"
#include "view/orientation.h"

// Kept by the GLUT double.
extern std::string createdWindowTitle;
extern std::vector<std::string> glutInitArguments;
extern std::vector<std::string> menuEntryLabels;
extern void (*menuCallbacks[8])(int);
extern void (*reshapeCallback)(int, int);
extern void (*displayCallback)();
extern void (*specialCallback)(int, int, int);
extern void (*keyboardCallback)(unsigned char, int, int);
extern void (*visibilityCallback)(int);
extern void (*mouseCallback)(int, int, int, int);
extern void (*motionCallback)(int, int);
extern int glutModifierState;

namespace {

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void openWindow() {
    menuEntryLabels.clear();
    clearRecordedCalls();
    char program[] = "zarvex";
    char path[] = "input.log";
    char* argv[] = {program, path, nullptr};
    EXPECT_EQ(0, openViewerWindow(2, argv));
}

// The recorded GLUT calls, and where the first GL call of the scene set-up fell.
std::vector<std::string> glutCallNames(size_t* firstGlIndex) {
    std::vector<std::string> names;
    *firstGlIndex = 0;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name.rfind("glut", 0) == 0) {
            names.push_back(c.name);
        } else if (c.name.rfind("gl", 0) == 0 && c.name.rfind("glX", 0) != 0 && *firstGlIndex == 0) {
            *firstGlIndex = names.size();
        }
    }
    return names;
}

std::vector<double> argsOf(const std::string& name) {
    std::vector<RecordedCall> calls = callsNamed(name);
    return calls.empty() ? std::vector<double>{} : calls[0].args;
}

TEST(OpenViewerWindow, CallsGlutInItsOrderAndReturnsZeroWhenTheLoopReturns) {
    openWindow();
    size_t firstGl = 0;
    const std::vector<std::string> expected = {
        "glutInit", "glutSetOption", "glutInitDisplayMode", "glutInitWindowSize",
        "glutInitWindowPosition", "glutCreateWindow",
        // scene set-up here
        "glutReshapeFunc", "glutDisplayFunc", "glutSpecialFunc", "glutKeyboardFunc",
        "glutVisibilityFunc",
        // the command menu: the File submenu, then the pop-up that holds it
        "glutCreateMenu", "glutAddMenuEntry", "glutAddMenuEntry", "glutCreateMenu", "glutAddSubMenu",
        "glutAttachMenu", "glutMouseFunc", "glutMotionFunc", "glutMainLoop"};
    EXPECT_EQ(expected, glutCallNames(&firstGl));
    EXPECT_EQ(6u, firstGl) << "the scene is set up right after the window is created";

    // The icon goes on the window before the scene is set up.
    auto at = [](const std::string& name) {
        for (size_t i = 0; i < recordedCalls.size(); ++i)
            if (recordedCalls[i].name == name) return i;
        return recordedCalls.size();
    };
    EXPECT_LT(at("glutCreateWindow"), at("glXGetCurrentDisplay"));
    EXPECT_LT(at("glXGetCurrentDisplay"), at("glEnable"));

    EXPECT_EQ(std::vector<double>{1}, argsOf("glutInit"));
    EXPECT_EQ((std::vector<double>{GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS}),
              argsOf("glutSetOption"));
    EXPECT_EQ(std::vector<double>{26}, argsOf("glutInitDisplayMode"));
    EXPECT_EQ(26, GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    EXPECT_EQ((std::vector<double>{600, 600}), argsOf("glutInitWindowSize"));
    EXPECT_EQ((std::vector<double>{100, 50}), argsOf("glutInitWindowPosition"));
    EXPECT_EQ("Zarvex 0.2.3 beta", createdWindowTitle);
}

// The window library sees the program's name and what follows the file, so a
// file named like one of its options is no option, and options after it work.
TEST(OpenViewerWindow, WindowLibraryGetsTheArgumentsAfterTheFileOnly) {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {"file only", {"zarvex", "input.log"}, {"zarvex"}},
        {"file named -display", {"zarvex", "-display"}, {"zarvex"}},
        {"file named -geometry", {"/usr/bin/zarvex", "-geometry"}, {"/usr/bin/zarvex"}},
        {"options after the file", {"zarvex", "run.log", "-display", ":7", "-sync"},
         {"zarvex", "-display", ":7", "-sync"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> strings = c.argv;
        std::vector<char*> argv;
        for (std::string& a : strings) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        glutInitArguments.clear();
        clearRecordedCalls();
        EXPECT_EQ(0, openViewerWindow(int(c.argv.size()), argv.data()));
        EXPECT_EQ(c.handed, glutInitArguments);
        EXPECT_EQ(std::vector<double>{double(c.handed.size())}, argsOf("glutInit"));
    }
}

TEST(OpenViewerWindow, WiresEachEventToItsHandler) {
    openWindow();
    EXPECT_EQ(&reshapeWindow, reshapeCallback);
    EXPECT_EQ(&displayFrame, displayCallback);
    EXPECT_EQ(&onKey, keyboardCallback);
    EXPECT_EQ(&onVisibility, visibilityCallback);
    EXPECT_EQ(&onMouseDrag, motionCallback);
    ASSERT_NE(nullptr, specialCallback);
    ASSERT_NE(nullptr, mouseCallback);
}

// The menu on the left button would take the right button's release from a
// drag, so it is off while the right button is down; the drag rules still hold.
TEST(OpenViewerWindow, LeftButtonOpensNoMenuDuringARightButtonDrag) {
    openWindow();
    ASSERT_NE(nullptr, mouseCallback);
    const double menu = callsNamed("glutCreateMenu").back().args[0];
    dragState = 0;
    clearRecordedCalls();
    mouseCallback(GLUT_RIGHT_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_EQ(1, dragState);
    EXPECT_EQ(std::vector<double>{GLUT_LEFT_BUTTON}, argsOf("glutDetachMenu"));
    mouseCallback(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 10);
    mouseCallback(GLUT_LEFT_BUTTON, GLUT_UP, 10, 10);
    EXPECT_EQ(1, dragState) << "another button changes nothing";
    EXPECT_EQ(0, countCalls("glutAttachMenu"));
    mouseCallback(GLUT_RIGHT_BUTTON, GLUT_UP, 10, 10);
    EXPECT_EQ(0, dragState) << "releasing the right button ends the drag";
    EXPECT_EQ(std::vector<double>{menu}, argsOf("glutSetMenu"));
    EXPECT_EQ(std::vector<double>{GLUT_LEFT_BUTTON}, argsOf("glutAttachMenu"));
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
}

TEST(OpenViewerWindow, SpecialKeysReachTheirHandlerAfterTheAccelerators) {
    openWindow();
    ASSERT_NE(nullptr, specialCallback);
    struct Case {
        const char* name;
        int key;
        int closes;      // glutLeaveMainLoop calls
        int redisplays;  // glutPostRedisplay calls
        bool turns;
        int modifiers = 0;  // what glutGetModifiers answers
    };
    const Case cases[] = {
        {"F3 is Exit", GLUT_KEY_F3, 1, 0, false},
        {"F1 does nothing", GLUT_KEY_F1, 0, 0, false},
        {"F2 does nothing", GLUT_KEY_F2, 0, 0, false},
        {"left arrow turns", GLUT_KEY_LEFT, 0, 1, true},
        {"down arrow turns", GLUT_KEY_DOWN, 0, 1, true},
        {"Shift+F3 is no Exit", GLUT_KEY_F3, 0, 0, false, GLUT_ACTIVE_SHIFT},
        {"Ctrl+F3 is no Exit", GLUT_KEY_F3, 0, 0, false, GLUT_ACTIVE_CTRL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memcpy(orientationMatrix, identity, sizeof identity);
        clearRecordedCalls();
        glutModifierState = c.modifiers;
        specialCallback(c.key, 10, 10);
        glutModifierState = 0;
        EXPECT_EQ(c.closes, countCalls("glutLeaveMainLoop"));
        EXPECT_EQ(c.redisplays, countCalls("glutPostRedisplay"));
        EXPECT_EQ(c.turns, std::memcmp(orientationMatrix, identity, sizeof identity) != 0);
    }
    std::memcpy(orientationMatrix, identity, sizeof identity);
}

TEST(OpenViewerWindow, FileMenuOnTheLeftButtonSendsReloadAndExit) {
    openWindow();
    EXPECT_EQ((std::vector<std::string>{"Reload", "Exit", "File"}), menuEntryLabels);
    std::vector<RecordedCall> menus = callsNamed("glutCreateMenu");
    std::vector<RecordedCall> entries = callsNamed("glutAddMenuEntry");
    ASSERT_EQ(2u, menus.size());
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(std::vector<double>{IDM_RELOAD}, entries[0].args);
    EXPECT_EQ(std::vector<double>{IDM_EXIT}, entries[1].args);
    EXPECT_EQ(menus[0].args, argsOf("glutAddSubMenu")) << "File holds the first menu";
    EXPECT_EQ(std::vector<double>{GLUT_LEFT_BUTTON}, argsOf("glutAttachMenu"));

    void (*choose)(int) = menuCallbacks[int(menus[0].args[0]) - 1];
    ASSERT_NE(nullptr, choose);
    clearRecordedCalls();
    choose(IDM_EXIT);
    EXPECT_EQ(1, countCalls("glutLeaveMainLoop"));
    clearRecordedCalls();
    choose(IDM_RELOAD);
    EXPECT_EQ(0, countCalls("glutLeaveMainLoop"));
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
}

TEST(WindowIcon, HoldsTheFourImagesInOrderEachFullySet) {
    static unsigned long values[windowIconValueCount];
    ASSERT_EQ(windowIconValueCount, buildWindowIcon(values, windowIconValueCount));
    int at = 0;
    for (int size : windowIconSizes) {
        SCOPED_TRACE(size);
        EXPECT_EQ(unsigned(size), values[at]);
        EXPECT_EQ(unsigned(size), values[at + 1]);
        int opaque = 0;
        for (int i = 0; i < size * size; ++i) {
            unsigned long argb = values[at + 2 + i];
            EXPECT_TRUE(argb == 0 || argb >> 24 == 0xFF);
            opaque += argb != 0;
        }
        // a picture on a transparent ground: neither empty nor a full square
        EXPECT_GT(opaque, size * size / 5);
        EXPECT_LT(opaque, size * size);
        at += 2 + size * size;
    }
    EXPECT_EQ(0, buildWindowIcon(values, windowIconValueCount - 1)) << "never past the capacity";
}

TEST(WindowIcon, DecodesColoursAndRefusesMalformedImages) {
    const char* const good[] = {"2 2 3 1", ". c None", "r c #FF0000", "b c #0000fF", ".r", "b."};
    unsigned long values[6] = {};
    ASSERT_EQ(6, decodeIconImage(good, values, 6));
    const unsigned long expected[6] = {2, 2, 0, 0xFFFF0000ul, 0xFF0000FFul, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], values[i]) << i;

    struct Case {
        const char* name;
        const char* const* xpm;
    };
    const char* const unknownPixel[] = {"2 1 1 1", ". c None", ".x"};
    const char* const shortRow[] = {"2 1 1 1", ". c None", "."};
    const char* const badColour[] = {"1 1 1 1", ". c red", "."};
    const char* const twoCharsPerPixel[] = {"1 1 1 2", ".. c None", ".."};
    const char* const badHeader[] = {"two by two", ". c None", "."};
    const Case cases[] = {
        {"pixel of no colour", unknownPixel},
        {"row too short", shortRow},
        {"colour by name", badColour},
        {"two characters per pixel", twoCharsPerPixel},
        {"header not numbers", badHeader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned long out[8];
        EXPECT_EQ(0, decodeIconImage(c.xpm, out, 8));
    }
    EXPECT_EQ(0, decodeIconImage(good, values, 5)) << "too small a capacity";
}

}  // namespace
