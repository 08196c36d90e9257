// The index's record while a reading runs: the blocks and the energy lines met, in file order, become the geometries.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "input/blocks.h"
#include "input/energies.h"
#include "input/index.h"

// The index's record while the scan runs.
struct IndexScan {
    int fileType;
    bool titled;
    bool headerGroups;
    bool keepRows;                    // the input is read only once
    std::vector<std::string> titles;  // one per group of a titled kind
    struct Group {
        bool any = false;             // a geometry of the group was counted
        int header = -1;              // the last one's
        long long rowCount = 0;
        std::string rows;
        long long dropped = 0;        // of its geometries, the ones not kept
        long long lastCounted = -1;   // the serial of its last counted geometry
        EnergySide lastSide = energyAfter;  // the side that geometry's energy stands on
        EnergyRange energies;         // the lines since that geometry's block, or since the start
    };
    std::vector<Group> groups;
    std::deque<GeometryEntry> counted;  // of every group, in file order
    long long countedSerials = 0;       // geometries ever counted: the next one's serial
    EnergyRange gapEnergies;            // the lines since the last block of any group
    EnergyRange sinceStart;             // the lines since the start, for a group's first geometry
    EnergySide sides[maxHeaderTexts] = {};  // per header text, the side of its blocks' energies
    long long keptBytes = 0;
    int shownGroup = -1;                // the last complete block's with rows
    bool haveCut = false;
    GeometryEntry cut;                  // a block the end of the file cut, when no complete one came
    void* observerContext = nullptr;
    BlockSink observer = nullptr;       // also sees every block, when given
};

// Starts the record for a reading of a kind; `keepRows` for an input read only once.
void startIndexScan(IndexScan* scan, int fileType, const BlockRules& rules, bool keepRows);
// The energies of lines met between two blocks (or after the last), in file order.
void indexGapEnergies(IndexScan* scan, const EnergyRange& gap);
// The next block of the file, in file order; false when the observer ended the reading.
bool indexBlock(void* scan, const Block& block);
// The geometries that the reading listed; false, with `index` unchanged, when it found none.
bool finishIndexScan(IndexScan* scan, GeometryIndex* index);
