// The window's menu and accelerator commands: Reload and Exit.
#pragma once

#include <cstdint>

constexpr int IDM_FILE = 1000;
constexpr int IDM_RELOAD = 1001;
constexpr int IDM_EXIT = 258;

// window: the GLUT window; the command number is the low 16 bits of firstParameter.
void onCommand(int window, std::uintptr_t firstParameter, std::uintptr_t secondParameter);
