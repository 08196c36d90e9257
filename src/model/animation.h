// A normal mode's motion: x(t) = x0 + A sin(2 pi t / T) d, with its period, amplitude and clock.
#pragma once

#include <vector>

#include "model/molecule.h"

constexpr double animationPeriod = 1.0;    // s, whatever the mode's frequency
constexpr double startAmplitude = 0.25;    // Å: the atom that moves most, at the start
constexpr double amplitudeStep = 1.25;     // the factor of one + or - key
constexpr double smallestAmplitudeScale = 1e-6;  // the - key stops here, the + key ...
constexpr double largestAmplitudeScale = 1e6;    // ... here: the motion stays finite

// Seconds on a monotonic clock; tests put a clock of their own here.
extern double (*animationClock)();
double monotonicSeconds();

// The largest |d_i| over the atoms of a displacement (x, y, z per atom); 0 for none.
double largestDisplacement(const std::vector<double>& displacement);
// A such that the atom that moves most moves startAmplitude x scale Å; 0 for a mode that does not move.
double modeAmplitude(const std::vector<double>& displacement, double scale);
// A sin(2 pi t / T): how far along d the atoms stand at phase t seconds.
double modeOffset(double amplitude, double phase);
// The phase in [0, T) of a clock reading, counted from the animation's start.
double modePhase(double now, double start);
// x0 + offset d for the first `count` atoms into `moved` (which holds as many);
// a displacement shorter than the atoms leaves the rest at x0.
void displaceAtoms(const Atom* base, int count, const std::vector<double>& displacement, double offset, Atom* moved);
