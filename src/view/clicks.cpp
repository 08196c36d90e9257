// A left click on the scene, handed to what the window shows under the pointer.
#include "view/clicks.h"

#include "render/measureplot.h"
#include "render/plot.h"
#include "view/selection.h"

// In this order, each taking the click only where it shows something:
//   the energy plot or the measurement plot, when shown;
//   an atom under the pointer, which joins or leaves the selection;
//   empty space, which clears the selection.
void onSceneClick(int x, int y) {
    if (clickEnergyPlot(x, y) || clickMeasurePlot(x, y)) return;
    if (!selectAtomAt(x, y)) clearSelection();
}
