// The energy plot: every listed geometry's energy relative to the lowest, in a band across the window's bottom.
#pragma once

#include <cstddef>

#include "input/index.h"

constexpr double kcalPerHartree = 627.509474;  // kcal/mol per hartree

// The band and the plot area inside it, in window pixels from the top-left corner.
struct PlotLayout {
    int bandX, bandY, bandWidth, bandHeight;  // the dark band: the window's width, a fifth of its height
    int left, right, top, bottom;             // the axes: x runs left..right, y bottom (lowest) ..top (highest)
};

// The band's look, the same whichever plot it shows.
constexpr int markHalf = 3;  // pixels: half the shown geometry's square
constexpr float bandColour[4] = {0.0f, 0.0f, 0.0f, 0.6f};
constexpr float axisColour[3] = {0.6f, 0.6f, 0.6f};
constexpr float lineColour[3] = {0.4f, 0.8f, 1.0f};
constexpr float markColour[3] = {1.0f, 0.85f, 0.2f};

// The layout for the current window size.
PlotLayout plotLayout();
// The shown geometry's mark: a line across the plot at pixel x, and a square
// at pixel y where the geometry has a value.
void drawShownMark(const PlotLayout& p, int x, bool hasValue, int y);
// Pixel x of listed geometry `i` of `n`: evenly spaced from left to right.
double plotX(const PlotLayout& p, long i, long n);
// The listed geometry of `n` nearest to pixel x, within 0 to n - 1.
long plotIndexAt(const PlotLayout& p, int x, long n);

// What the plot shows, given by the app's geometry stepping (app/renderhooks.cpp).
extern const GeometryIndex& (*plottedList)();     // the listed geometries
extern long (*plottedShownIndex)();               // which of them is on screen, 0 the first
extern bool (*showPlottedGeometry)(long number);  // shows one as the step keys do
// The x axis's end labels where the list is not numbered (a scan's first and last values); false: numbered.
extern bool (*plottedAxisEnds)(char* first, char* last, size_t size);

// Shows the plot or hides it; the `e` key lists the file's geometries before it shows it.
// hidePlot makes room for another plot of the band, without a redisplay.
void togglePlot();
void hidePlot();
bool plotShown();

// Draws the band, the axes, their end values, the line through the energies
// and the shown geometry's mark; or a one-line note where fewer than two
// geometries have energies. Inside the overlay pass's pixel projection; the
// blending it needs is on only while the band is drawn.
void drawEnergyPlot();

// A left click: on the shown plot, shows the geometry nearest to it in x and
// is taken (true); elsewhere, or with fewer than two energies, false.
bool clickEnergyPlot(int x, int y);
