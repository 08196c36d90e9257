// The mode panel: a column at the window's right, one line per vibration, and the mode's caption line.
#pragma once

#include <vector>

#include "input/vibrations.h"

constexpr int modePanelWidth = 180;     // pixels, at the window's right edge
constexpr int modeLineHeight = 14;      // pixels a line of the panel
constexpr int modePanelPadding = 6;     // pixels inside the panel, left of the text and above the first line
constexpr int modeCaptionGap = 18;      // pixels from the caption's baseline down to the mode's line

// What the panel shows, given by the app's vibrations (app/renderhooks.cpp).
extern bool (*modePanelShown)();
extern const VibrationSection* (*shownVibrations)();  // the shown geometry's modes; null: none
extern const std::vector<int>& (*modeLines)();        // the modes in the panel's order: imaginary ones first
extern int (*chosenModeLine)();                       // the chosen line, -1 none
extern void (*chooseModeLine)(int line);              // as a click on that line
extern const char* (*modeCaption)();                  // "Mode K of N: ..."; "" without a chosen mode

// The panel's box from under the menu bar to the bottom band, in window pixels.
struct PanelBox {
    int x, y, width, height;
};
PanelBox modePanelBox();

// The first line shown; the panel scrolls it to keep a line in view, and by wheel steps.
extern int modePanelTop;
void keepModeLineInView(int line);
// A wheel step over the shown panel scrolls it by three lines; false elsewhere.
bool scrollModePanel(int x, int y, bool down);
// A left click on the shown panel chooses the line under it and is taken; false elsewhere.
bool clickModePanel(int x, int y);
// Pixels the mode's caption line takes under the caption: the lines below it move down by it.
int modeCaptionShift();

// The panel, its header and lines, the chosen one marked; "No vibrations for
// this geometry" where there are none; and the mode's caption line. Inside
// the overlay pass's pixel projection.
void drawModePanel();
