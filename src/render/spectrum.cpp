// The IR spectrum, drawn from the shown geometry's modes every frame, in the energy plot's band.
#include "render/spectrum.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/frame.h"
#include "render/modepanel.h"
#include "render/overlay.h"
#include "render/plot.h"

static bool shown = false;

constexpr float stickColour[3] = {0.4f, 0.8f, 1.0f};
constexpr float irColour[3] = {0.4f, 0.8f, 1.0f};
constexpr float ramanColour[3] = {1.0f, 0.6f, 0.3f};
constexpr float chosenColour[3] = {1.0f, 0.85f, 0.2f};

void toggleSpectrum() {
    shown = !shown;
    glutPostRedisplay();
}

void hideSpectrum() { shown = false; }

bool spectrumShown() { return shown; }

double spectrumAxisEnd(const VibrationSection& section) {
    double highest = 0.0;  // cm-1
    for (const Vibration& mode : section.modes)
        if (std::isfinite(mode.frequency) && mode.frequency > highest) highest = mode.frequency;
    if (highest <= 0.0) return axisRounding;
    // 3000 x 1.1 comes out a hair above 3300 in binary: a step stays where it lands
    return std::ceil(highest * axisHeadroom / axisRounding - 1e-9) * axisRounding;
}

double spectrumX(const PlotLayout& p, double wavenumber, double axisEnd) {
    return p.right - (p.right - p.left) * (wavenumber / axisEnd);
}

// The drawn modes: real, finite, inside the axis.
static bool drawn(const Vibration& mode, double axisEnd) {
    return std::isfinite(mode.frequency) && mode.frequency > 0.0 && mode.frequency <= axisEnd;
}

// A Lorentzian of unit height per mode, weighted by its IR intensity or its Raman activity.
static double envelopeAt(const VibrationSection& section, double wavenumber, bool raman, double axisEnd) {
    const double half = 0.5 * lorentzianWidth;
    double sum = 0.0;
    for (const Vibration& mode : section.modes) {
        if (!drawn(mode, axisEnd)) continue;
        const double weight = raman ? (mode.hasActivity ? mode.activity : 0.0) : (mode.hasIntensity ? mode.intensity : 0.0);
        if (!(weight > 0.0) || !std::isfinite(weight)) continue;
        const double dx = wavenumber - mode.frequency;
        sum += weight * half * half / (dx * dx + half * half);
    }
    return sum;
}

// The curve across the axis, one point per pixel column, scaled to its own maximum.
static void drawEnvelope(const PlotLayout& p, const VibrationSection& section, bool raman, double axisEnd,
                         const float colour[3]) {
    const int columns = p.right - p.left + 1;
    std::vector<double> values(static_cast<size_t>(columns));
    double largest = 0.0;
    for (int c = 0; c < columns; ++c) {
        const double wavenumber = axisEnd * (1.0 - static_cast<double>(c) / (columns - 1 > 0 ? columns - 1 : 1));
        values[static_cast<size_t>(c)] = envelopeAt(section, wavenumber, raman, axisEnd);
        if (values[static_cast<size_t>(c)] > largest) largest = values[static_cast<size_t>(c)];
    }
    if (!(largest > 0.0)) return;
    glColor3f(colour[0], colour[1], colour[2]);
    glBegin(GL_LINE_STRIP);
    for (int c = 0; c < columns; ++c)
        glVertex2d(p.left + c, p.bottom - (p.bottom - p.top) * values[static_cast<size_t>(c)] / largest);
    glEnd();
}

