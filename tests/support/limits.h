// Test helper: the reading limits changed for one scope, the whole record
// put back at its end.
#pragma once

#include "input/limits.h"

struct ScopedReadLimits {
    ReadLimits kept = readLimits;
    ScopedReadLimits() = default;
    ScopedReadLimits(const ScopedReadLimits&) = delete;
    ScopedReadLimits& operator=(const ScopedReadLimits&) = delete;
    ~ScopedReadLimits() { readLimits = kept; }
};
