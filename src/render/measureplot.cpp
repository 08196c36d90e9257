// The measurement plot, drawn every frame from the values come so far, in the
// energy plot's band, axes and marks.
#include "render/measureplot.h"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/molecule.h"
#include "model/symbols.h"
#include "render/frame.h"
#include "render/overlay.h"
#include "render/plot.h"

static bool shown = false;

void toggleMeasurePlot() {
    shown = !shown;
    glutPostRedisplay();
}

void hideMeasurePlot() {
    if (!shown) return;
    shown = false;
    glutPostRedisplay();
}

bool measurePlotShown() { return shown; }

// The lowest and highest of the values come; false when none is there.
static bool valueRange(const MeasuredRun& run, double* lowest, double* highest) {
    bool any = false;
    for (long i = 0; i < run.done; ++i) {
        const double v = run.values[i];
        if (!std::isfinite(v)) continue;
        if (!any || v < *lowest) *lowest = v;
        if (!any || v > *highest) *highest = v;
        any = true;
    }
    return any;
}

static double yOf(const PlotLayout& p, double value, double lowest, double highest) {
    if (highest <= lowest) return 0.5 * (p.top + p.bottom);
    return p.bottom - (p.bottom - p.top) * ((value - lowest) / (highest - lowest));
}

// "C1-C2-C3 angle, 1200 of 5000 geometries": the atoms named by the shown
// geometry's elements, what is measured, and how far the values have come.
static void formatPlotCaption(const MeasuredRun& run, char* text, int size) {
    static const char* const kinds[] = {"", "", "distance", "angle", "dihedral"};
    char names[maxMeasuredAtoms * atomNameSize + maxMeasuredAtoms] = "";
    for (int i = 0; i < run.atomCount; ++i) {
        const int n = run.atoms[i];
        char name[atomNameSize];
        formatAtomName(n <= molecule.atomCount ? molecule.atoms[n - 1].atomicNumber : 0, n, name);
        if (i > 0) std::strcat(names, "-");
        std::strcat(names, name);
    }
    if (run.done < run.total)
        std::snprintf(text, size, "%s %s, %ld of %ld geometries", names, kinds[run.atomCount], run.done, run.total);
    else
        std::snprintf(text, size, "%s %s, %ld geometries", names, kinds[run.atomCount], run.total);
}

// A value as the y axis's ends write it: Å to 4 decimals, degrees to 2.
static void formatValue(const MeasuredRun& run, double value, char* text, int size) {
    std::snprintf(text, size, run.atomCount == 2 ? "%.4f" : "%.2f", value);
}

void drawMeasurePlot() {
    if (!shown || windowWidth <= 0 || windowHeight <= 0) return;
    const PlotLayout p = plotLayout();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(bandColour[0], bandColour[1], bandColour[2], bandColour[3]);
    glRecti(p.bandX, p.bandY, p.bandX + p.bandWidth, p.bandY + p.bandHeight);
    glDisable(GL_BLEND);

    MeasuredRun run;
    if (!measuredValues(&run)) {
        drawOverlayText(p.bandX + 12, p.bandY + p.bandHeight / 2 + 4, "Select two to four atoms to measure them");
        glPopAttrib();
        return;
    }
    const long n = run.total;

    glColor3f(axisColour[0], axisColour[1], axisColour[2]);
    glBegin(GL_LINES);
    glVertex2d(p.left, p.top);
    glVertex2d(p.left, p.bottom);
    glVertex2d(p.left, p.bottom);
    glVertex2d(p.right, p.bottom);
    glEnd();

    double lowest = 0.0, highest = 0.0;
    const bool any = valueRange(run, &lowest, &highest);
    if (any) {
        // a geometry without the value breaks the line
        glColor3f(lineColour[0], lineColour[1], lineColour[2]);
        bool open = false;
        for (long i = 0; i < run.done; ++i) {
            const double v = run.values[i];
            if (!std::isfinite(v)) {
                if (open) glEnd();
                open = false;
                continue;
            }
            if (!open) glBegin(GL_LINE_STRIP);
            open = true;
            glVertex2d(plotX(p, i, n), yOf(p, v, lowest, highest));
        }
        if (open) glEnd();
        glPointSize(3.0f);
        glBegin(GL_POINTS);
        for (long i = 0; i < run.done; ++i)
            if (std::isfinite(run.values[i])) glVertex2d(plotX(p, i, n), yOf(p, run.values[i], lowest, highest));
        glEnd();
    }

    const long k = plottedShownIndex();
    if (k >= 0 && k < n) {
        const bool hasValue = k < run.done && std::isfinite(run.values[k]);
        drawShownMark(p, static_cast<int>(std::lround(plotX(p, k, n))), hasValue,
                      hasValue ? static_cast<int>(std::lround(yOf(p, run.values[k], lowest, highest))) : 0);
    }

    char text[160];
    if (any) {
        formatValue(run, highest, text, sizeof text);
        drawOverlayText(p.bandX + 6, p.top + 8, text);
        formatValue(run, lowest, text, sizeof text);
        drawOverlayText(p.bandX + 6, p.bottom, text);
    }
    // the bitmap fonts are Latin-1: 0xC5 is the Ångström sign, 0xB0 the degree sign
    drawOverlayText(p.bandX + 6, p.top + 22, run.atomCount == 2 ? "\xC5" : "\xB0");
    formatPlotCaption(run, text, sizeof text);
    drawOverlayText(p.left + 8, p.bandY + 12, text);
    const long long dropped = plottedList().droppedGeometries;
    std::snprintf(text, sizeof text, "%lld", dropped + 1);
    drawOverlayText(p.left, p.bottom + 14, text);
    std::snprintf(text, sizeof text, "%lld", dropped + static_cast<long long>(n));
    drawOverlayText(p.right - 6 * static_cast<int>(std::strlen(text)), p.bottom + 14, text);
    glPopAttrib();
}

bool clickMeasurePlot(int x, int y) {
    if (!shown || windowWidth <= 0 || windowHeight <= 0) return false;
    const PlotLayout p = plotLayout();
    if (y < p.bandY || y >= p.bandY + p.bandHeight || x < p.bandX || x >= p.bandX + p.bandWidth) return false;
    const long n = static_cast<long>(plottedList().geometries.size());
    if (n < 1) return false;
    showPlottedGeometry(plotIndexAt(p, x, n));
    return true;
}
