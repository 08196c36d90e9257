// The energy plot, drawn from the listed geometries every frame, so it follows the list as it changes.
#include "render/plot.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>

#include "render/energytext.h"
#include "render/frame.h"
#include "render/overlay.h"

static bool shown = false;

constexpr int bandFraction = 5;        // the band is a fifth of the window's height
constexpr int smallestBand = 48;       // pixels: room for two lines of text and the axes
constexpr int valueMargin = 64;        // pixels left of the y axis, for its end values
constexpr int sideMargin = 20;         // pixels right of the x axis's end
constexpr int topMargin = 12;          // pixels above the highest value
constexpr int numberMargin = 18;       // pixels below the x axis, for the geometry numbers

void drawShownMark(const PlotLayout& p, int x, bool hasValue, int y) {
    glColor3f(markColour[0], markColour[1], markColour[2]);
    glBegin(GL_LINES);
    glVertex2d(x, p.top);
    glVertex2d(x, p.bottom);
    glEnd();
    if (hasValue) glRecti(x - markHalf, y - markHalf, x + markHalf + 1, y + markHalf + 1);
}

PlotLayout plotLayout() {
    PlotLayout p;
    p.bandHeight = windowHeight / bandFraction;
    if (p.bandHeight < smallestBand) p.bandHeight = smallestBand < windowHeight ? smallestBand : windowHeight;
    p.bandX = 0;
    p.bandY = windowHeight - p.bandHeight;
    p.bandWidth = windowWidth;
    p.left = p.bandX + valueMargin;
    p.right = p.bandX + p.bandWidth - sideMargin;
    if (p.right <= p.left) p.right = p.left + 1;
    p.top = p.bandY + topMargin;
    p.bottom = p.bandY + p.bandHeight - numberMargin;
    if (p.bottom <= p.top) p.bottom = p.top + 1;
    return p;
}

void togglePlot() {
    shown = !shown;
    glutPostRedisplay();
}

void hidePlot() { shown = false; }

bool plotShown() { return shown; }

// The lowest and highest energy of the listed geometries; false with fewer than two energies.
static bool energyRange(double* lowest, double* highest, long* count) {
    const GeometryIndex& index = plottedList();
    *count = 0;
    for (const GeometryEntry& g : index.geometries) {
        if (!g.hasEnergy) continue;
        if (*count == 0 || g.energy < *lowest) *lowest = g.energy;
        if (*count == 0 || g.energy > *highest) *highest = g.energy;
        ++*count;
    }
    return *count >= 2;
}

double plotX(const PlotLayout& p, long i, long n) {
    if (n <= 1) return 0.5 * (p.left + p.right);
    return p.left + (p.right - p.left) * static_cast<double>(i) / static_cast<double>(n - 1);
}

long plotIndexAt(const PlotLayout& p, int x, long n) {
    long nearest = std::lround(static_cast<double>(x - p.left) * static_cast<double>(n - 1) / (p.right - p.left));
    if (nearest < 0) nearest = 0;
    if (nearest > n - 1) nearest = n - 1;
    return nearest;
}

// Pixel y of an energy between the lowest and the highest. Halves of the
// energies differ by a finite amount where the energies themselves may not
// (1e308 above -1e308), and halving both leaves their ratio as it is.
static double yOf(const PlotLayout& p, double energy, double lowest, double highest) {
    if (highest <= lowest) return p.bottom;
    return p.bottom - (p.bottom - p.top) * ((energy / 2 - lowest / 2) / (highest / 2 - lowest / 2));
}

