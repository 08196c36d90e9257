// The overlay pass and the menu bar it draws, as recorded by the GL double:
// the saved and restored state, the band, the texts, the underlines, the highlight.
#include "render/overlay.h"

#include <GL/gl.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "model/molecule.h"
#include "render/frame.h"
#include "render/menus.h"
#include "resources/menu.h"
#include "view/keys.h"
#include "support/recorder.h"
#include "view/menubar.h"
#include "view/orientation.h"

namespace {

// Widens a colour table's floats to the doubles of the recorded arguments. Each float has an exact
// double, so colours can be compared with == and need no tolerance.
std::vector<double> rgb(const float* c) { return {c[0], c[1], c[2]}; }

// A text as drawn: where its baseline starts, its colour, its characters.
struct Text {
    // Window pixels, with y growing downwards as the overlay's projection sets it.
    int x, y;
    std::vector<double> colour;
    std::string chars;
};
// A filled box as drawn: corners and colour.
struct Box {
    // (x1, y1) is the top-left corner; x2 and y2 lie one past the last pixel, so 0 to 19 covers 19
    // rows.
    int x1, y1, x2, y2;
    std::vector<double> colour;
};

// Replays the recording as GL would. Each raster position opens a new text and fixes its colour,
// so a glColor3f between that position and the characters changes nothing, just as in GL. A text
// drawn in two pieces comes back as two entries.
std::vector<Text> textsDrawn() {
    std::vector<Text> texts;
    std::vector<double> colour;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glColor3f") colour = c.args;
        if (c.name == "glRasterPos2i") texts.push_back({int(c.args[0]), int(c.args[1]), colour, ""});
        // The character is the last argument. Characters recorded before the first raster position
        // have no text to join and are dropped.
        if (c.name == "glutBitmapCharacter" && !texts.empty()) texts.back().chars += char(c.args.back());
    }
    return texts;
}

// Pairs each glRecti with the latest glColor3f. A box drawn before any colour keeps an empty
// colour, which matches no table in hasBox.
std::vector<Box> boxesDrawn() {
    std::vector<Box> boxes;
    std::vector<double> colour;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glColor3f") colour = c.args;
        if (c.name == "glRecti") boxes.push_back({int(c.args[0]), int(c.args[1]), int(c.args[2]), int(c.args[3]), colour});
    }
    return boxes;
}

// Position, characters and colour must all match exactly, but the place in the drawing order
// doesn't count. Tests that care about the order index the list or look at its last entry.
bool hasText(const std::vector<Text>& texts, int x, int y, const std::string& chars, const float* colour) {
    for (const Text& t : texts)
        if (t.x == x && t.y == y && t.chars == chars && t.colour == rgb(colour)) return true;
    return false;
}

bool hasBox(const std::vector<Box>& boxes, int x1, int y1, int x2, int y2, const float* colour) {
    for (const Box& b : boxes)
        if (b.x1 == x1 && b.y1 == y1 && b.x2 == x2 && b.y2 == y2 && b.colour == rgb(colour)) return true;
    return false;
}

// Clears the recording after the resize and the new name, so what remains comes from drawOverlays
// alone. The menu state is left as it is: callers open or close the menu first.
void drawWith(int width, int height, const char* path) {
    reshapeWindow(width, height);
    setMenuBarFileName(path);
    clearRecordedCalls();
    drawOverlays();
}

