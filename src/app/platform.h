// What the window system needs of this platform, kept in one place.
#pragma once

int initWindowSystem(int bindingArgument);  // 0 ready; X11 needs no set-up
