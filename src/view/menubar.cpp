// The window's menu bar: its menus from the tables, their layout, and the keys
// and buttons they take, as a plain desktop menu bar takes them.
//   left click on a title      open its menu; on the open menu's title, close it
//   F10, Alt+F, Alt+V, Alt+I   open File (F10, Alt+F), View or Vibrations, first item highlighted
//   while a menu is open:
//     click on an item         choose it (press and release on the same item)
//     its mnemonic, any case   choose it
//     Up, Down, Home, End      move the highlight; Left, Right: the other menu
//     Enter                    choose the highlighted item
//     Esc, F10                 close
//     press anywhere else      close, and nothing more
//     every other key, button and the wheel: nothing
#include "view/menubar.h"

#include <GL/freeglut.h>

#include <cstring>

#include "render/frame.h"
#include "resources/menu.h"
#include "view/keys.h"

constexpr unsigned char escapeKey = 27;
constexpr unsigned char enterKey = 13;

// The open menu and what the pointer and keys did in it.
int openMenu = noMenu;
int highlightedRow = -1;
static int pressedRow = -1;       // the item the left button went down on, -1 none
static int capturedButton = -1;   // the button whose press the menu bar took, until its release
static char fileName[menuFileNameSize] = "";

// The menus as rows, gathered once from the key table.
struct Menu {
    const char* title;
    MenuRow rows[maxMenuRows];
    int rowCount;
};
static Menu menus[menuCount];
static bool menusGathered = false;

// A command row sends its command; a key row its key, as if it were typed.
static MenuChoice choiceOf(const KeyBinding& b) {
    if (!b.menuText) return {choiceNone, 0};
    if (b.command) return {choiceCommand, b.command};
    return {b.special ? choiceSpecialKey : choiceKey, b.key};
}

static void gatherMenus() {
    if (menusGathered) return;
    menusGathered = true;
    const char* const titles[menuCount] = {fileMenuTitle, viewMenuTitle, vibrationsMenuTitle};
    for (int m = 0; m < menuCount; ++m) {
        Menu& menu = menus[m];
        menu = Menu{};
        menu.title = titles[m];
        for (int i = 0; i < menuBindingCount(m) && menu.rowCount < maxMenuRows; ++i) {
            const KeyBinding& b = menuBinding(m, i);
            menu.rows[menu.rowCount++] = {b.menuText, b.menuText ? b.accelerator : nullptr, choiceOf(b)};
        }
    }
}

// Each byte the font shows stands as itself, any other as '?'; a UTF-8
// sequence of a Latin-1 letter becomes that letter, the font has no others.
void setMenuBarFileName(const char* path) {
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    int n = 0;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(name);
    for (; *c && n < menuFileNameSize - 1; ++c) {
        unsigned char shown = *c;
        if ((c[0] == 0xC2 || c[0] == 0xC3) && c[1] >= 0x80 && c[1] < 0xC0) {
            shown = static_cast<unsigned char>((c[0] & 0x03) << 6 | (c[1] & 0x3F));
            ++c;
            if (shown < 0xA0) shown = '?';
        } else if (shown < 0x20 || shown >= 0x7F) {
            shown = '?';
            // one mark for the whole of a sequence the font cannot show
            while ((c[1] & 0xC0) == 0x80) ++c;
        }
        fileName[n++] = static_cast<char>(shown);
    }
    fileName[n] = '\0';
}

const char* menuBarFileName() { return fileName; }

const char* menuTitle(int menu) {
    gatherMenus();
    return menus[menu].title;
}

int menuRowCount(int menu) {
    gatherMenus();
    return menus[menu].rowCount;
}

const MenuRow& menuRow(int menu, int row) {
    gatherMenus();
    return menus[menu].rows[row];
}

int mnemonicIndex(const char* text) {
    if (!text) return -1;
    int shown = 0;
    for (const char* c = text; *c; ++c) {
        if (*c == '~') {
            if (c[1]) return shown;
            continue;
        }
        ++shown;
    }
    return -1;
}

int menuTextWidth(const char* text) {
    if (!text) return 0;
    int width = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c != '~') width += glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, *c);
    return width;
}

