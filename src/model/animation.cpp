// A normal mode's motion, as a function of the clock.
#include "model/animation.h"

#include <chrono>
#include <cmath>

constexpr double pi = 3.141592653589793;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double (*animationClock)() = monotonicSeconds;

double largestDisplacement(const std::vector<double>& displacement) {
    double largest = 0.0;  // Å per unit of the mode
    for (size_t i = 0; i + 2 < displacement.size(); i += 3) {
        const double length = std::sqrt(displacement[i] * displacement[i] + displacement[i + 1] * displacement[i + 1] +
                                        displacement[i + 2] * displacement[i + 2]);
        if (std::isfinite(length) && length > largest) largest = length;
    }
    return largest;
}

double modeAmplitude(const std::vector<double>& displacement, double scale) {
    const double largest = largestDisplacement(displacement);
    if (largest <= 0.0) return 0.0;
    return startAmplitude * scale / largest;
}

double modeOffset(double amplitude, double phase) { return amplitude * std::sin(2.0 * pi * phase / animationPeriod); }

// Whole periods taken off, so that the sine's argument stays small and the
// motion continues smoothly where one loop closes and the next begins.
double modePhase(double now, double start) {
    double phase = std::fmod(now - start, animationPeriod);
    if (phase < 0.0) phase += animationPeriod;
    return phase;
}

void displaceAtoms(const Atom* base, int count, const std::vector<double>& displacement, double offset, Atom* moved) {
    for (int i = 0; i < count; ++i) {
        moved[i] = base[i];
        const size_t k = 3 * static_cast<size_t>(i);
        if (k + 2 >= displacement.size()) continue;
        moved[i].x = base[i].x + offset * displacement[k];
        moved[i].y = base[i].y + offset * displacement[k + 1];
        moved[i].z = base[i].z + offset * displacement[k + 2];
    }
}
