// The window's menu and accelerator commands: Reload and Exit.
#pragma once

#include <cstdint>

#include "resources/menu.h"

// window: the GLUT window; the command number is the low 16 bits of firstParameter.
void onCommand(int window, std::uintptr_t firstParameter, std::uintptr_t secondParameter);
