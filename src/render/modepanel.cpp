// The mode panel, drawn every frame from the app's list of modes.
#include "render/modepanel.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>

#include "render/frame.h"
#include "render/measureplot.h"
#include "render/overlay.h"
#include "render/plot.h"
#include "render/spectrum.h"
#include "view/menubar.h"

constexpr int wheelLines = 3;  // lines one wheel step scrolls
constexpr float panelColour[4] = {0.0f, 0.0f, 0.0f, 0.6f};
constexpr float chosenColour[3] = {0.25f, 0.35f, 0.6f};
constexpr float imaginaryColour[3] = {1.0f, 0.5f, 0.4f};
constexpr float headerColour[3] = {0.7f, 0.7f, 0.7f};

// The panel's scrolling, seen by no other module but its tests.
int modePanelTop = 0;

PanelBox modePanelBox() {
    PanelBox b;
    b.width = modePanelWidth < windowWidth ? modePanelWidth : windowWidth;
    b.x = windowWidth - b.width;
    b.y = menuBarHeight;
    const int bottom = plotShown() || measurePlotShown() || spectrumShown() ? plotLayout().bandY : windowHeight;
    b.height = bottom > b.y ? bottom - b.y : 0;
    return b;
}

// Lines that fit under the header.
static int visibleLines() {
    const int n = (modePanelBox().height - modePanelPadding) / modeLineHeight - 1;
    return n > 1 ? n : 1;
}

static int lineCount() { return static_cast<int>(modeLines().size()); }

static void clampTop() {
    const int most = lineCount() - visibleLines();
    if (modePanelTop > most) modePanelTop = most;
    if (modePanelTop < 0) modePanelTop = 0;
}

void keepModeLineInView(int line) {
    if (line < modePanelTop) modePanelTop = line;
    if (line >= modePanelTop + visibleLines()) modePanelTop = line - visibleLines() + 1;
    clampTop();
}

static bool insidePanel(int x, int y) {
    if (!modePanelShown()) return false;
    const PanelBox b = modePanelBox();
    return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

bool scrollModePanel(int x, int y, bool down) {
    if (!insidePanel(x, y)) return false;
    const int before = modePanelTop;
    modePanelTop += down ? wheelLines : -wheelLines;
    clampTop();
    if (modePanelTop != before) glutPostRedisplay();
    return true;
}

bool clickModePanel(int x, int y) {
    if (!insidePanel(x, y)) return false;
    const PanelBox b = modePanelBox();
    // the header is the first line; the lines follow it
    const int row = (y - b.y - modePanelPadding) / modeLineHeight - 1;
    const int line = modePanelTop + row;
    if (row >= 0 && line < lineCount() && shownVibrations()) chooseModeLine(line);
    return true;
}

int modeCaptionShift() {
    return modePanelShown() && modeCaption()[0] ? modeCaptionGap : 0;
}

// "825.18i" for an imaginary frequency, else "1612.34".
static void formatFrequency(double frequency, char* text, size_t size) {
    if (frequency < 0.0)
        std::snprintf(text, size, "%.2fi", -frequency);
    else
        std::snprintf(text, size, "%.2f", frequency);
}

static void drawLine(const PanelBox& b, int row, const Vibration& mode, int number, bool raman, bool chosen) {
    const int top = b.y + modePanelPadding + (row + 1) * modeLineHeight;
    if (chosen) drawOverlayBox(b.x, top, b.width, modeLineHeight, chosenColour);
    char frequency[32];
    formatFrequency(mode.frequency, frequency, sizeof frequency);
    char text[96];
    int used = std::snprintf(text, sizeof text, "%3d %9s", number, frequency);
    if (used < 0) return;
    if (mode.hasIntensity)
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), " %7.2f", mode.intensity);
    else
        used += std::snprintf(text + used, sizeof text - static_cast<size_t>(used), "        ");
    if (raman && mode.hasActivity && used < static_cast<int>(sizeof text))
        std::snprintf(text + used, sizeof text - static_cast<size_t>(used), " %7.2f", mode.activity);
    static const float white[3] = {1.0f, 1.0f, 1.0f};
    drawOverlayTextIn(b.x + modePanelPadding, top + modeLineHeight - 3, text,
                      mode.frequency < 0.0 ? imaginaryColour : white);
}

void drawModePanel() {
    if (!modePanelShown() || windowWidth <= 0 || windowHeight <= 0) return;
    drawOverlayText(captionX, captionY + modeCaptionGap, modeCaption());
    const PanelBox b = modePanelBox();
    if (b.height <= 0) return;
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(panelColour[0], panelColour[1], panelColour[2], panelColour[3]);
    glRecti(b.x, b.y, b.x + b.width, b.y + b.height);
    glDisable(GL_BLEND);
    const VibrationSection* section = shownVibrations();
    if (!section || section->modes.empty()) {
        drawOverlayText(b.x + modePanelPadding, b.y + modePanelPadding + modeLineHeight - 3,
                        "No vibrations for this geometry");
        glPopAttrib();
        return;
    }
    bool raman = false;
    for (const Vibration& mode : section->modes) raman = raman || mode.hasActivity;
    drawOverlayTextIn(b.x + modePanelPadding, b.y + modePanelPadding + modeLineHeight - 3,
                      raman ? "  #      cm-1       IR   Raman" : "  #      cm-1       IR", headerColour);
    clampTop();
    const std::vector<int>& lines = modeLines();
    const int chosen = chosenModeLine();
    const int count = static_cast<int>(lines.size());
    for (int row = 0; row < visibleLines() && modePanelTop + row < count; ++row) {
        const int line = modePanelTop + row;
        const int k = lines[static_cast<size_t>(line)];
        if (k < 0 || k >= static_cast<int>(section->modes.size())) continue;
        drawLine(b, row, section->modes[static_cast<size_t>(k)], line + 1, raman, line == chosen);
    }
    glPopAttrib();
}
