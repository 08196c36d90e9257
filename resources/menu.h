// The window's menu, accelerator keys and command numbers, kept as data.
#pragma once

#include <GL/freeglut.h>

constexpr int ID_WINDOW = 256;  // the menu, accelerators and icon all belong to this window

// Command numbers: what onCommand receives in the low 16 bits of its first parameter.
constexpr int IDM_FILE = 1000;
constexpr int IDM_RELOAD = 1001;
constexpr int IDM_EXIT = 258;
constexpr int IDM_F1KEY = 263;           // the F1 accelerator: no effect
constexpr int menuSeparatorId = 65535;  // all 16 bits set

// Menu item styles and attributes.
constexpr int menuText = 1;       // shows its text
constexpr int menuSubmenu = 2;    // opens the items one level below it
constexpr int menuSeparator = 4;  // a line between items
constexpr int menuDisabled = 8;   // cannot be chosen

// "~" marks the next letter as the item's mnemonic.
struct MenuItem {
    int level;         // 0 the menu bar, 1 the submenu of the level-0 item above it
    const char* text;  // null for a separator
    int id;            // the command number it sends
    int style;         // menuText, menuSubmenu, menuSeparator, menuDisabled
};

inline constexpr MenuItem windowMenu[] = {
//   level text        id               style
    {0,    "~File",    IDM_FILE,        menuText | menuSubmenu},    // menu bar title
    {1,    "~Reload",  IDM_RELOAD,      menuText},                  // read the file again
    {1,    nullptr,    menuSeparatorId, menuSeparator | menuDisabled},
    {1,    "~Exit",    IDM_EXIT,        menuText},                  // close the window
};
constexpr int windowMenuItemCount = sizeof windowMenu / sizeof windowMenu[0];

// A plain function key with no modifier, sent as a command before any key handler sees it.
struct AcceleratorKey {
    int key;      // GLUT special key code
    int command;  // the command number it sends
};

inline constexpr AcceleratorKey windowAccelerators[] = {
//   key          command
    {GLUT_KEY_F1, IDM_F1KEY},  // F1
    {GLUT_KEY_F3, IDM_EXIT},   // F3
};
constexpr int windowAcceleratorCount = sizeof windowAccelerators / sizeof windowAccelerators[0];
