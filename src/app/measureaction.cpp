// --measure's run: the measurement through every geometry the step keys step
// through, by the window's own measurement code; the window program runs it.
#include <cstdio>

#include "app/commandline.h"
#include "app/measurerun.h"
#include "input/index.h"
#include "input/input.h"

int runMeasureAction(const CommandLine& line, Input* input) {
    GeometryIndex index;
    if (!listWholeInput(input, &index) || index.geometries.empty())
        return refuseNoCoordinates(line.path);
    measureAlongList(index, line.path, line.measured, line.measuredCount, stdout);
    return finishStandardOutput();
}