static unsigned char lowerCase(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The mnemonic letter of text, lower case; 0 if it has none.
static unsigned char mnemonicOf(const char* text) {
    if (!text) return 0;
    const char* tilde = std::strchr(text, '~');
    if (!tilde || !tilde[1]) return 0;
    return lowerCase(static_cast<unsigned char>(tilde[1]));
}

MenuBox menuTitleBox(int menu) {
    int x = 0;
    for (int i = 0; i < menu; ++i) x += menuTextWidth(menuTitle(i)) + 2 * menuTitlePadding;
    return {x, 0, menuTextWidth(menuTitle(menu)) + 2 * menuTitlePadding, menuBarHeight};
}

static int rowHeight(const MenuRow& row) { return row.text ? menuRowHeight : menuSeparatorHeight; }

// Under its title, as wide as its widest row needs; moved left where the
// window is too narrow for it, never past the window's left edge.
MenuBox menuListBox(int menu) {
    const MenuBox title = menuTitleBox(menu);
    int width = title.width;
    int height = 2 * (menuBorder + menuListPadding);
    for (int i = 0; i < menuRowCount(menu); ++i) {
        const MenuRow& row = menuRow(menu, i);
        int w = 2 * menuBorder + 2 * menuRowPadding + menuTextWidth(row.text);
        if (row.accelerator) w += menuAcceleratorGap + menuTextWidth(row.accelerator);
        if (w > width) width = w;
        height += rowHeight(row);
    }
    int x = title.x;
    if (x + width > windowWidth) x = windowWidth - width;
    if (x < 0) x = 0;
    return {x, menuBarHeight, width, height};
}

MenuBox menuRowBox(int menu, int row) {
    const MenuBox list = menuListBox(menu);
    int y = list.y + menuBorder + menuListPadding;
    for (int i = 0; i < row; ++i) y += rowHeight(menuRow(menu, i));
    return {list.x + menuBorder, y, list.width - 2 * menuBorder, rowHeight(menuRow(menu, row))};
}

static bool inside(const MenuBox& b, int x, int y) {
    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

bool insideMenuBar(int x, int y) { return y >= 0 && y < menuBarHeight && x >= 0 && x < windowWidth; }

int menuTitleAt(int x, int y) {
    if (!insideMenuBar(x, y)) return noMenu;
    for (int m = 0; m < menuCount; ++m)
        if (inside(menuTitleBox(m), x, y)) return m;
    return noMenu;
}

int menuRowAt(int menu, int x, int y) {
    if (menu < 0 || menu >= menuCount) return -1;
    for (int i = 0; i < menuRowCount(menu); ++i)
        if (menuRow(menu, i).choice.kind != choiceNone && inside(menuRowBox(menu, i), x, y)) return i;
    return -1;
}

// The first item of the open menu at or after row, stepping by step with wrap; -1 if none.
static int itemFrom(int row, int step) {
    const int count = menuRowCount(openMenu);
    for (int i = 0; i < count; ++i) {
        int r = ((row + step * i) % count + count) % count;
        if (menuRow(openMenu, r).choice.kind != choiceNone) return r;
    }
    return -1;
}

static void showMenu(int menu, bool highlightFirst) {
    openMenu = menu;
    highlightedRow = highlightFirst ? itemFrom(0, 1) : -1;
    pressedRow = -1;
    glutPostRedisplay();
}

void closeMenu() {
    if (openMenu == noMenu) return;
    openMenu = noMenu;
    highlightedRow = -1;
    pressedRow = -1;
    glutPostRedisplay();
}

static bool choose(int row, MenuChoice* choice) {
    *choice = menuRow(openMenu, row).choice;
    closeMenu();
    return true;
}

static void highlight(int row) {
    if (row == highlightedRow) return;
    highlightedRow = row;
    glutPostRedisplay();
}

bool menuBarKey(unsigned char key, int modifiers, MenuChoice* choice) {
    *choice = {choiceNone, 0};
    const bool alt = (modifiers & GLUT_ACTIVE_ALT) && !(modifiers & GLUT_ACTIVE_CTRL);
    if (alt) {
        for (int m = 0; m < menuCount; ++m)
            if (lowerCase(key) == mnemonicOf(menuTitle(m))) {
                showMenu(m, true);
                return true;
            }
    }
    if (openMenu == noMenu) return false;
    if (key == escapeKey) {
        closeMenu();
    } else if (key == enterKey) {
        if (highlightedRow >= 0) return choose(highlightedRow, choice);
    } else {
        for (int i = 0; i < menuRowCount(openMenu); ++i) {
            const MenuRow& row = menuRow(openMenu, i);
            if (row.choice.kind != choiceNone && lowerCase(key) == mnemonicOf(row.text))
                return choose(i, choice);
        }
    }
    return true;
}

bool menuBarSpecialKey(int key, int modifiers, MenuChoice* choice) {
    *choice = {choiceNone, 0};
    if (openMenu == noMenu) {
        if (key != GLUT_KEY_F10 || modifiers != 0) return false;
        showMenu(menuFile, true);
        return true;
    }
    const int count = menuRowCount(openMenu);
    switch (key) {
        case GLUT_KEY_F10: closeMenu(); break;
        case GLUT_KEY_DOWN: highlight(itemFrom(highlightedRow < 0 ? 0 : highlightedRow + 1, 1)); break;
        case GLUT_KEY_UP: highlight(itemFrom(highlightedRow < 0 ? count - 1 : highlightedRow - 1, -1)); break;
        case GLUT_KEY_HOME: highlight(itemFrom(0, 1)); break;
        case GLUT_KEY_END: highlight(itemFrom(count - 1, -1)); break;
        case GLUT_KEY_LEFT: showMenu((openMenu + menuCount - 1) % menuCount, true); break;
        case GLUT_KEY_RIGHT: showMenu((openMenu + 1) % menuCount, true); break;
        default: break;
    }
    return true;
}

// A press while a menu is open: on an item it waits for the release; on the
// open title it closes; on another title it opens that one; the wheel does
// nothing; anywhere else it closes the menu and does nothing more.
static void pressInOpenMenu(int button, int x, int y) {
    const int title = menuTitleAt(x, y);
    const bool inList = inside(menuListBox(openMenu), x, y);
    if (button != GLUT_LEFT_BUTTON && button != GLUT_MIDDLE_BUTTON && button != GLUT_RIGHT_BUTTON) return;
    if (button == GLUT_LEFT_BUTTON && title == openMenu) {
        closeMenu();
    } else if (button == GLUT_LEFT_BUTTON && title != noMenu) {
        showMenu(title, false);
    } else if (inList) {
        if (button == GLUT_LEFT_BUTTON) {
            pressedRow = menuRowAt(openMenu, x, y);
            if (pressedRow >= 0) highlight(pressedRow);
        }
    } else {
        closeMenu();
    }
}

bool menuBarButton(int button, int state, int x, int y, MenuChoice* choice) {
    *choice = {choiceNone, 0};
    if (state == GLUT_DOWN) {
        if (openMenu != noMenu) {
            if (capturedButton < 0) capturedButton = button;
            pressInOpenMenu(button, x, y);
            return true;
        }
        if (button != GLUT_LEFT_BUTTON || !insideMenuBar(x, y)) {
            // a press the viewer takes: the pointer is the viewer's from now on
            capturedButton = -1;
            return false;
        }
        capturedButton = button;
        const int title = menuTitleAt(x, y);
        if (title != noMenu) showMenu(title, false);
        return true;
    }
    const bool captured = button == capturedButton;
    if (captured) capturedButton = -1;
    if (openMenu == noMenu) return captured;
    if (button == GLUT_LEFT_BUTTON && pressedRow >= 0) {
        const int row = menuRowAt(openMenu, x, y);
        const bool same = row == pressedRow;
        pressedRow = -1;
        if (same) return choose(row, choice);
    }
    return true;
}

// Over an item it is highlighted; over another title, that menu opens.
static void pointAt(int x, int y) {
    const int title = menuTitleAt(x, y);
    if (title != noMenu && title != openMenu) {
        showMenu(title, false);
        return;
    }
    const int row = menuRowAt(openMenu, x, y);
    if (row >= 0 || inside(menuListBox(openMenu), x, y)) highlight(row);
}

bool menuBarMotion(int x, int y) {
    if (openMenu != noMenu) pointAt(x, y);
    return openMenu != noMenu || capturedButton >= 0;
}

void menuBarPassiveMotion(int x, int y) {
    if (openMenu != noMenu) pointAt(x, y);
}
