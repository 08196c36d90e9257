// The geometries of a file: every block the keys step through, found in one forward reading.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "input/access.h"
#include "input/blocks.h"
#include "input/limits.h"
#include "input/list.h"
#include "input/readers.h"
#include "model/molecule.h"



// Reads the whole file once and lists its geometries: the blocks whose title
// (Gaussian) or unit (GAMESS) is that of the last complete block with rows,
// without empty blocks and without a block that repeats the previous one's
// coordinates exactly. Where the file holds no complete block with rows, the
// rows of the block cut by its end are the one geometry. False when the file
// cannot be opened or holds no geometry; the index is then left as it was.
// A large plain file is read on several threads, with the same result.
bool buildGeometryIndex(const char* path, int fileType, GeometryIndex* index);
struct Source;
// The same over the open input, as it was listed.
bool buildGeometryIndex(Source* input, int fileType, GeometryIndex* index);
// The same over a source already open (read only once: the rows are kept);
// `observer`, when given, sees every block first, on the reading's thread;
// `trail`, when given, gets what reading on from the source's end needs for
// the energies (input/list).
bool buildGeometryIndexFrom(PieceSource* source, int fileType, GeometryIndex* index, void* context = nullptr,
                            BlockSink observer = nullptr, EnergyTrail* trail = nullptr);

// Geometry `number` (0 the first) of the index into the reading; false when
// its rows cannot be had again.
bool loadGeometry(const GeometryIndex& index, const char* path, long number, Reading* reading);
// The same from the open input: rows read again only while it is the file listed.
bool loadGeometry(const GeometryIndex& index, const Source& input, long number, Reading* reading);
