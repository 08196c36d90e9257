// The one window: creation, scene set-up, event wiring and the main loop.
#include "app/window.h"

#include <GL/freeglut.h>

#include <cstdio>

#include "app/icon.h"
#include "app/platform.h"
#include "app/routing.h"
#include "app/version.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "view/handlers.h"
#include "view/menubar.h"

constexpr int windowTitleSize = 50;  // characters with the terminator

// freeglut takes its own options from what it is given, and the file is none
// of them: a file named -display or -geometry must not read as one. So it
// gets the program's name and the arguments after the file only.
static void dropInputPath(int* argc, char** argv) {
    if (*argc < 2) return;
    for (int i = 1; i + 1 < *argc; ++i) argv[i] = argv[i + 1];
    --*argc;
    argv[*argc] = nullptr;
}

int openViewerWindow(int argc, char** argv) {
    // the menu bar names the file, so that two windows can be told apart
    if (argc > 1 && argv[1]) setMenuBarFileName(argv[1]);
    dropInputPath(&argc, argv);
    glutInit(&argc, argv);
    keepMainLoopOnClose();
    glutInitDisplayMode(windowDisplayMode);
    glutInitWindowSize(initialWindowWidth, initialWindowHeight);
    glutInitWindowPosition(initialWindowLeft, initialWindowTop);
    // the banner's version pattern, so that title and banner always agree
    char title[windowTitleSize] = "Zarvex ";
    const int prefix = 7;  // characters of "Zarvex "
    std::snprintf(title + prefix, sizeof title - prefix, versionPattern, versionMajor, versionMinor,
                  versionRevision, versionLabel);
    glutCreateWindow(title);
    setWindowIcon();
    initScene();
    glutReshapeFunc(reshapeWindow);
    glutDisplayFunc(displayFrame);
    // Keys and buttons reach the handlers through the menu bar and the accelerators.
    glutSpecialFunc(onWindowSpecialKey);
    glutKeyboardFunc(onWindowKey);
    glutVisibilityFunc(onVisibility);
    glutMouseFunc(onWindowButton);
    glutMotionFunc(onWindowDrag);
    // only an open menu follows the pointer without a button held
    glutPassiveMotionFunc(onPointerMove);
    glutMainLoop();
    return 0;
}
