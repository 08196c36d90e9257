// The window's commands: Reload reads the input file again, Exit closes the window.
#include "app/commands.h"

#include <GL/freeglut.h>

#include "app/platform.h"
#include "app/startup.h"
#include "input/readers.h"
#include "model/molecule.h"

// The kind found at start-up chooses the reader again; the readers empty the
// atom table only at a block header, so a file that is gone or holds no block
// leaves the molecule on screen. The orientation and the lights stay; the
// fresh view extent undoes any zoom.
static void reloadMolecule() {
    readCoordinates(inputPath);
    prepareMolecule();
    computeViewExtent();
    glutPostRedisplay();
}

void onCommand(int window, std::uintptr_t firstParameter, std::uintptr_t) {
    const unsigned command = firstParameter & 0xFFFFu;
    switch (command) {
        case IDM_RELOAD: reloadMolecule(); break;
        case IDM_EXIT: postCloseRequest(window); break;
        default: break;  // IDM_FILE only opens its submenu; F1 has no effect
    }
}
