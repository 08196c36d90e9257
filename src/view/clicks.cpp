// A left click on the scene, handed to what the window shows under the pointer.
#include "view/clicks.h"

#include "render/modepanel.h"
#include "render/plot.h"
#include "render/spectrum.h"
#include "view/selection.h"

// In this order, each taking the click only where it shows something:
//   the mode panel, when shown, whose clicks are its own;
//   the energy plot or the IR spectrum, when shown;
//   an atom under the pointer, which joins or leaves the selection;
//   empty space, which clears the selection.
void onSceneClick(int x, int y) {
    if (clickModePanel(x, y)) return;
    if (clickEnergyPlot(x, y) || clickSpectrum(x, y)) return;
    if (!selectAtomAt(x, y)) clearSelection();
}
