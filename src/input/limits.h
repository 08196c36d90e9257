// How far the readings go at a time: sizes and delays that tests lower so
// that their edges fall often. One record, so that a test sets what it needs
// and puts the whole record back (tests/support/limits.h).
#pragma once

constexpr long pieceChunkSize = 1L << 20;   // bytes, the largest single read of the file
constexpr long igzipOutputSize = 1L << 18;  // bytes igzip inflates at once

struct ReadLimits {
    long pieceChunkLimit;              // bytes asked for per read, at most pieceChunkSize (1 MiB)
    long inflateFillLimit;             // bytes of text igzip makes at a time (256 KiB): where access points can fall
    // Bytes of text an inflater gives before it makes its next fills on a
    // thread of its own while the reader takes them (4 MiB): a short reading
    // (a step from an access point, a small file) starts no thread.
    long long inflateAheadAfter;
    // Bytes of text between two gzip access points: 4 MiB, so a geometry is at
    // most that much inflating away, for about 54 KB of igzip's state (40 KB
    // of zlib's) a point, 1.3 % of the text.
    long long accessPointSpacing;
    long long backwardsLeastFile;      // bytes; smaller files are read forwards (4 MiB)
    long long backwardsFirstSpan;      // bytes; the first stretch looked at from the end (256 KiB)
    long long keptRowsBudget;          // bytes of rows kept for an input read only once (1 GiB)
    long long parallelIndexLeastFile;  // bytes; files at least this large are indexed on several threads (64 MiB)
    long long parallelIndexLeastShare; // bytes; a share is at least this long, so few blocks cross share ends (16 MiB)
    // ms after the first complete block of a pipe whose writer lives that
    // start-up shows what has come rather than wait for the end of it (400);
    // detection names a program on such a pipe as soon.
    long pipeOpenDelay;
    // Whether the marker scan may take 32 bytes at a time where the processor
    // has AVX2; benchmarks clear it to time the scan that every x86-64 runs.
    bool wideMarkerScan;
};

extern ReadLimits readLimits;      // tests and benchmarks write it
extern const ReadLimits readLimitsDefault;