void drawSpectrum() {
    if (!shown || windowWidth <= 0 || windowHeight <= 0) return;
    const PlotLayout p = plotLayout();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(bandColour[0], bandColour[1], bandColour[2], bandColour[3]);
    glRecti(p.bandX, p.bandY, p.bandX + p.bandWidth, p.bandY + p.bandHeight);
    glDisable(GL_BLEND);
    const VibrationSection* section = shownVibrations();
    if (!section || section->modes.empty()) {
        drawOverlayText(p.bandX + 12, p.bandY + p.bandHeight / 2 + 4, "No vibrations for this geometry");
        glPopAttrib();
        return;
    }
    const double axisEnd = spectrumAxisEnd(*section);

    glColor3f(axisColour[0], axisColour[1], axisColour[2]);
    glBegin(GL_LINES);
    glVertex2d(p.left, p.bottom);
    glVertex2d(p.right, p.bottom);
    glEnd();

    double strongest = 0.0;  // km/mol
    bool raman = false;
    for (const Vibration& mode : section->modes) {
        if (!drawn(mode, axisEnd)) continue;
        if (mode.hasIntensity && std::isfinite(mode.intensity) && mode.intensity > strongest) strongest = mode.intensity;
        raman = raman || mode.hasActivity;
    }
    const std::vector<int>& lines = modeLines();
    const int chosen = chosenModeLine();
    const int chosenMode = chosen >= 0 && chosen < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(chosen)] : -1;
    glBegin(GL_LINES);
    for (size_t k = 0; k < section->modes.size(); ++k) {
        const Vibration& mode = section->modes[k];
        if (!drawn(mode, axisEnd)) continue;
        const double x = spectrumX(p, mode.frequency, axisEnd);
        const double share = strongest > 0.0 && mode.hasIntensity && std::isfinite(mode.intensity) && mode.intensity > 0.0
                                 ? mode.intensity / strongest
                                 : 0.0;
        const float* colour = static_cast<int>(k) == chosenMode ? chosenColour : stickColour;
        glColor3f(colour[0], colour[1], colour[2]);
        // a stick of no intensity is still a short tick, so that it can be found and picked
        const double height = share > 0.0 ? share * (p.bottom - p.top) : 3.0;
        glVertex2d(x, p.bottom);
        glVertex2d(x, p.bottom - height);
    }
    glEnd();
    drawEnvelope(p, *section, false, axisEnd, irColour);
    if (raman) drawEnvelope(p, *section, true, axisEnd, ramanColour);

    char text[32];
    std::snprintf(text, sizeof text, "%.0f", axisEnd);
    drawOverlayText(p.left - 6 * static_cast<int>(std::char_traits<char>::length(text)) / 2, p.bottom + 14, text);
    drawOverlayText(p.right - 3, p.bottom + 14, "0");
    drawOverlayText(p.bandX + 6, p.bottom + 14, "cm-1");
    drawOverlayTextIn(p.bandX + 6, p.top + 8, "IR", irColour);
    if (raman) drawOverlayTextIn(p.bandX + 6, p.top + 22, "Raman", ramanColour);
    glPopAttrib();
}

bool clickSpectrum(int x, int y) {
    if (!shown || windowWidth <= 0 || windowHeight <= 0) return false;
    const PlotLayout p = plotLayout();
    if (y < p.bandY || y >= p.bandY + p.bandHeight || x < p.bandX || x >= p.bandX + p.bandWidth) return false;
    const VibrationSection* section = shownVibrations();
    if (!section) return true;
    const double axisEnd = spectrumAxisEnd(*section);
    int nearest = -1;
    double nearestDistance = 0.0;  // pixels
    for (size_t k = 0; k < section->modes.size(); ++k) {
        if (!drawn(section->modes[k], axisEnd)) continue;
        // counted from the pixel column the stick lands in
        const double distance = std::fabs(std::round(spectrumX(p, section->modes[k].frequency, axisEnd)) - x);
        if (distance <= stickPickDistance && (nearest < 0 || distance < nearestDistance)) {
            nearestDistance = distance;
            nearest = static_cast<int>(k);
        }
    }
    if (nearest < 0) return true;
    const std::vector<int>& lines = modeLines();
    for (size_t line = 0; line < lines.size(); ++line)
        if (lines[line] == nearest) chooseModeLine(static_cast<int>(line));
    return true;
}
