// Test helper: the reading limits changed for one scope, put back at its end.
#pragma once

#include "input/limits.h"

struct ScopedReadLimits {
    ReadLimits kept = readLimits;
    ScopedReadLimits() = default;
    ScopedReadLimits(const ScopedReadLimits&) = delete;
    ScopedReadLimits& operator=(const ScopedReadLimits&) = delete;
    // Only the fields the scope changed are written back: a reading still
    // running on another thread (a pipe's) reads the others meanwhile.
    ~ScopedReadLimits() {
        static_assert(sizeof(ReadLimits) == 88, "every field of the record is put back below");
        putBack(&readLimits.pieceChunkLimit, kept.pieceChunkLimit);
        putBack(&readLimits.inflateFillLimit, kept.inflateFillLimit);
        putBack(&readLimits.inflateAheadAfter, kept.inflateAheadAfter);
        putBack(&readLimits.accessPointSpacing, kept.accessPointSpacing);
        putBack(&readLimits.backwardsLeastFile, kept.backwardsLeastFile);
        putBack(&readLimits.backwardsFirstSpan, kept.backwardsFirstSpan);
        putBack(&readLimits.keptRowsBudget, kept.keptRowsBudget);
        putBack(&readLimits.parallelIndexLeastFile, kept.parallelIndexLeastFile);
        putBack(&readLimits.parallelIndexLeastShare, kept.parallelIndexLeastShare);
        putBack(&readLimits.pipeOpenDelay, kept.pipeOpenDelay);
        putBack(&readLimits.wideMarkerScan, kept.wideMarkerScan);
    }
    template <typename T>
    static void putBack(T* field, T value) {
        if (*field != value) *field = value;
    }
};
