// The menu bar's layout and hit testing in several window sizes, its
// mnemonics, and how the pointer and the arrow keys move its highlight.
#include "view/menubar.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "render/frame.h"
#include "resources/menu.h"
#include "view/keys.h"
#include "support/recorder.h"

namespace {

// The GLUT double's font gives every character 7 pixels: "File" and "View"
// make titles of 4 * 7 + 2 * 8 = 44 pixels; File's list is 183 wide (Copy
// geometry, 24 pixels, Ctrl+C, the paddings and the frame), View's 218 (Previous geometry
// and Page Up, its widest row).
TEST(MenuBar, LaysOutTitlesAndListsFromTheirTexts) {
    reshapeWindow(600, 600);
    const MenuBox file = menuTitleBox(menuFile);
    const MenuBox view = menuTitleBox(menuView);
    EXPECT_EQ(0, file.x);
    EXPECT_EQ(44, file.width);
    EXPECT_EQ(44, view.x);
    EXPECT_EQ(44, view.width);
    EXPECT_EQ(menuBarHeight, view.height);
    const MenuBox list = menuListBox(menuFile);
    EXPECT_EQ(0, list.x);
    EXPECT_EQ(20, list.y);
    EXPECT_EQ(183, list.width);
    EXPECT_EQ(2 * 3 + 3 * 20 + 8 + 20, list.height);
    const MenuBox exit = menuRowBox(menuFile, 4);
    EXPECT_EQ(1, exit.x);
    EXPECT_EQ(91, exit.y);
    EXPECT_EQ(181, exit.width);
    EXPECT_EQ(20, exit.height);
    EXPECT_EQ(218, menuListBox(menuView).width);
    // a row of 20 pixels per item of the table, 8 per separator
    int viewHeight = 2 * 3;
    for (int i = 0; i < menuBindingCount(menuView); ++i) viewHeight += menuBinding(menuView, i).menuText ? 20 : 8;
    EXPECT_EQ(viewHeight, menuListBox(menuView).height);
}

TEST(MenuBar, HitTestingAcrossWindowSizes) {
    struct Case {
        const char* name;
        int width;     // of the window, pixels; 600 high
        int menu;      // the menu whose rows are tested
        int x, y;
        int title;     // menuTitleAt
        int row;       // menuRowAt for menu
        bool bar;      // insideMenuBar
    };
    const Case cases[] = {
        {"File's left edge", 600, menuFile, 0, 0, menuFile, -1, true},
        {"File's last pixel", 600, menuFile, 43, 19, menuFile, -1, true},
        {"View's first pixel", 600, menuView, 44, 0, menuView, -1, true},
        {"Vibrations's first pixel", 600, menuVibrations, 88, 10, menuVibrations, -1, true},
        {"past Vibrations", 600, menuVibrations, 174, 10, noMenu, -1, true},
        {"the file's name", 600, menuFile, 590, 10, noMenu, -1, true},
        {"just below the bar", 600, menuFile, 20, 20, noMenu, -1, false},
        {"left of the window", 600, menuFile, -1, 5, noMenu, -1, false},
        {"right of the window", 600, menuFile, 600, 5, noMenu, -1, false},
        {"Reload's corner", 600, menuFile, 1, 23, noMenu, 0, false},
        {"Reload's far corner", 600, menuFile, 181, 42, noMenu, 0, false},
        {"the frame beside Reload", 600, menuFile, 182, 30, noMenu, -1, false},
        {"Save geometry", 600, menuFile, 50, 43, noMenu, 1, false},
        {"Copy geometry", 600, menuFile, 50, 82, noMenu, 2, false},
        {"the frame's left", 600, menuFile, 0, 30, noMenu, -1, false},
        {"the padding above Reload", 600, menuFile, 50, 22, noMenu, -1, false},
        {"the separator", 600, menuFile, 50, 87, noMenu, -1, false},
        {"Exit's top", 600, menuFile, 50, 91, noMenu, 4, false},
        {"Exit's bottom", 600, menuFile, 50, 110, noMenu, 4, false},
        {"below Exit", 600, menuFile, 50, 111, noMenu, -1, false},
        {"Reset view", 600, menuView, 45, 23, noMenu, 0, false},
        {"View's frame", 600, menuView, 44, 30, noMenu, -1, false},
        {"Reset view's last pixel", 600, menuView, 260, 30, noMenu, 0, false},
        {"View's right frame", 600, menuView, 261, 30, noMenu, -1, false},
        {"View's separator", 600, menuView, 100, 47, noMenu, -1, false},
        {"Next geometry", 600, menuView, 100, 51, noMenu, 2, false},
        {"Follow", 600, menuView, 100, 140, noMenu, 6, false},
        {"Element styles", 600, menuView, 100, 190, noMenu, 9, false},
        {"Save picture", 600, menuView, 100, 210, noMenu, 10, false},
        {"Energy plot", 600, menuView, 100, 219, noMenu, 11, false},
        {"Energy plot's bottom", 600, menuView, 100, 238, noMenu, 11, false},
        {"Measure along", 600, menuView, 100, 239, noMenu, 12, false},
        {"Reference's bottom", 600, menuView, 100, 278, noMenu, 13, false},
        {"Scan points", 600, menuView, 100, 279, noMenu, 14, false},
        {"Scan points' bottom", 600, menuView, 100, 298, noMenu, 14, false},
        {"below Scan points", 600, menuView, 100, 299, noMenu, -1, false},
        // a window narrower than the list's reach moves it left to end at the window's edge
        {"narrow: View's list moved left", 250, menuView, 33, 30, noMenu, 0, false},
        {"narrow: left of the moved list", 250, menuView, 31, 30, noMenu, -1, false},
        {"narrow: View's title stays", 250, menuView, 50, 5, menuView, -1, true},
        {"narrow: past the window", 250, menuView, 260, 5, noMenu, -1, false},
        // narrower than the list itself: it starts at the left edge
        {"tiny: File's list at the edge", 90, menuFile, 1, 30, noMenu, 0, false},
        {"tiny: the bar ends with the window", 90, menuView, 90, 5, noMenu, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reshapeWindow(c.width, 600);
        EXPECT_EQ(c.title, menuTitleAt(c.x, c.y));
        EXPECT_EQ(c.row, menuRowAt(c.menu, c.x, c.y));
        EXPECT_EQ(c.bar, insideMenuBar(c.x, c.y));
    }
    reshapeWindow(250, 600);
    EXPECT_EQ(32, menuListBox(menuView).x);
    reshapeWindow(600, 600);
}

TEST(MenuBar, MnemonicsAndRowsComeFromTheTables) {
    struct Case {
        const char* text;
        int index;
    };
    const Case cases[] = {{"~File", 0}, {"E~xit", 1}, {"Reset ~view", 6}, {"no mark", -1}, {"at the end~", -1}, {nullptr, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "null");
        EXPECT_EQ(c.index, mnemonicIndex(c.text));
    }
    EXPECT_STREQ("~File", menuTitle(menuFile));
    EXPECT_STREQ("~View", menuTitle(menuView));
    ASSERT_EQ(5, menuRowCount(menuFile));
    EXPECT_STREQ("~Reload", menuRow(menuFile, 0).text);
    EXPECT_STREQ("F5, Ctrl+R", menuRow(menuFile, 0).accelerator);
    EXPECT_EQ(choiceCommand, menuRow(menuFile, 0).choice.kind);
    EXPECT_EQ(1001, menuRow(menuFile, 0).choice.value);
    EXPECT_STREQ("~Save geometry", menuRow(menuFile, 1).text);
    EXPECT_EQ('s', menuRow(menuFile, 1).choice.value);
    EXPECT_STREQ("Ctrl+C", menuRow(menuFile, 2).accelerator);
    EXPECT_EQ('c' & 0x1F, menuRow(menuFile, 2).choice.value);
    EXPECT_EQ(nullptr, menuRow(menuFile, 3).text) << "the separator";
    EXPECT_EQ(choiceNone, menuRow(menuFile, 3).choice.kind);
    EXPECT_EQ(258, menuRow(menuFile, 4).choice.value);
    EXPECT_STREQ("F3, Ctrl+Q", menuRow(menuFile, 4).accelerator);
    ASSERT_EQ(menuBindingCount(menuView), menuRowCount(menuView));
    EXPECT_STREQ("Sc~an points", menuRow(menuView, menuBindingCount(menuView) - 1).text);
    EXPECT_STREQ("g", menuRow(menuView, menuBindingCount(menuView) - 1).accelerator);
    EXPECT_EQ(choiceKey, menuRow(menuView, menuBindingCount(menuView) - 1).choice.kind);
    EXPECT_EQ('g', menuRow(menuView, menuBindingCount(menuView) - 1).choice.value);
    EXPECT_STREQ("~Reset view", menuRow(menuView, 0).text);
    EXPECT_STREQ("r", menuRow(menuView, 0).accelerator);
    EXPECT_EQ(choiceKey, menuRow(menuView, 0).choice.kind);
    EXPECT_EQ('r', menuRow(menuView, 0).choice.value);
    for (int i = 0; i < menuBindingCount(menuView); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(menuBinding(menuView, i).menuText, menuRow(menuView, i).text);
        EXPECT_STREQ(menuBinding(menuView, i).accelerator, menuRow(menuView, i).accelerator);
        if (menuBinding(menuView, i).menuText) {
            EXPECT_EQ(menuBinding(menuView, i).key, menuRow(menuView, i).choice.value);
        }
    }
    EXPECT_EQ(nullptr, menuRow(menuView, 1).text) << "a separator";
    EXPECT_EQ(choiceSpecialKey, menuRow(menuView, 2).choice.kind);
    EXPECT_EQ(GLUT_KEY_PAGE_DOWN, menuRow(menuView, 2).choice.value);
    EXPECT_STREQ("Page Down", menuRow(menuView, 2).accelerator);
    EXPECT_EQ(GLUT_KEY_END, menuRow(menuView, 5).choice.value);
    EXPECT_EQ('f', menuRow(menuView, 6).choice.value);
    EXPECT_EQ('l', menuRow(menuView, 8).choice.value);
    EXPECT_EQ('k', menuRow(menuView, 9).choice.value);
    EXPECT_EQ('p', menuRow(menuView, 10).choice.value);
    // each item of a menu answers to a letter of its own
    auto letter = [](const char* text) { return std::tolower(static_cast<unsigned char>(std::strchr(text, '~')[1])); };
    for (int m = 0; m < menuCount; ++m)
        for (int i = 0; i < menuRowCount(m); ++i)
            for (int j = i + 1; j < menuRowCount(m); ++j) {
                const char* a = menuRow(m, i).text;
                const char* b = menuRow(m, j).text;
                if (!a || !b) continue;
                SCOPED_TRACE(std::string(a) + " / " + b);
                EXPECT_NE(letter(a), letter(b));
            }
}

// The item under the pointer is highlighted, the separator never; over the
// other title the other menu opens. Each change, and only a change, redraws.
TEST(MenuBar, ThePointerMovesTheHighlight) {
    reshapeWindow(600, 600);
    closeMenu();
    MenuChoice choice;
    ASSERT_TRUE(menuBarButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 20, 10, &choice));
    ASSERT_TRUE(menuBarButton(GLUT_LEFT_BUTTON, GLUT_UP, 20, 10, &choice));
    EXPECT_EQ(menuFile, openMenu);
    EXPECT_EQ(-1, highlightedRow) << "a click opens with nothing highlighted";
    struct Step {
        int x, y;
        int menu, row;
        int redraws;
    };
    const Step steps[] = {
        {30, 30, menuFile, 0, 1},   // onto Reload
        {31, 32, menuFile, 0, 0},   // still Reload
        {30, 87, menuFile, -1, 1},  // the separator
        {30, 100, menuFile, 4, 1},  // Exit
        {300, 300, menuFile, 4, 0}, // away from the menu: the highlight stays
        {60, 10, menuView, -1, 1},  // over View
        {80, 30, menuView, 0, 1},   // Reset view
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        clearRecordedCalls();
        menuBarPassiveMotion(s.x, s.y);
        EXPECT_EQ(s.menu, openMenu);
        EXPECT_EQ(s.row, highlightedRow);
        EXPECT_EQ(s.redraws, countCalls("glutPostRedisplay"));
    }
    closeMenu();
    clearRecordedCalls();
    menuBarPassiveMotion(30, 30);
    EXPECT_EQ(noMenu, openMenu);
    EXPECT_EQ(0, countCalls("glutPostRedisplay")) << "with no menu open the pointer changes nothing";
}

TEST(MenuBar, ArrowKeysStepOverTheSeparator) {
    reshapeWindow(600, 600);
    closeMenu();
    MenuChoice choice;
    ASSERT_TRUE(menuBarSpecialKey(GLUT_KEY_F10, 0, &choice));
    EXPECT_EQ(menuFile, openMenu);
    EXPECT_EQ(0, highlightedRow) << "opened by a key, the first item is highlighted";
    struct Step {
        int key;
        int menu, row;
    };
    const Step steps[] = {
        {GLUT_KEY_DOWN, menuFile, 1}, {GLUT_KEY_DOWN, menuFile, 2}, {GLUT_KEY_DOWN, menuFile, 4}, {GLUT_KEY_DOWN, menuFile, 0},
        {GLUT_KEY_UP, menuFile, 4}, {GLUT_KEY_HOME, menuFile, 0}, {GLUT_KEY_END, menuFile, 4},  {GLUT_KEY_RIGHT, menuView, 0},
        {GLUT_KEY_DOWN, menuView, 2}, {GLUT_KEY_END, menuView, menuBindingCount(menuView) - 1},  {GLUT_KEY_DOWN, menuView, 0},
        {GLUT_KEY_UP, menuView, menuBindingCount(menuView) - 1},   {GLUT_KEY_LEFT, menuFile, 0}, {GLUT_KEY_LEFT, menuVibrations, 0},
        {GLUT_KEY_F10, noMenu, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(menuBarSpecialKey(s.key, 0, &choice));
        EXPECT_EQ(choiceNone, choice.kind);
        EXPECT_EQ(s.menu, openMenu);
        EXPECT_EQ(s.row, highlightedRow);
    }
    EXPECT_FALSE(menuBarSpecialKey(GLUT_KEY_DOWN, 0, &choice)) << "closed, the arrows are the viewer's";
}

}  // namespace
