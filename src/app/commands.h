// The window's menu and accelerator commands: Reload and Exit.
#pragma once

#include <cstdint>

#include "resources/menu.h"

// window: the GLUT window; the command number is the low 16 bits of firstParameter.
void onCommand(int window, std::uintptr_t firstParameter, std::uintptr_t secondParameter);

// Whether a Reload of a pipe is still reading it, off the window's thread.
bool reloadPending();
// The timer that looks at a pending pipe reading: shows each new complete
// block, and the reading's result once the pipe's writer has ended it.
void pollReload(int);
