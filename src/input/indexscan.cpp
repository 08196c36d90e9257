// The index's record: which blocks are geometries and which energy lines are theirs.
#include "input/indexscan.h"

#include "input/readers.h"

namespace {

int groupOf(IndexScan* scan, const Block& block) {
    if (scan->headerGroups) {
        if (static_cast<int>(scan->groups.size()) <= block.header) scan->groups.resize(static_cast<size_t>(block.header) + 1);
        return block.header;
    }
    if (!scan->titled) {
        if (scan->groups.empty()) scan->groups.resize(1);
        return 0;
    }
    for (size_t i = 0; i < scan->titles.size(); ++i) {
        if (scan->titles[i] == block.title) return static_cast<int>(i);
    }
    scan->titles.push_back(block.title);
    scan->groups.resize(scan->titles.size());
    return static_cast<int>(scan->titles.size()) - 1;
}

GeometryEntry entryOf(const IndexScan& scan, const Block& block, int group) {
    GeometryEntry entry;
    entry.header = block.header;
    entry.group = group;
    entry.rowsOffset = block.rowsOffset;
    entry.rowBytes = block.rowBytes;
    entry.rowCount = block.rowCount >= 0 ? block.rowCount : countRows(scan.fileType, block.rows, block.rowBytes);
    entry.complete = block.complete;
    if (scan.keepRows) entry.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
    return entry;
}

// The lines since the last block belong to every group's last geometry so far.
void joinGapEnergies(IndexScan* scan) {
    for (IndexScan::Group& g : scan->groups) {
        if (g.any) joinEnergyRange(&g.energies, scan->gapEnergies);
    }
    scan->gapEnergies = EnergyRange();
}

// The group's last geometry gets the energy of its range, when it is still kept.
void settleEnergy(IndexScan* scan, IndexScan::Group* g) {
    const long long first = scan->countedSerials - static_cast<long long>(scan->counted.size());
    double energy;
    if (g->lastCounted >= first && rangeEnergy(g->energies, &energy)) {
        GeometryEntry& entry = scan->counted[static_cast<size_t>(g->lastCounted - first)];
        entry.hasEnergy = true;
        entry.energy = energy;
    }
    g->energies = EnergyRange();
}

}  // namespace

bool indexBlock(void* context, const Block& block) {
    IndexScan* scan = static_cast<IndexScan*>(context);
    if (scan->observer && !scan->observer(scan->observerContext, block)) return false;
    joinGapEnergies(scan);
    if (!blockHasRows(block)) return true;  // an empty block is no geometry
    if (!block.complete) {
        if (scan->shownGroup < 0) {
            scan->cut = entryOf(*scan, block, -1);
            scan->haveCut = true;
        }
        return true;
    }
    const int group = groupOf(scan, block);
    scan->shownGroup = group;
    IndexScan::Group& g = scan->groups[static_cast<size_t>(group)];
    const long long rows = block.rowCount >= 0 ? block.rowCount : countRows(scan->fileType, block.rows, block.rowBytes);
    // A reprint of the group's last geometry is that geometry again.
    if (g.any && sameBlockAtoms(scan->fileType, g.header, g.rows.data(), static_cast<long>(g.rows.size()), g.rowCount,
                                block.header, block.rows, block.rowBytes, rows))
        return true;
    settleEnergy(scan, &g);
    g.lastCounted = scan->countedSerials++;
    g.any = true;
    g.header = block.header;
    g.rowCount = rows;
    g.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
    scan->counted.push_back(entryOf(*scan, block, group));
    scan->keptBytes += static_cast<long long>(scan->counted.back().rows.size());
    // Beyond the budget the oldest kept geometries go.
    while (scan->keptBytes > keptRowsBudget && scan->counted.size() > 1) {
        const GeometryEntry& oldest = scan->counted.front();
        scan->keptBytes -= static_cast<long long>(oldest.rows.size());
        ++scan->groups[static_cast<size_t>(oldest.group)].dropped;
        scan->counted.pop_front();
    }
    return true;
}


void startIndexScan(IndexScan* scan, int fileType, const BlockRules& rules, bool keepRows) {
    scan->fileType = fileType;
    scan->titled = rules.titled;
    scan->headerGroups = rules.headerGroups;
    scan->keepRows = keepRows;
}

void indexGapEnergies(IndexScan* scan, const EnergyRange& gap) { joinEnergyRange(&scan->gapEnergies, gap); }

bool finishIndexScan(IndexScan* scan, GeometryIndex* index) {
    joinGapEnergies(scan);
    for (IndexScan::Group& g : scan->groups) settleEnergy(scan, &g);
    if (scan->shownGroup < 0 && !scan->haveCut) return false;
    GeometryIndex built;
    built.fileType = scan->fileType;
    built.built = true;
    built.rereadable = !scan->keepRows;
    if (scan->shownGroup >= 0) {
        for (GeometryEntry& entry : scan->counted) {
            if (entry.group == scan->shownGroup) built.geometries.push_back(std::move(entry));
        }
        built.droppedGeometries = scan->groups[static_cast<size_t>(scan->shownGroup)].dropped;
        if (scan->titled) built.title = scan->titles[static_cast<size_t>(scan->shownGroup)];
    } else {
        built.geometries.push_back(std::move(scan->cut));
    }
    *index = std::move(built);
    return true;
}
