// Stepping through the geometries of the file: Page Down and Up, Home, End, and the caption.
#pragma once

#include <vector>

#include "input/index.h"
#include "input/scan.h"

// Page Down, Page Up, Home or End: shows the next, the previous, the first
// or the last geometry of the file, keeping the turn, the zoom and the
// lights. False, doing nothing, for any other key.
bool onGeometryKey(int specialKey);

// "Geometry K of N" from the first step key on, or while a scan's points are
// shown "Scan point K of N, NAME = value" (before the first step key, of a
// scan, its last point as the file's top gives it), with ", E = <hartree> Eh" where the
// shown geometry has an energy; before the first step key "Last geometry"
// with the energy the start-up reading gives it ("Geometry N of N" where a
// pipe's list counted them), "" where it has none. "Geometry K of at least N"
// where memory ran out while listing.
const char* geometryCaption();

// Whether a step key has come: Reload then lists the file's geometries again.
bool steppingGeometries();

// Reload while stepping: the file's geometries listed again and the last one
// put in the table, for Reload to prepare; where the file now holds no
// complete block, the list, the caption and the molecule stay as they were.
// False when nothing new was put there.
bool reloadGeometries(const char* path);

// The geometries that a Reload's one reading of a pipe listed: while
// stepping they replace the list when they end in a complete block, as
// reloadGeometries does, with the last shown; before, the first step key
// takes them. False when the list and the molecule stay as they were.
bool adoptGeometries(GeometryIndex&& listed);

// Forgets the list and the caption, as before the first step key: for a new input.
void stopSteppingGeometries();

// The 1-based number in the file of the geometry on screen: K from the first
// step key on; before it, N, the last, which start-up and Reload show.
long long geometryNumberShown();

// Following a growing file (app/follow): the list as it stands.
const GeometryIndex& listedGeometries();
// Geometries the file added at its end: N grows; when the last was shown,
// the new last is, keeping the turn and the zoom. `lastEnergy`, when given,
// is the list's last geometry's energy as the lines after it now settle it.
// A redisplay is requested when anything changed.
void appendGeometries(std::vector<GeometryEntry>&& added, const EntryEnergy* lastEnergy = nullptr);
// The file read again from its start: its geometries replace the list, the
// last shown (with keepPlace, a geometry stepped back to stays), turn and
// zoom kept. False, with everything as it was, when none can be shown.
bool replaceGeometries(GeometryIndex&& listed, bool keepPlace);
// What a pipe still read on brought (input/pipefeed) joins the list, before
// the first step key the list kept for it. At the last geometry the new last
// is shown, keeping the turn and the zoom; with `showNewest`, as Reload
// shows it, the newest is put in the table for the caller to prepare. False
// when neither the list nor the table changed.
bool takePipeGeometries(bool showNewest);
// The caption written again after a change of what follows "Geometry K of N".
void refreshGeometryCaption();
// Lists the file's geometries as the first step key does, if not yet; false when it holds none.
bool listGeometries();
// Which of the listed geometries is shown (0 the first).
long shownGeometryIndex();
// Shows listed geometry `number` (0 the first) as the step keys do; false when it is not shown anew.
bool showListedGeometry(long number);

// A scan: its points, every geometry, in turn (the `g` key); the step keys
// step through what is shown. Nothing for a file that is no scan.
void switchScanPoints();
// The scan's points while they are shown; null while every geometry is.
const ScanPoints* shownScanPoints();
// What the energy plot shows: the points while they are shown, else every
// listed geometry; which of them is on screen; showing one; the x axis's end
// labels, the first and the last point's values (false: the plot numbers them).
const GeometryIndex& plottedGeometries();
long plottedShownNumber();
bool showPlottedNumber(long number);
bool plottedEndLabels(char* first, char* last, size_t size);
