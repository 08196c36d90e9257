// The last complete block of a plain regular file, found from its end.
#pragma once

#include "input/limits.h"
#include "input/readers.h"

// What the forward reading of the file would give, found by reading
// backwards from its end: from the last piece, before the last block with
// rows, after which the forward reading is sure to look for a header.
// False, with the record untouched, when that is not to be had this way (a
// small file, gzip, no such piece): the caller reads forwards. A read that
// fails ends the file there: the record then says where.
bool readLastBlockBackwards(const char* path, int fileType, Reading* reading);
struct Source;
// The same over the open input, as it was listed.
bool readLastBlockBackwards(const Source& input, int fileType, Reading* reading);