TEST(Overlay, SetsAPixelProjectionAndRestoresEverything) {
    closeMenu();
    // Width and height differ so that swapping them would show in the glOrtho arguments.
    drawWith(800, 500, "run.log");
    std::vector<std::string> frame;
    // Drops the calls that draw the bar and keeps those that set state, so the list below doesn't
    // depend on the menu's contents. Any other kind of call would stay in and fail the comparison.
    for (const RecordedCall& c : recordedCalls)
        if (c.name != "glColor3f" && c.name != "glRecti" && c.name != "glRasterPos2i" && c.name != "glutBitmapCharacter")
            frame.push_back(c.name);
    const std::vector<std::string> want = {"glPushAttrib", "glDisable", "glDisable", "glDisable", "glDisable",
                                           "glDisable", "glMatrixMode", "glPushMatrix",
                                           "glLoadIdentity", "glOrtho", "glMatrixMode", "glPushMatrix", "glLoadIdentity",
                                           "glMatrixMode", "glPopMatrix", "glMatrixMode", "glPopMatrix", "glPopAttrib"};
    EXPECT_EQ(want, frame);
    // The enable bit covers the five switches turned off below, the current bit the colour and
    // raster position that the texts change. Neither covers the matrices or the matrix mode, hence
    // the pushes, pops and mode changes in the list above.
    EXPECT_EQ(std::vector<double>{GL_ENABLE_BIT | GL_CURRENT_BIT}, callsNamed("glPushAttrib")[0].args);
    const std::vector<RecordedCall> off = callsNamed("glDisable");
    EXPECT_EQ(GL_DEPTH_TEST, off[0].args[0]);
    EXPECT_EQ(GL_LIGHTING, off[1].args[0]);
    EXPECT_EQ(GL_COLOR_MATERIAL, off[2].args[0]);
    EXPECT_EQ(GL_CULL_FACE, off[3].args[0]);
    EXPECT_EQ(GL_TEXTURE_2D, off[4].args[0]);
    // (0, 0) at the top-left corner, y growing downwards
    EXPECT_EQ((std::vector<double>{0, 800, 500, 0, -1, 1}), callsNamed("glOrtho")[0].args);
    // Projection and model-view have separate stacks, so each pop must follow its own
    // glMatrixMode. The model-view pop comes last because glPopAttrib, with these bits, would not
    // bring the mode back.
    const std::vector<RecordedCall> modes = callsNamed("glMatrixMode");
    EXPECT_EQ(GL_PROJECTION, modes[0].args[0]);
    EXPECT_EQ(GL_MODELVIEW, modes[1].args[0]);
    EXPECT_EQ(GL_PROJECTION, modes[2].args[0]);
    EXPECT_EQ(GL_MODELVIEW, modes.back().args[0]) << "the frame goes on in the model-view matrix";
}

TEST(Overlay, AWindowWithoutAreaDrawsNothing) {
    // Not even the attribute push is recorded: the pass stops before its first GL call.
    drawWith(0, 0, "run.log");
    EXPECT_TRUE(recordedCalls.empty());
    // The window size outlasts a test, so this leaves one with an area behind.
    drawWith(600, 600, "run.log");
}

// The molecule's frame stays as it was; the pass comes after it, once, before the buffers are shown.
TEST(Overlay, DisplayFrameDrawsItOnceAfterTheMolecule) {
    molecule = Molecule{};
    molecule.atomCount = 1;
    molecule.atoms[0] = {8, 0, 0, 0};
    // Set by hand, not computed from the atom.
    viewExtent = 2.0;
    closeMenu();
    reshapeWindow(600, 600);
    clearRecordedCalls();
    displayFrame();
    // Index of the first call with this name. A name that was never recorded gives the number of
    // calls, which as the left side of EXPECT_LT cannot pass.
    auto at = [](const std::string& name) {
        for (size_t i = 0; i < recordedCalls.size(); ++i)
            if (recordedCalls[i].name == name) return i;
        return recordedCalls.size();
    };
    // labels and selection marks, when other tests left them on, save state of their own
    EXPECT_LE(1, countCalls("glPushAttrib"));
    // Pushes may be more than one, so glOrtho shows that the overlay pass ran once; gluPerspective
    // does the same for the molecule.
    EXPECT_EQ(1, countCalls("glOrtho"));
    EXPECT_EQ(1, countCalls("gluPerspective"));
    EXPECT_LT(at("gluDeleteQuadric"), at("glPushAttrib"));
    EXPECT_LT(at("glPopAttrib"), at("glFlush"));
    EXPECT_LT(at("glFlush"), at("glutSwapBuffers"));
}

