// A left click on the scene: press and release with no motion between, outside the menu bar.
#pragma once

// Hands the click to what the window shows at x, y (pixels from the top-left
// corner), the topmost first: the energy plot, then an atom, then empty space.
void onSceneClick(int x, int y);
