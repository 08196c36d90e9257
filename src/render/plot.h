// The energy plot: every listed geometry's energy relative to the lowest, in a band across the window's bottom.
#pragma once

constexpr double kcalPerHartree = 627.509474;  // kcal/mol per hartree

// The band and the plot area inside it, in window pixels from the top-left corner.
struct PlotLayout {
    int bandX, bandY, bandWidth, bandHeight;  // the dark band: the window's width, a fifth of its height
    int left, right, top, bottom;             // the axes: x runs left..right, y bottom (lowest) ..top (highest)
};

// The layout for the current window size.
PlotLayout plotLayout();

// The `e` key: shows the plot, listing the file's geometries first as a step key does, or hides it.
void togglePlot();
bool plotShown();

// Draws the band, the axes, their end values, the line through the energies
// and the shown geometry's mark; or a one-line note where fewer than two
// geometries have energies. Inside the overlay pass's pixel projection; the
// blending it needs is on only while the band is drawn.
void drawEnergyPlot();

// A left click: on the shown plot, shows the geometry nearest to it in x and
// is taken (true); elsewhere, or with fewer than two energies, false.
bool clickEnergyPlot(int x, int y);
