// The index of a large plain file built on several threads, each reading a share of it.
#pragma once

#include "input/limits.h"
#include "input/list.h"

// Threads that the index of a large file uses: the cores, at most 4.
int parallelIndexThreads();

// The index that one forward reading of a plain regular file gives, field by
// field, with the file cut at newlines into `shares` shares (fewer where the
// file is too short or a line too long) read by `threads` threads at once.
// Each share is scanned as if a header were looked for at its start; a block
// that runs over a share's end is read to its own end, and where the block
// scan would still be inside a block at a share's start, the file is read
// again from that block's end until both readings look for a header at one
// place. False when the file cannot be indexed this way (gzip, no regular
// file, a kind with a scan of its own, a read that fails, memory that runs
// out, the threads' then given back): the caller reads it forwards. Else *listed says whether it holds a geometry; when not, the
// index is left as it was.
bool buildParallelIndex(const char* path, int fileType, int threads, int shares, GeometryIndex* index,
                        bool* listed);
struct Source;
// The same over the open input, as it was listed.
bool buildParallelIndex(const Source& input, int fileType, int threads, int shares, GeometryIndex* index,
                        bool* listed);
