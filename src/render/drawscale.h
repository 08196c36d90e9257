// How many pixels of the drawing stand for one pixel of the window: 1 in the
// window, 2 in a picture saved at twice its size, so that label gaps and
// outlines and the selection's marks keep their size against the molecule.
#pragma once

extern int drawScale;  // 1 or 2; the off-screen picture sets it before it draws
