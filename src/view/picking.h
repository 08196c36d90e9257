// Which atom's sphere lies under a pixel of the window.
#pragma once

// The table index of the atom whose drawn sphere the line of sight through the
// pixel (x, y), counted from the top-left corner, meets first; -1 for none.
// Parts of spheres nearer to the eye than the near plane are not drawn and
// cannot be hit; on a tie the atom drawn first wins, as the depth test decides.
int atomUnderPointer(int x, int y);
