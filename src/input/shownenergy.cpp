// The shown geometry's energy from the blocks after a point: the list's own rule, and when it is settled.
#include "input/shownenergy.h"

#include <new>

#include "input/pieces.h"

void startShownEnergy(ShownEnergyScan* scan, int fileType, const BlockRules& rules, bool fromStart) {
    scan->list = GeometryList();
    scan->active = kindHasEnergies(fileType);
    scan->fromStart = fromStart;
    startList(&scan->list, fileType, rules, false);
}

void shownEnergyBlock(ShownEnergyScan* scan, const Block& block) {
    // Memory running out for the list costs the energy only, not the block.
    if (scan->active && !scan->list.outOfMemory) addBlock(&scan->list, block);
}

void shownEnergyGap(void* context, const char* bytes, long count) {
    ShownEnergyScan* scan = static_cast<ShownEnergyScan*>(context);
    if (scan->active && !scan->list.outOfMemory) addGap(&scan->list, bytes, count);
}

EnergyRange shownEnergyLines(const ShownEnergyScan& scan) {
    // Until a geometry is counted, every line between blocks gathers since the start.
    EnergyRange lines = scan.list.sinceStart;
    joinEnergyRange(&lines, scan.list.gapEnergies);
    joinEnergyRange(&lines, scan.list.openLine);
    return lines;
}

void shownEnergyLater(ShownEnergyScan* scan, const EnergyRange& later) {
    if (scan->active) addGapEnergies(&scan->list, later);
}

// Geometries of the shown list that must lie after the point: the shown one
// and those before it that its energy's lines reach back to, and one more,
// whose atoms differ from the next, so that the shown one is no reprint of a block before the point.
static long long geometriesNeeded(EnergySide side) { return side == energyBefore ? 3 : 2; }

ShownEnergy finishShownEnergy(ShownEnergyScan* scan) {
    ShownEnergy shown;
    if (!scan->active) {
        shown.known = true;  // the list looks for none
        return shown;
    }
    if (scan->list.outOfMemory) return shown;
    const int shownGroup = scan->list.shownGroup;
    const EnergySide* sides = scan->list.sides;
    GeometryIndex index;
    try {
        if (!finishList(&scan->list, &index)) return shown;
    } catch (const std::bad_alloc&) {
        return shown;
    }
    const GeometryEntry& last = index.geometries.back();
    const EnergySide side = last.header >= 0 && last.header < maxHeaderTexts ? sides[last.header] : energyAfter;
    const long long listed = static_cast<long long>(index.geometries.size()) + index.droppedGeometries;
    if (scan->fromStart || index.cut) {
        shown.known = scan->fromStart && !index.cut;
    } else if (shownGroup < 0) {
        // A block cut by the end of the file, with no complete one in the file:
        // its energy is of lines since the file's start, or none.
        shown.known = side != energyBefore;
    } else {
        shown.known = listed >= geometriesNeeded(side);
    }
    if (!shown.known) return shown;
    shown.hasEnergy = last.hasEnergy;
    shown.energy = last.energy;
    return shown;
}

static bool takeBlock(void* context, const Block& block) {
    shownEnergyBlock(static_cast<ShownEnergyScan*>(context), block);
    return true;
}

ShownEnergy shownEnergyOf(const char* bytes, long count, long long offset, int fileType, const BlockRules& rules,
                          const EnergyRange* later) {
    ShownEnergyScan scan;
    startShownEnergy(&scan, fileType, rules, offset == 0);
    PieceSource source;
    if (!openPiecesOver(&source, bytes, count, rules.bufferSize, offset)) return ShownEnergy();
    source.wholeLines = rules.wholeLines;
    scanBlocks(&source, rules, &scan, takeBlock, true, shownEnergyGap);
    closePieces(&source);
    if (later) shownEnergyLater(&scan, *later);
    return finishShownEnergy(&scan);
}

constexpr long long firstReach = 32LL << 10;  // bytes before the last point scanned first

ShownEnergy shownEnergyFromPoints(const char* bytes, long count, long long offset, const std::vector<long long>& points,
                                  int fileType, const BlockRules& rules, const EnergyRange& later) {
    const long long last = points.empty() ? offset : points.back();
    for (long long reach = firstReach;; reach *= 4) {
        long long from = offset;
        for (auto point = points.rbegin(); point != points.rend() && *point >= offset; ++point) {
            if (*point <= last - reach) {
                from = *point;
                break;
            }
        }
        const long skipped = static_cast<long>(from - offset);
        const ShownEnergy shown = shownEnergyOf(bytes + skipped, count - skipped, from, fileType, rules, &later);
        if (shown.known || from == offset) return shown;
    }
}
