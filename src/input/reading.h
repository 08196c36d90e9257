// The reading that start-up and Reload run: the block to show, and for an
// input that can be read only once, every geometry of it in the same pass.
#pragma once

#include "input/list.h"
#include "input/readers.h"

// The kind's reading of the path into the record: the last complete block
// with rows (else the rows of a block cut by the end of the file). A pipe's
// geometries are listed as it is read, into `listed` when given (it cannot
// be read again for them); one whose writer still writes shows the newest
// complete block that came soon after the first, and is read on
// (input/pipefeed). `listed` is left as it was for any other input.
// False when the path cannot be opened or the kind has no reader.
bool readInput(const char* path, int fileType, Reading* reading, GeometryIndex* listed = nullptr);
struct Source;
// The same over the open input, which is left open for the readings after it.
bool readInput(Source* input, int fileType, Reading* reading, GeometryIndex* listed = nullptr);
