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

// "~" marks the next letter as the item's mnemonic, which the menu underlines.
struct MenuItem {
    int level;                // 0 the menu bar, 1 the submenu of the level-0 item above it
    const char* text;         // null for a separator
    int id;                   // the command number it sends
    int style;                // menuText, menuSubmenu, menuSeparator, menuDisabled
    const char* accelerator;  // the key shown at the item's right; null for none
};

inline constexpr MenuItem windowMenu[] = {
//   level text        id               style                          accelerator
    {0,    "~File",    IDM_FILE,        menuText | menuSubmenu,        nullptr},  // menu bar title
    {1,    "~Reload",  IDM_RELOAD,      menuText,                      "F5"},     // read the file again
    {1,    nullptr,    menuSeparatorId, menuSeparator | menuDisabled,  nullptr},
    {1,    "~Exit",    IDM_EXIT,        menuText,                      "F3"},     // close the window
};
constexpr int windowMenuItemCount = sizeof windowMenu / sizeof windowMenu[0];

// The View menu, beside File: the viewer's own keys, so that each can be found
// without the manual. Choosing an item sends its key, as if it were typed.
struct ViewMenuItem {
    const char* text;         // "~" marks the mnemonic; null for a separator
    const char* accelerator;  // the key as shown at the item's right
    unsigned char key;        // the character sent to the key handler; 0: specialKey instead
    int specialKey;           // the GLUT special key code sent when key is 0
};

inline constexpr const char* viewMenuTitle = "~View";
inline constexpr ViewMenuItem viewMenu[] = {
//   text                  accelerator   key  special key
    {"~Reset view",        "r",          'r', 0},                   // no turn and no zoom, as at start
    {nullptr,              nullptr,      0,   0},
    {"~Next geometry",     "Page Down",  0,   GLUT_KEY_PAGE_DOWN},  // the file's geometries, in file order
    {"~Previous geometry", "Page Up",    0,   GLUT_KEY_PAGE_UP},
    {"~First geometry",    "Home",       0,   GLUT_KEY_HOME},
    {"~Last geometry",     "End",        0,   GLUT_KEY_END},
    {nullptr,              nullptr,      0,   0},
    {"La~bels",            "l",          'l', 0},                   // none, symbols, numbered symbols
    {"~Save picture",      "p",          'p', 0},                   // a PNG file of the window
};
constexpr int viewMenuItemCount = sizeof viewMenu / sizeof viewMenu[0];

// A key with exactly these modifiers, sent as a command before any key handler sees it.
struct AcceleratorKey {
    bool special;   // a GLUT special key code, else a character
    int key;        // the code or the character (with Ctrl, the control character)
    int modifiers;  // GLUT_ACTIVE_SHIFT, _CTRL, _ALT; all others must be up
    int command;    // the command number it sends
};

inline constexpr AcceleratorKey windowAccelerators[] = {
//   special key                modifiers         command
    {true,  GLUT_KEY_F1,        0,                IDM_F1KEY},   // F1
    {true,  GLUT_KEY_F3,        0,                IDM_EXIT},    // F3
    {true,  GLUT_KEY_F5,        0,                IDM_RELOAD},  // F5
    {false, 'r' & 0x1F,         GLUT_ACTIVE_CTRL, IDM_RELOAD},  // Ctrl+R
    {false, 'q' & 0x1F,         GLUT_ACTIVE_CTRL, IDM_EXIT},    // Ctrl+Q
};
constexpr int windowAcceleratorCount = sizeof windowAccelerators / sizeof windowAccelerators[0];
