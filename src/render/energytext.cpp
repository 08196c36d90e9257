// The one text of an energy.
#include "render/energytext.h"

#include <cmath>
#include <cstdio>

void formatEnergy(double value, char text[energyTextSize]) {
    std::snprintf(text, energyTextSize, std::fabs(value) < fixedEnergyLimit ? "%.6f" : "%.6e", value);
}
