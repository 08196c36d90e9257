// The geometries of a growing file: the index read on from where its last reading stopped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "input/access.h"
#include "input/index.h"
#include "input/list.h"

// Where the next reading of a growing file starts: a piece start at which
// the forward reading is looking for a header whatever came before, so
// that reading on from there lists what reading the whole file would.
struct GrowthPoint {
    long long resume = -1;  // file offset (of the text, for gzip); -1: the file can only be read again from its start
    // The last complete block with rows read is of other geometries than the
    // index's (another title or unit): the text lists those now, and the
    // index is to be listed again, as reading the whole file lists it.
    bool otherGroupLast = false;
    // From buildGrowingIndex: the file's last complete block ends in a line
    // cut by its end, which may yet be a row: not to be shown as complete.
    bool lastOpen = false;
    // A gzip file's, null for a plain one: the inflater's state at the end of
    // the text read, with the text before it that reading on looks at again.
    std::shared_ptr<const AccessEnd> gzipEnd;
    std::string lastRows;  // gzip: the index's last geometry's rows, to tell a reprint of it
    // The energy lines read up to `resume` since the index's last geometry.
    EnergyTrail energies;
};

// Lists the geometries of the file's first `size` bytes (a gzip file's
// whole text) as buildGeometryIndex lists them, and where a reading on
// starts. False when the file cannot be opened or holds no geometry; then
// neither record changes.
bool buildGrowingIndex(const char* path, int fileType, long long size, GeometryIndex* index, GrowthPoint* point);
struct Source;
// The same over the open input.
bool buildGrowingIndex(Source* input, int fileType, long long size, GeometryIndex* index, GrowthPoint* point);

// The point just after the index's last geometry, for an index listed by
// buildGeometryIndex from the first `size` bytes: what lies after it is read
// again once (a gzip index's: from its reading's end). False when there is
// none (a file read only from its start, a cut last block, a block longer
// than the table).
bool growthPointAfterLast(const char* path, const GeometryIndex& index, long long size, GrowthPoint* point);
bool growthPointAfterLast(const Source& input, const GeometryIndex& index, long long size, GrowthPoint* point);

// Reads the file on from point->resume up to `size` bytes (a gzip file from
// the inflater's state at its end to its new end, the points passed added to
// the index's): the blocks go to the list rule (input/list) where the
// index's last geometry left it, and the geometries it counts of the index's
// title or unit are appended to `added` with their energies; the point
// moves past what needs no reading again; a block cut by
// `size` is read again next time. `lastEnergy`, when given, gets the energy
// of the index's last geometry as the lines read now settle it. False, with
// nothing changed, when the file cannot be read there (gone, or a gzip file
// written anew rather than appended to).
bool continueGrowingIndex(const char* path, const GeometryIndex& index, long long size, GrowthPoint* point,
                          std::vector<GeometryEntry>* added, EntryEnergy* lastEnergy = nullptr);
bool continueGrowingIndex(const Source& input, const GeometryIndex& index, long long size, GrowthPoint* point,
                          std::vector<GeometryEntry>* added, EntryEnergy* lastEnergy = nullptr);
