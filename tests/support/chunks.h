// Test helper: the input layer's read size lowered for one scope.
#pragma once

#include "input/pieces.h"

// Sets pieceChunkLimit for its lifetime and puts the default back at its end.
struct ChunkLimit {
    explicit ChunkLimit(long limit) { pieceChunkLimit = limit; }
    ~ChunkLimit() { pieceChunkLimit = pieceChunkSize; }
};
