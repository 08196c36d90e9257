// Looking keys up in the key table, and the menus' and --help's view of it.
#include "view/keys.h"

#include <GL/freeglut.h>

static bool modifiersFit(int wanted, int held) {
    if (wanted == anyModifiers) return true;
    if (wanted == withoutCtrlAlt) return !(held & (GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT));
    return wanted == held;
}

void (*keyAction(bool special, int key, int modifiers))() {
    for (int i = 0; i < keyBindingCount; ++i) {
        const KeyBinding& b = keyBindings[i];
        if (b.action && b.special == special && b.key == key && modifiersFit(b.modifiers, modifiers)) return b.action;
    }
    return nullptr;
}

void (*keyActionAlways(bool special, int key))() {
    for (int i = 0; i < keyBindingCount; ++i) {
        const KeyBinding& b = keyBindings[i];
        if (b.action && b.special == special && b.key == key) return b.action;
    }
    return nullptr;
}

int keyCommand(bool special, int key, int modifiers) {
    for (int i = 0; i < keyBindingCount; ++i) {
        const KeyBinding& b = keyBindings[i];
        if (b.command && b.special == special && b.key == key && b.modifiers == modifiers) return b.command;
    }
    return 0;
}

int menuBindingCount(int menu) {
    int count = 0;
    for (int i = 0; i < keyBindingCount; ++i)
        if (keyBindings[i].menu == menu) ++count;
    return count;
}

const KeyBinding& menuBinding(int menu, int row) {
    for (int i = 0; i < keyBindingCount; ++i)
        if (keyBindings[i].menu == menu && row-- == 0) return keyBindings[i];
    return keyBindings[0];  // callers stay below menuBindingCount
}

constexpr int helpKeyColumn = 20;  // characters of the keys' column, after two spaces

void writeKeyHelp(std::FILE* out) {
    for (int i = 0; i < keyBindingCount; ++i) {
        const KeyBinding& b = keyBindings[i];
        if (!b.helpKeys) continue;
        std::fprintf(out, "  %-*s", helpKeyColumn, b.helpKeys);
        for (const char* c = b.help; *c; ++c) {
            std::fputc(*c, out);
            if (*c == '\n') std::fprintf(out, "  %*s", helpKeyColumn, "");
        }
        std::fputc('\n', out);
    }
}