void drawEnergyPlot() {
    if (!shown || windowWidth <= 0 || windowHeight <= 0) return;
    const PlotLayout p = plotLayout();
    // Blending only for the band, so that nothing else drawn is blended.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(bandColour[0], bandColour[1], bandColour[2], bandColour[3]);
    glRecti(p.bandX, p.bandY, p.bandX + p.bandWidth, p.bandY + p.bandHeight);
    glDisable(GL_BLEND);

    double lowest = 0.0, highest = 0.0;
    long energies = 0;
    if (!energyRange(&lowest, &highest, &energies)) {
        const char* note = energies == 1 ? "Only one energy in this file" : "No energies in this file";
        drawOverlayText(p.bandX + 12, p.bandY + p.bandHeight / 2 + 4, note);
        glPopAttrib();
        return;
    }
    const GeometryIndex& index = plottedList();
    const long n = static_cast<long>(index.geometries.size());
    const double span = (highest - lowest) * kcalPerHartree;  // infinite where the energies are far apart

    glColor3f(axisColour[0], axisColour[1], axisColour[2]);
    glBegin(GL_LINES);
    glVertex2d(p.left, p.top);
    glVertex2d(p.left, p.bottom);
    glVertex2d(p.left, p.bottom);
    glVertex2d(p.right, p.bottom);
    glEnd();

    glColor3f(lineColour[0], lineColour[1], lineColour[2]);
    glBegin(GL_LINE_STRIP);
    for (long i = 0; i < n; ++i) {
        const GeometryEntry& g = index.geometries[static_cast<size_t>(i)];
        if (g.hasEnergy) glVertex2d(plotX(p, i, n), yOf(p, g.energy, lowest, highest));
    }
    glEnd();
    glPointSize(3.0f);
    glBegin(GL_POINTS);
    for (long i = 0; i < n; ++i) {
        const GeometryEntry& g = index.geometries[static_cast<size_t>(i)];
        if (g.hasEnergy) glVertex2d(plotX(p, i, n), yOf(p, g.energy, lowest, highest));
    }
    glEnd();

    // The shown geometry: a line across the plot at its x, a square on its energy.
    const long k = plottedShownIndex();
    if (k >= 0 && k < n) {
        const GeometryEntry& g = index.geometries[static_cast<size_t>(k)];
        drawShownMark(p, static_cast<int>(std::lround(plotX(p, k, n))), g.hasEnergy,
                      g.hasEnergy ? static_cast<int>(std::lround(yOf(p, g.energy, lowest, highest))) : 0);
    }

    // The span in kcal/mol keeps two decimals within the band's margin, and an
    // exponent where it would outgrow it; no number stands for a span that a
    // double cannot hold.
    char text[64];
    if (std::isfinite(span)) {
        std::snprintf(text, sizeof text, std::fabs(span) < fixedEnergyLimit ? "%.2f" : "%.2e", span);
        drawOverlayText(p.bandX + 6, p.top + 8, text);
    }
    drawOverlayText(p.bandX + 6, p.top + 22, "kcal/mol");
    drawOverlayText(p.bandX + 6, p.bottom, "0.00");
    char lastText[64];
    if (!plottedAxisEnds(text, lastText, sizeof text)) {
        std::snprintf(text, sizeof text, "%lld", index.droppedGeometries + 1);
        std::snprintf(lastText, sizeof lastText, "%lld", index.droppedGeometries + static_cast<long long>(n));
    }
    drawOverlayText(p.left, p.bottom + 14, text);
    drawOverlayText(p.right - 6 * static_cast<int>(std::char_traits<char>::length(lastText)), p.bottom + 14, lastText);
    glPopAttrib();
}

bool clickEnergyPlot(int x, int y) {
    if (!shown || windowWidth <= 0 || windowHeight <= 0) return false;
    const PlotLayout p = plotLayout();
    if (y < p.bandY || y >= p.bandY + p.bandHeight || x < p.bandX || x >= p.bandX + p.bandWidth) return false;
    double lowest = 0.0, highest = 0.0;
    long energies = 0;
    if (!energyRange(&lowest, &highest, &energies)) return false;
    const long n = static_cast<long>(plottedList().geometries.size());
    showPlottedGeometry(plotIndexAt(p, x, n));
    return true;
}
