// The window's menu bar: File, View and Vibrations, the file's name, the open menu, and
// the keys and buttons it takes while open. It draws nothing itself.
#pragma once

constexpr int menuBarHeight = 20;        // pixels: the band across the top of the window
constexpr int menuTextBaseline = 14;     // pixels below the top of the bar or of a row
constexpr int menuTitlePadding = 8;      // pixels each side of a title's text
constexpr int menuFileNameMargin = 8;    // pixels right of the file's name
constexpr int menuBorder = 1;            // pixels: the open menu's frame
constexpr int menuListPadding = 2;       // pixels inside the frame, above and below the rows
constexpr int menuRowHeight = 20;        // pixels: an item
constexpr int menuSeparatorHeight = 8;   // pixels: a separator
constexpr int menuRowPadding = 12;       // pixels left of an item's text and right of its accelerator
constexpr int menuAcceleratorGap = 24;   // pixels at least between an item's text and its accelerator
constexpr int menuUnderlineDrop = 2;     // pixels from the baseline down to the mnemonic's line
constexpr int maxMenuRows = 16;          // rows of one menu
constexpr int menuFileNameSize = 256;    // characters of the shown name, with the terminator

constexpr int menuFile = 0;
constexpr int menuView = 1;
constexpr int menuVibrations = 2;
constexpr int menuCount = 3;
constexpr int noMenu = -1;

// What choosing an item does: a command for onCommand, or a key for the key handlers.
enum MenuChoiceKind { choiceNone, choiceCommand, choiceKey, choiceSpecialKey };
struct MenuChoice {
    MenuChoiceKind kind;
    int value;  // the command number, the character or the special key code
};

// One row of a menu as shown.
struct MenuRow {
    const char* text;         // "~" marks the mnemonic; null for a separator
    const char* accelerator;  // shown at the right; null for none
    MenuChoice choice;
};

struct MenuBox {
    int x, y, width, height;  // pixels from the window's top-left corner
};

extern int openMenu;        // noMenu, menuFile, menuView or menuVibrations
extern int highlightedRow;  // the open menu's highlighted row, -1 none

// The name shown at the bar's right end: the path's last component, with
// bytes the bitmap font cannot show replaced. Called once the path is known.
void setMenuBarFileName(const char* path);
const char* menuBarFileName();

// The menus as the tables give them: titles, rows, and a row's mnemonic.
const char* menuTitle(int menu);
int menuRowCount(int menu);
const MenuRow& menuRow(int menu, int row);
// The position of the mnemonic letter in text, -1 if it has none.
int mnemonicIndex(const char* text);
// Pixels that the bitmap font gives text, without its "~".
int menuTextWidth(const char* text);

// The layout in the present window size.
MenuBox menuTitleBox(int menu);
MenuBox menuListBox(int menu);                // the menu's list when open, under its title
MenuBox menuRowBox(int menu, int row);
int menuTitleAt(int x, int y);                // noMenu if none
int menuRowAt(int menu, int x, int y);        // an item (never a separator), -1 if none
bool insideMenuBar(int x, int y);

// Events, offered to the menu bar before anything else sees them. Each is
// true when the menu bar took it; then *choice says what was chosen, if anything.
// While a menu is open every key and button is the menu's; closed, it takes
// Alt+F, Alt+V, Alt+I and F10, and left-button presses on the bar.
bool menuBarKey(unsigned char key, int modifiers, MenuChoice* choice);
bool menuBarSpecialKey(int key, int modifiers, MenuChoice* choice);
bool menuBarButton(int button, int state, int x, int y, MenuChoice* choice);
bool menuBarMotion(int x, int y);  // a button held: true while the menu has the pointer
void menuBarPassiveMotion(int x, int y);
void closeMenu();
