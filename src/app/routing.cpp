// Where each key, button and pointer motion goes. An open menu takes them all,
// as a desktop menu would, so neither accelerators nor the viewer's keys act
// then, and Esc closes the menu instead of ending the program. Otherwise the
// accelerators are commands before they are keys: no key handler sees them.
#include "app/routing.h"

#include <GL/freeglut.h>

#include <cstdint>

#include "app/commands.h"
#include "view/handlers.h"
#include "view/keys.h"
#include "view/menubar.h"

static void sendCommand(int command) { onCommand(glutGetWindow(), static_cast<std::uintptr_t>(command), 0); }

static void perform(const MenuChoice& choice, int x, int y) {
    switch (choice.kind) {
        case choiceCommand: sendCommand(choice.value); break;
        case choiceKey: runKey(static_cast<unsigned char>(choice.value)); break;
        case choiceSpecialKey: onSpecialKey(choice.value, x, y); break;
        case choiceNone: break;
    }
}

// A menu opened by a key takes the pointer from a drag under way.
static void afterMenu(bool wasOpen, const MenuChoice& choice, int x, int y) {
    if (!wasOpen && openMenu != noMenu) cancelDrag();
    perform(choice, x, y);
}

void onWindowKey(unsigned char key, int x, int y) {
    const int modifiers = glutGetModifiers();
    const bool wasOpen = openMenu != noMenu;
    MenuChoice choice;
    if (menuBarKey(key, modifiers, &choice)) {
        afterMenu(wasOpen, choice, x, y);
        return;
    }
    if (const int command = keyCommand(false, key, modifiers)) {
        sendCommand(command);
        return;
    }
    onKey(key, x, y);
}

void onWindowSpecialKey(int key, int x, int y) {
    const int modifiers = glutGetModifiers();
    const bool wasOpen = openMenu != noMenu;
    MenuChoice choice;
    if (menuBarSpecialKey(key, modifiers, &choice)) {
        afterMenu(wasOpen, choice, x, y);
        return;
    }
    if (const int command = keyCommand(true, key, modifiers)) {
        sendCommand(command);
        return;
    }
    onSpecialKey(key, x, y);
}

// A drag under way owns the pointer: another button pressed meanwhile, on the
// menu bar too, does nothing, and the drag's release ends it.
void onWindowButton(int button, int state, int x, int y) {
    const bool wasOpen = openMenu != noMenu;
    if (!wasOpen && dragState != 0) {
        onMouseButton(button, state, x, y);
        return;
    }
    MenuChoice choice;
    if (menuBarButton(button, state, x, y, &choice)) {
        afterMenu(wasOpen, choice, x, y);
        return;
    }
    onMouseButton(button, state, x, y);
}

void onWindowDrag(int x, int y) {
    if (menuBarMotion(x, y)) return;
    onMouseDrag(x, y);
}

void onPointerMove(int x, int y) { menuBarPassiveMotion(x, y); }
