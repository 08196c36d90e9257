// The reading limits, at the values a run of the viewer uses.
#include "input/limits.h"

constexpr ReadLimits limitsOfARun = {
    pieceChunkSize,    // pieceChunkLimit
    igzipOutputSize,   // inflateFillLimit
    4LL << 20,         // inflateAheadAfter
    4LL << 20,         // accessPointSpacing
    4LL << 20,         // backwardsLeastFile
    256LL << 10,       // backwardsFirstSpan
    1LL << 30,         // keptRowsBudget
    64LL << 20,        // parallelIndexLeastFile
    16LL << 20,        // parallelIndexLeastShare
    400,               // pipeOpenDelay
    true,              // wideMarkerScan
};

const ReadLimits readLimitsDefault = limitsOfARun;
ReadLimits readLimits = limitsOfARun;
