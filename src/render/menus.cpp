// Drawing the menu bar and its open menu, in window pixels from the top-left corner.
#include "render/menus.h"

#include <GL/freeglut.h>

#include "render/frame.h"
#include "render/overlay.h"
#include "view/menubar.h"

// Paints the bar from the back forwards: ground and edge line, titles, file name, and last the
// open menu's list, so that later boxes and text cover earlier ones. Positions come from the menu
// bar's box functions and windowWidth, and nothing is kept between calls. Which title and row are
// lit follows openMenu and highlightedRow, which are only read here.
const float menuGroundColour[3] = {0.85f, 0.85f, 0.85f};
const float menuTextColour[3] = {0.08f, 0.08f, 0.08f};
const float menuHighlightColour[3] = {0.20f, 0.40f, 0.75f};
const float menuHighlightTextColour[3] = {1.0f, 1.0f, 1.0f};
const float menuEdgeColour[3] = {0.55f, 0.55f, 0.55f};
const float menuFileNameColour[3] = {0.25f, 0.25f, 0.25f};

// Text with its mnemonic underlined, the baseline y pixels from the top.
static void drawMenuText(int x, int y, const char* text, const float colour[3]) {
    drawOverlayTextIn(x, y, text, colour);
    const int at = mnemonicIndex(text);
    if (at < 0) return;
    // `left` gathers the widths of the characters before the mnemonic. A '~' adds neither width
    // nor count: with `at` 1 in "E~xit", E adds its width, '~' nothing, and the loop stops at x.
    int left = x, shown = 0;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
    for (; *c; ++c) {
        if (*c == '~') continue;
        if (shown++ == at) break;
        left += glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, *c);
    }
    drawOverlayBox(left, y + menuUnderlineDrop, glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, *c), 1, colour);
}

// The file's name at the right end, where it does not cover a title; its
// start gives way to "..." in a window too narrow for all of it.
static void drawFileName() {
    const char* name = menuBarFileName();
    const MenuBox last = menuTitleBox(menuCount - 1);
    // Pixels between the last title, with its padding, and the right margin; zero or less leaves
    // no place for the name.
    const int room = windowWidth - menuFileNameMargin - (last.x + last.width + menuTitlePadding);
    if (room <= 0 || !*name) return;
    int width = menuTextWidth(name);
    const char* shown = name;
    const int dots = menuTextWidth("...");
    bool cut = false;
    while (*shown && width > room) {
        // The dots' width is added once, at the first cut. With room 100, a name of 130 and dots
        // of 10, width rises to 140, then characters go from the front until it is at most 100.
        if (!cut) {
            cut = true;
            width += dots;
        }
        width -= glutBitmapWidth(GLUT_BITMAP_HELVETICA_12, static_cast<unsigned char>(*shown));
        ++shown;
    }
    // When every character has been dropped, not even the dots are drawn.
    if (width > room || !*shown) return;
    int x = windowWidth - menuFileNameMargin - width;
    if (cut) {
        drawOverlayTextIn(x, menuTextBaseline, "...", menuFileNameColour);
        x += dots;
    }
    drawOverlayTextIn(x, menuTextBaseline, shown, menuFileNameColour);
}

static void drawOpenMenu(int menu) {
    const MenuBox list = menuListBox(menu);
    // The whole list is filled in the edge colour, then its inside in the ground colour, which
    // leaves a frame menuBorder pixels wide.
    drawOverlayBox(list.x, list.y, list.width, list.height, menuEdgeColour);
    drawOverlayBox(list.x + menuBorder, list.y + menuBorder, list.width - 2 * menuBorder,
                   list.height - 2 * menuBorder, menuGroundColour);
    for (int i = 0; i < menuRowCount(menu); ++i) {
        const MenuRow& row = menuRow(menu, i);
        const MenuBox box = menuRowBox(menu, i);
        // A row without text is a separator, a line one pixel high at half height. It is handled
        // before the highlight, so it is never lit.
        if (!row.text) {
            drawOverlayBox(box.x + menuRowPadding / 2, box.y + box.height / 2, box.width - menuRowPadding, 1,
                           menuEdgeColour);
            continue;
        }
        const bool lit = i == highlightedRow;
        if (lit) drawOverlayBox(box.x, box.y, box.width, box.height, menuHighlightColour);
        const float* colour = lit ? menuHighlightTextColour : menuTextColour;
        drawMenuText(box.x + menuRowPadding, box.y + menuTextBaseline, row.text, colour);
        if (row.accelerator) {
            // Set back by its own width, so accelerators of different lengths end at the same
            // distance from the row's right edge.
            const int x = box.x + box.width - menuRowPadding - menuTextWidth(row.accelerator);
            drawOverlayTextIn(x, box.y + menuTextBaseline, row.accelerator, colour);
        }
    }
}

void drawMenuBar() {
    drawOverlayBox(0, 0, windowWidth, menuBarHeight - 1, menuGroundColour);
    drawOverlayBox(0, menuBarHeight - 1, windowWidth, 1, menuEdgeColour);
    for (int m = 0; m < menuCount; ++m) {
        const MenuBox box = menuTitleBox(m);
        const bool open = m == openMenu;
        if (open) drawOverlayBox(box.x, box.y, box.width, box.height - 1, menuHighlightColour);
        const float* colour = open ? menuHighlightTextColour : menuTextColour;
        drawMenuText(box.x + menuTitlePadding, menuTextBaseline, menuTitle(m), colour);
    }
    drawFileName();
    if (openMenu != noMenu) drawOpenMenu(openMenu);
}
