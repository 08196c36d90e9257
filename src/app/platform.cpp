// The platform layer: X11 through freeglut needs no process set-up.
#include "app/platform.h"

int initWindowSystem(int) { return 0; }
