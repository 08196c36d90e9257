// The one window: creation, scene set-up, event wiring, the File menu and the main loop.
#include "app/window.h"

#include <GL/freeglut.h>

#include <cstdint>
#include <cstdio>

#include "app/commands.h"
#include "app/platform.h"
#include "app/version.h"
#include "render/frame.h"
#include "render/lighting.h"
#include "resources/menu.h"
#include "view/handlers.h"

constexpr int windowTitleSize = 50;  // characters with the terminator
constexpr int menuLabelSize = 32;    // characters with the terminator

// A menu item's text without its mnemonic marks: GLUT menus underline nothing.
static void copyMenuLabel(const char* text, char* label) {
    int n = 0;
    for (const char* c = text; *c && n < menuLabelSize - 1; ++c)
        if (*c != '~') label[n++] = *c;
    label[n] = '\0';
}

// The pop-up that the left button opens; 0 until the window has it.
static int commandMenu = 0;

// A chosen menu entry reaches onCommand as the frame window's menu would send it.
static void onMenuChoice(int command) {
    onCommand(glutGetWindow(), static_cast<std::uintptr_t>(command), 0);
}

// The accelerator keys are commands before they are keys: no key handler sees them.
static void onSpecialKeyOrAccelerator(int key, int x, int y) {
    for (int i = 0; i < windowAcceleratorCount; ++i) {
        // accelerators carry no modifier: Shift+F3 is no Exit
        if (windowAccelerators[i].key == key && glutGetModifiers() == 0) {
            onCommand(glutGetWindow(), static_cast<std::uintptr_t>(windowAccelerators[i].command), 0);
            return;
        }
    }
    onSpecialKey(key, x, y);
}

// The window menu as a GLUT pop-up on the left button (the right one turns the
// molecule): each menu-bar title becomes a submenu of the pop-up. Separators
// and disabled items have no GLUT counterpart and are left out.
static void attachCommandMenu() {
    // before the menus exist: each of them makes its own window current
    mendMenuButtons();
    int submenus[windowMenuItemCount] = {};
    char label[menuLabelSize];
    for (int i = 0; i < windowMenuItemCount; ++i) {
        if (windowMenu[i].level != 0 || !(windowMenu[i].style & menuSubmenu)) continue;
        submenus[i] = glutCreateMenu(onMenuChoice);
        for (int j = i + 1; j < windowMenuItemCount && windowMenu[j].level == 1; ++j) {
            const MenuItem& item = windowMenu[j];
            if (!(item.style & menuText) || (item.style & menuDisabled) || !item.text) continue;
            copyMenuLabel(item.text, label);
            glutAddMenuEntry(label, item.id);
        }
    }
    commandMenu = glutCreateMenu(onMenuChoice);
    for (int i = 0; i < windowMenuItemCount; ++i) {
        const MenuItem& item = windowMenu[i];
        if (item.level != 0 || !item.text) continue;
        copyMenuLabel(item.text, label);
        if (item.style & menuSubmenu)
            glutAddSubMenu(label, submenus[i]);
        else
            glutAddMenuEntry(label, item.id);
    }
    glutAttachMenu(GLUT_LEFT_BUTTON);
}

// While the right button turns the molecule the left one opens no menu: the
// menu would take the right button's release, and the drag would never end.
// So a left press during a drag reaches onMouseButton, which ignores it.
static void onMouseButtonBesideMenu(int button, int state, int x, int y) {
    onMouseButton(button, state, x, y);
    if (button != GLUT_RIGHT_BUTTON || commandMenu == 0) return;
    if (state == GLUT_DOWN) {
        glutDetachMenu(GLUT_LEFT_BUTTON);
    } else {
        glutSetMenu(commandMenu);
        glutAttachMenu(GLUT_LEFT_BUTTON);
    }
}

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
    glutSpecialFunc(onSpecialKeyOrAccelerator);
    glutKeyboardFunc(onKey);
    glutVisibilityFunc(onVisibility);
    attachCommandMenu();
    glutMouseFunc(onMouseButtonBesideMenu);
    glutMotionFunc(onMouseDrag);
    glutMainLoop();
    return 0;
}