TEST(Overlay, TextIsWhiteHelveticaOnItsBaseline) {
    reshapeWindow(600, 600);
    clearRecordedCalls();
    // Called without the pass around it. The recording was just cleared, so the white found below
    // must be set by drawOverlayText itself.
    drawOverlayText(8, 36, "H2O");
    const std::vector<Text> texts = textsDrawn();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(8, texts[0].x);
    EXPECT_EQ(36, texts[0].y);
    EXPECT_EQ("H2O", texts[0].chars);
    EXPECT_EQ((std::vector<double>{1, 1, 1}), texts[0].colour);
}

// With the double's 7-pixel font: File at 8, View at 52, Vibrations at 96,
// each underlined at its mnemonic, the file's name ending 8 pixels from the right edge.
TEST(MenuBarDrawing, ClosedBarShowsTitlesUnderlinedAndTheFileName) {
    closeMenu();
    drawWith(600, 600, "/home/chem/benzene.log");
    const std::vector<Box> boxes = boxesDrawn();
    EXPECT_TRUE(hasBox(boxes, 0, 0, 600, 19, menuGroundColour)) << "the band";
    EXPECT_TRUE(hasBox(boxes, 0, 19, 600, 20, menuEdgeColour)) << "its lower edge";
    EXPECT_TRUE(hasBox(boxes, 8, 16, 15, 17, menuTextColour)) << "F underlined";
    EXPECT_TRUE(hasBox(boxes, 52, 16, 59, 17, menuTextColour)) << "V underlined";
    EXPECT_TRUE(hasBox(boxes, 103, 16, 110, 17, menuTextColour)) << "Vibrations' i underlined";
    EXPECT_FALSE(hasBox(boxes, 0, 0, 44, 19, menuHighlightColour)) << "no title lit";
    const std::vector<Text> texts = textsDrawn();
    ASSERT_EQ(4u, texts.size());
    EXPECT_TRUE(hasText(texts, 96, 14, "Vibrations", menuTextColour));
    EXPECT_TRUE(hasText(texts, 8, 14, "File", menuTextColour));
    EXPECT_TRUE(hasText(texts, 52, 14, "View", menuTextColour));
    EXPECT_TRUE(hasText(texts, 600 - 8 - 7 * 11, 14, "benzene.log", menuFileNameColour));
    for (const Box& b : boxes) EXPECT_LE(b.y2, menuBarHeight) << "nothing below the bar";
}

