// A left click on the scene, handed to what the window shows under the pointer.
#include "view/clicks.h"

// In this order, each taking the click only where it shows something:
//   the energy plot, when shown;
//   an atom under the pointer, which joins or leaves the selection;
//   empty space, which clears the selection.
// The window shows none of them yet, so a click does nothing.
void onSceneClick(int, int) {}
