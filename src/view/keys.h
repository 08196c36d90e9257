// The key table: one row per binding, with what it does, where the menus
// show it and how --help names it. Adding a key is adding a row.
#pragma once

#include <cstdio>

#include "view/menubar.h"

// The modifiers column: exactly these GLUT_ACTIVE_* bits, or one of these.
constexpr int anyModifiers = -1;    // acts whatever modifiers are held
constexpr int withoutCtrlAlt = -2;  // acts unless Ctrl or Alt is held

struct KeyBinding {
    bool special;             // a GLUT special key code, else a character
    int key;                  // the code or the character (with Ctrl, the control character); 0 none
    int modifiers;            // GLUT_ACTIVE_* bits, anyModifiers or withoutCtrlAlt
    void (*action)();         // what the key does; null for a command or a row that only names a binding
    int command;              // the command number it sends to onCommand before any key handler sees it; 0 none
    int menu;                 // menuFile, menuView, menuVibrations or noMenu
    const char* menuText;     // "~" marks the mnemonic; null with a menu: a separator
    const char* accelerator;  // the key as the menu shows it
    const char* helpKeys;     // --help's left column; null where an earlier row's line names this key
    const char* help;         // what --help says it does; a "\n" continues under it
};

// The rows, in the order of the menus and of --help. The app fills them in
// (app/keys.cpp), since their actions are of every layer.
extern const KeyBinding keyBindings[];
extern const int keyBindingCount;

// The action of a key typed with these modifiers, null if none acts.
void (*keyAction(bool special, int key, int modifiers))();
// The action of a key whatever modifiers are held, as a menu item sends it; null if none.
void (*keyActionAlways(bool special, int key))();
// The command of a key with exactly these modifiers, 0 if none.
int keyCommand(bool special, int key, int modifiers);
// The rows one menu shows, items and separators, in table order.
int menuBindingCount(int menu);
const KeyBinding& menuBinding(int menu, int row);
// The "Keys and mouse" lines of --help, one per row that has them.
void writeKeyHelp(std::FILE* out);
