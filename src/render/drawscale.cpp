// The drawing's pixels per window pixel.
#include "render/drawscale.h"

int drawScale = 1;  // the window's own size
