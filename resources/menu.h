// The window's command numbers and menu titles, kept as data.
#pragma once

#include <GL/freeglut.h>

constexpr int ID_WINDOW = 256;  // the menu, accelerators and icon all belong to this window

// Command numbers: what onCommand receives in the low 16 bits of its first parameter.
constexpr int IDM_FILE = 1000;
constexpr int IDM_RELOAD = 1001;
constexpr int IDM_EXIT = 258;
constexpr int IDM_F1KEY = 263;           // the F1 accelerator: no effect

// The three menus' titles; their rows are the key table's (view/keys.h).
inline constexpr const char* fileMenuTitle = "~File";
inline constexpr const char* viewMenuTitle = "~View";
inline constexpr const char* vibrationsMenuTitle = "V~ibrations";
