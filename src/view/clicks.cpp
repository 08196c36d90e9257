// A left click on the scene, handed to what the window shows under the pointer.
#include "view/clicks.h"

#include <GL/freeglut.h>

#include <cstdlib>

#include "render/measureplot.h"
#include "render/modepanel.h"
#include "render/plot.h"
#include "render/spectrum.h"
#include "view/pan.h"
#include "view/picking.h"
#include "view/selection.h"

// The last click, for telling a double click, and the selection before it,
// which a double click gives back.
static int lastClickTime = 0;   // milliseconds since GLUT started
static int lastClickX = 0;      // pixels from the left edge
static int lastClickY = 0;      // pixels from the top edge
static int lastClickAtom = -1;  // table index of the atom it hit; -1 none
static int selectionBeforeClick[maxSelectedAtoms] = {};
static int selectionCountBeforeClick = 0;

// A second click on the atom of the first, soon and near: a double click.
static bool secondClickOn(int atom, int now, int x, int y) {
    return atom >= 0 && atom == lastClickAtom && now - lastClickTime <= doubleClickMilliseconds &&
           std::abs(x - lastClickX) <= doubleClickPixels && std::abs(y - lastClickY) <= doubleClickPixels;
}

// In this order, each taking the click only where it shows something:
//   the mode panel, when shown, whose clicks are its own;
//   the energy plot, the measurement plot or the IR spectrum, when shown;
//   an atom under the pointer, which joins or leaves the selection, or, at a
//   double click, becomes the centre of turning and zooming, the first click's
//   change of the selection undone;
//   empty space, which clears the selection.
void onSceneClick(int x, int y) {
    const int now = glutGet(GLUT_ELAPSED_TIME);
    if (clickModePanel(x, y) || clickEnergyPlot(x, y) || clickMeasurePlot(x, y) || clickSpectrum(x, y)) {
        lastClickAtom = -1;
        return;
    }
    const int atom = atomUnderPointer(x, y);
    if (secondClickOn(atom, now, x, y)) {
        for (int i = 0; i < selectionCountBeforeClick; ++i) selectedAtoms[i] = selectionBeforeClick[i];
        selectedAtomCount = selectionCountBeforeClick;
        centreOnAtom(atom + 1);
        glutPostRedisplay();
        lastClickAtom = -1;  // a third click is a click of its own
        return;
    }
    for (int i = 0; i < selectedAtomCount; ++i) selectionBeforeClick[i] = selectedAtoms[i];
    selectionCountBeforeClick = selectedAtomCount;
    lastClickTime = now;
    lastClickX = x;
    lastClickY = y;
    lastClickAtom = atom;
    if (!selectAtomAt(x, y)) clearSelection();
}
