// The one text of an energy, for the caption, the plot and every other output.
#pragma once

constexpr double fixedEnergyLimit = 1e9;  // in magnitude: from here on an energy is written with an exponent
constexpr int energyTextSize = 24;        // characters with the terminator: "-1000000000.000000", "-1.797693e+308"

// Six decimals below the limit in magnitude ("%.6f"), six decimals and an
// exponent from it on ("%.6e"), so that no energy outgrows the caption.
void formatEnergy(double value, char text[energyTextSize]);
