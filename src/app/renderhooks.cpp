// What the render layer asks of the app, answered here: the caption, the
// plotted list and the picture's capture. The render layer names no app
// function; the app, which knows both sides, fills in its hooks.
#include "app/geometries.h"
#include "app/measurerun.h"
#include "app/reference.h"
#include "render/frame.h"
#include "render/overlay.h"
#include "render/plot.h"
#include "render/referencebonds.h"

const char* (*shownCaption)() = geometryCaption;
const GeometryIndex& (*plottedList)() = plottedGeometries;
long (*plottedShownIndex)() = plottedShownNumber;
bool (*showPlottedGeometry)(long number) = showPlottedNumber;
bool (*plottedAxisEnds)(char* first, char* last, size_t size) = plottedEndLabels;
bool (*measuredValues)(MeasuredRun* run) = currentMeasurement;
bool (*shownReference)(ReferenceShape* shape) = referenceShape;
const char* (*shownComparison)() = comparisonCaption;
