// The measurement plot: the selected atoms' distance, angle or dihedral
// through every listed geometry, in the energy plot's band and axes.
#pragma once

constexpr int maxMeasuredAtoms = 4;  // a dihedral's atoms

// What the band shows of a measurement, as it stands.
struct MeasuredRun {
    int atoms[maxMeasuredAtoms];  // 1-based
    int atomCount;                // 2 to 4
    long total;                   // geometries listed
    long done;                    // of them measured so far, from the first
    const double* values;         // `done` values, NaN where absent
};

// The measurement of the selected atoms, given by the app (app/renderhooks.cpp):
// false when there is none to show.
extern bool (*measuredValues)(MeasuredRun* run);

// Shows the plot or hides it; the `m` key lists the geometries and hides
// another plot before it shows it.
void toggleMeasurePlot();
void hideMeasurePlot();
bool measurePlotShown();

// Draws the band, the axes, the values with their end values and unit, the
// shown geometry's mark and a caption of the atoms and how far the values
// have come; inside the overlay pass's pixel projection.
void drawMeasurePlot();

// A left click on the shown plot: shows the geometry nearest to it in x and
// is taken (true); elsewhere false.
bool clickMeasurePlot(int x, int y);
