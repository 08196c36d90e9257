// What the render layer asks of the app, answered here: the caption, the
// plotted list, the picture's capture and the normal modes. The render layer names no app
// function; the app, which knows both sides, fills in its hooks.
#include "app/geometries.h"
#include "app/measurerun.h"
#include "app/reference.h"
#include "app/vibrationview.h"
#include "render/frame.h"
#include "render/modepanel.h"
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
void (*frameStarting)() = prepareVibrationFrame;
void (*moleculeDrawn)() = drawVibrationExtras;
bool (*modePanelShown)() = modePanelVisible;
const VibrationSection* (*shownVibrations)() = vibrationsShown;
const std::vector<int>& (*modeLines)() = modeLineOrder;
int (*chosenModeLine)() = chosenLine;
void (*chooseModeLine)(int line) = chooseLine;
const char* (*modeCaption)() = chosenModeCaption;
