// Test helper: the input layer's read size lowered for one scope.
#pragma once

#include "input/pieces.h"
#include "support/limits.h"

// Sets the read size for its lifetime; the limits are put back at its end.
struct ChunkLimit {
    ScopedReadLimits limits;
    explicit ChunkLimit(long limit) { readLimits.pieceChunkLimit = limit; }
};
