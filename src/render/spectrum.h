// The IR spectrum of the shown geometry's modes, in the energy plot's band across the window's bottom.
#pragma once

#include "input/vibrations.h"
#include "render/plot.h"

constexpr double lorentzianWidth = 10.0;     // cm-1, full width at half maximum of each line
constexpr double axisHeadroom = 1.1;         // the axis runs to the highest vibration times this...
constexpr double axisRounding = 100.0;       // ...rounded up to a multiple of this, cm-1
constexpr int stickPickDistance = 8;         // pixels in x within which a click picks a stick

// Shows the spectrum or hides it; the `i` key hides another plot of its band
// first. hideSpectrum makes room for another, without a redisplay.
void toggleSpectrum();
void hideSpectrum();
bool spectrumShown();

// The wavenumber at the axis's left end, cm-1: 0 where no vibration is above 0.
double spectrumAxisEnd(const VibrationSection& section);
// Pixel x of a wavenumber: the axis's end at the left, 0 at the right.
double spectrumX(const PlotLayout& p, double wavenumber, double axisEnd);

// The band, the axis with its end values, the IR sticks, the IR envelope and,
// where printed, the Raman envelope, each curve scaled to its own maximum;
// imaginary modes are not drawn. A note where there are no vibrations.
void drawSpectrum();

// A left click on the shown spectrum: the stick nearest in x within
// stickPickDistance is chosen as its panel line; taken (true) anywhere in the band.
bool clickSpectrum(int x, int y);
