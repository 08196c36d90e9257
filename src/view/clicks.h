// A left click on the scene: press and release with no motion between, outside the menu bar.
#pragma once

constexpr int doubleClickMilliseconds = 400;  // the second click at most this long after the first...
constexpr int doubleClickPixels = 4;          // ...and at most this far from it, either way

// Hands the click to what the window shows at x, y (pixels from the top-left
// corner), the topmost first: the energy plot, then an atom, then empty space.
// A second click on the same atom, soon and near, makes it the centre of
// turning and zooming and leaves the selection as it was before the first.
void onSceneClick(int x, int y);
