// One measurement through every listed geometry: the distance, angle or
// dihedral of two to four atoms, by number, for each geometry of the list,
// on a thread of its own for the window, or into a table for the command line.
#pragma once

#include <cstdio>

#include "input/index.h"
#include "render/measureplot.h"

constexpr unsigned measureTimerPeriod = 100;  // ms between redisplays while the values come

// Geometry `number` (0 the first) of the list measured on the atoms numbered
// `atoms` (1-based, 2 to 4 of them): Å for two, degrees for three or four, as
// the model measures them. NaN where the geometry lacks one of the atoms, its
// rows cannot be read again or the value is undefined. `descriptor` is the
// file open for reading again, or -1 to open it for the one read.
double measureListedGeometry(const GeometryIndex& index, const char* path, int descriptor, long number,
                             const int* atoms, int atomCount);

// The table "geometry\tvalue" with one row per listed geometry, numbered from 1
// in the file, the value with 4 decimals, an empty field where it is absent;
// false when the atoms are not 2 to 4 numbers from 1 or nothing is listed.
// For --measure A,B[,C[,D]].
bool measureAlongList(const GeometryIndex& index, const char* path, const int* atoms, int atomCount, std::FILE* out);

// The selected atoms measured through the listed geometries: the run that
// matches them, started anew on its thread when the selection or the list
// changed (a list grown at its end keeps the values measured), with a timer
// that redisplays until it ends. False, with no run,
// when fewer than two atoms are selected or nothing is listed.
bool currentMeasurement(MeasuredRun* run);
// The timer of a running measurement: a redisplay, again until it ends.
void onMeasureTimer(int generation);
// Ends a running measurement and joins its thread: before its list goes.
void stopMeasuring();
