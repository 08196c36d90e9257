// The shown geometry's energy at start-up: the list rule followed over the
// blocks that a start-up reading meets, and whether they settle it.
#pragma once

#include <vector>

#include "input/blocks.h"
#include "input/energies.h"
#include "input/list.h"

// The energy that the list of every geometry gives its last entry, as far as the blocks met settle it.
struct ShownEnergy {
    bool known = false;      // the blocks met settle it: hasEnergy and energy are the list's
    bool hasEnergy = false;
    double energy = 0.0;     // hartree
};

// The list's record over the blocks and lines from a point where the
// forward reading looks for a header, up to the end of the file.
struct ShownEnergyScan {
    GeometryList list;
    bool active = false;     // the kind prints energies that are looked for
    bool fromStart = false;  // the point is the file's start
};

// Starts the record at such a point; `fromStart` when the point is the file's start.
void startShownEnergy(ShownEnergyScan* scan, int fileType, const BlockRules& rules, bool fromStart);
// The next block after the point, in file order, rows included.
void shownEnergyBlock(ShownEnergyScan* scan, const Block& block);
// Bytes between blocks, whole pieces in file order (a scan's gap sink).
void shownEnergyGap(void* scan, const char* bytes, long count);
// Every energy line the record met between blocks, for a stretch that holds no geometry.
EnergyRange shownEnergyLines(const ShownEnergyScan& scan);
// `later`, the lines of the rest of the file, which another scan read, after the blocks met.
void shownEnergyLater(ShownEnergyScan* scan, const EnergyRange& later);
// The list's last entry's energy where the blocks met settle it: read from
// the start, or the entry and the geometry before it (two before it where
// the energy stands before its block) lie after the point, so that no block
// before the point can be the shown one nor bound its lines. Ends the record.
ShownEnergy finishShownEnergy(ShownEnergyScan* scan);

// The same over bytes held in memory: those of the file from `offset`, a
// point where the forward reading looks for a header, up to the lines `later`, or the file's end.
ShownEnergy shownEnergyOf(const char* bytes, long count, long long offset, int fileType, const BlockRules& rules,
                          const EnergyRange* later = nullptr);
// The same from the latest of `points` (further such points among the bytes,
// in file order) a little before the last of them, then from points further
// back, four times as far each time, until settled or from `offset`: few
// bytes scanned where the blocks near the end settle it.
ShownEnergy shownEnergyFromPoints(const char* bytes, long count, long long offset, const std::vector<long long>& points,
                                  int fileType, const BlockRules& rules, const EnergyRange& later);