TEST(MenuBarDrawing, TheFileNameGivesWayInANarrowWindow) {
    closeMenu();
    struct Case {
        const char* name;
        int width;
        std::vector<std::string> texts;  // after File, View and Vibrations
        int x;                           // where the first of them starts
    };
    const Case cases[] = {
        {"wide enough", 386, {"benzene.gaussian.log"}, 386 - 8 - 140},
        // 96 pixels of room: "..." (21) and the last 10 characters (70)
        {"its start cut", 286, {"...", "ussian.log"}, 286 - 8 - 91},
        {"no room at all", 186, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawWith(c.width, 400, "benzene.gaussian.log");
        const std::vector<Text> texts = textsDrawn();
        ASSERT_EQ(3 + c.texts.size(), texts.size());
        for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(c.texts[i], texts[3 + i].chars);
        if (!c.texts.empty()) {
            EXPECT_EQ(c.x, texts[3].x);
            EXPECT_LE(texts.back().x + 7 * int(texts.back().chars.size()), c.width - 8);
        }
    }
}

TEST(MenuBarDrawing, OpenFileMenuShowsItemsAcceleratorsSeparatorAndHighlight) {
    reshapeWindow(600, 600);
    closeMenu();
    MenuChoice choice;
    menuBarButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 20, 10, &choice);
    menuBarButton(GLUT_LEFT_BUTTON, GLUT_UP, 20, 10, &choice);
    menuBarPassiveMotion(30, 100);  // over Exit
    ASSERT_EQ(menuFile, openMenu);
    ASSERT_EQ(4, highlightedRow);
    drawWith(600, 600, "run.log");
    const std::vector<Box> boxes = boxesDrawn();
    const std::vector<Text> texts = textsDrawn();
    // the open title lit, its text light
    EXPECT_TRUE(hasBox(boxes, 0, 0, 44, 19, menuHighlightColour));
    EXPECT_TRUE(hasText(texts, 8, 14, "File", menuHighlightTextColour));
    EXPECT_TRUE(hasText(texts, 52, 14, "View", menuTextColour));
    // the list: its frame, its ground, the rows
    EXPECT_TRUE(hasBox(boxes, 0, 20, 183, 114, menuEdgeColour));
    EXPECT_TRUE(hasBox(boxes, 1, 21, 182, 113, menuGroundColour));
    EXPECT_TRUE(hasText(texts, 13, 37, "Reload", menuTextColour));
    EXPECT_TRUE(hasText(texts, 182 - 12 - 70, 37, "F5, Ctrl+R", menuTextColour));
    EXPECT_TRUE(hasBox(boxes, 13, 39, 20, 40, menuTextColour)) << "R underlined";
    EXPECT_TRUE(hasBox(boxes, 7, 87, 176, 88, menuEdgeColour)) << "the separator";
    EXPECT_TRUE(hasBox(boxes, 1, 91, 182, 111, menuHighlightColour)) << "Exit highlighted";
    EXPECT_TRUE(hasText(texts, 13, 105, "Exit", menuHighlightTextColour));
    EXPECT_TRUE(hasText(texts, 182 - 12 - 70, 105, "F3, Ctrl+Q", menuHighlightTextColour));
    EXPECT_TRUE(hasBox(boxes, 13, 107, 20, 108, menuHighlightTextColour)) << "E underlined";
    EXPECT_FALSE(hasBox(boxes, 1, 23, 182, 43, menuHighlightColour)) << "Reload not lit";
    // the list is drawn last, over the bar's file name
    EXPECT_EQ("F3, Ctrl+Q", texts.back().chars);
    closeMenu();
}

TEST(MenuBarDrawing, OpenViewMenuListsTheViewerKeys) {
    reshapeWindow(600, 600);
    closeMenu();
    MenuChoice choice;
    menuBarKey('v', GLUT_ACTIVE_ALT, &choice);
    ASSERT_EQ(menuView, openMenu);
    drawWith(600, 600, "run.log");
    const std::vector<Text> texts = textsDrawn();
    EXPECT_TRUE(hasText(texts, 57, 37, "Reset view", menuHighlightTextColour));
    EXPECT_TRUE(hasText(texts, 45 + 216 - 12 - 7, 37, "r", menuHighlightTextColour));
    EXPECT_TRUE(hasText(texts, 57, 65, "Next geometry", menuTextColour));
    EXPECT_TRUE(hasText(texts, 45 + 216 - 12 - 63, 65, "Page Down", menuTextColour));
    EXPECT_TRUE(hasBox(boxesDrawn(), 44, 0, 88, 19, menuHighlightColour));
    // The rows below, one per item of the table: 20 pixels each, a separator 8.
    int baseline = 37 + 20;
    for (int i = 1; i < menuBindingCount(menuView); ++i) {
        const KeyBinding& item = menuBinding(menuView, i);
        if (!item.menuText) {
            baseline += 8;
            continue;
        }
        SCOPED_TRACE(item.menuText);
        std::string text = item.menuText;
        text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
        const int acceleratorWidth = 7 * static_cast<int>(std::string(item.accelerator).size());
        EXPECT_TRUE(hasText(texts, 57, baseline, text, menuTextColour));
        EXPECT_TRUE(hasText(texts, 45 + 216 - 12 - acceleratorWidth, baseline, item.accelerator, menuTextColour));
        baseline += 20;
    }
    EXPECT_EQ(37 + 20 * 13 + 8 * 2, baseline) << "Scan points the last";
    closeMenu();
}

}  // namespace
