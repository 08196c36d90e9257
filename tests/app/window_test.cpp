// The window set-up: the order of the GLUT calls, the title, the wiring, the file's name.
#include "app/window.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/routing.h"
#include "render/frame.h"
#include "support/recorder.h"
#include "view/handlers.h"
#include "view/menubar.h"

// Kept by the GLUT double.
extern std::string createdWindowTitle;
extern std::vector<std::string> glutInitArguments;
extern void (*reshapeCallback)(int, int);
extern void (*displayCallback)();
extern void (*specialCallback)(int, int, int);
extern void (*keyboardCallback)(unsigned char, int, int);
extern void (*visibilityCallback)(int);
extern void (*mouseCallback)(int, int, int, int);
extern void (*motionCallback)(int, int);
extern void (*passiveMotionCallback)(int, int);

namespace {

void openWindow() {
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
        "glutVisibilityFunc", "glutMouseFunc", "glutMotionFunc", "glutPassiveMotionFunc", "glutMainLoop"};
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

// Keys, buttons and motion pass the menu bar and the accelerators on their way.
TEST(OpenViewerWindow, WiresEachEventToItsHandler) {
    openWindow();
    EXPECT_EQ(&reshapeWindow, reshapeCallback);
    EXPECT_EQ(&displayFrame, displayCallback);
    EXPECT_EQ(&onWindowKey, keyboardCallback);
    EXPECT_EQ(&onWindowSpecialKey, specialCallback);
    EXPECT_EQ(&onVisibility, visibilityCallback);
    EXPECT_EQ(&onWindowButton, mouseCallback);
    EXPECT_EQ(&onWindowDrag, motionCallback);
    EXPECT_EQ(&onPointerMove, passiveMotionCallback);
}

TEST(OpenViewerWindow, MenuBarNamesTheFileByItsLastComponent) {
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"input.log", "input.log"},
        {"/home/chem/runs/opt.log", "opt.log"},
        {"/dev/stdin", "stdin"},
        {"dir/caf\xc3\xa9.log", "caf\xe9.log"},            // UTF-8 Latin-1 letter as the font has it
        {"tab\there", "tab?here"},                         // a control character
        {"\xe6\xb0\xb4.log", "?.log"},                     // a letter the font lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string path = c.path;
        char program[] = "zarvex";
        char* argv[] = {program, &path[0], nullptr};
        clearRecordedCalls();
        openViewerWindow(2, argv);
        EXPECT_STREQ(c.shown, menuBarFileName());
    }
}

}  // namespace
