// Fuzz target: the kind of any file, the same however short the reads.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "input/detect.h"
#include "input/pieces.h"
#include "tests/support/limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* path = writeInputFile(data, size);
    currentFileType = fileTypeNone;
    readLimits.pieceChunkLimit = pieceChunkSize;
    const int kind = detectFileType(path);
    requireThat(kind >= fileTypeNone && kind <= fileTypeXyz, "a known kind");
    requireThat(currentFileType == kind, "the kind kept for the readers");

    currentFileType = fileTypeNone;
    int again;
    {
        const ScopedReadLimits shortReads;
        readLimits.pieceChunkLimit = 1 + (size > 0 ? data[size - 1] % 97 : 0);
        again = detectFileType(path);
    }
    requireThat(again == kind, "the same kind in short reads");

    int narrow;
    {
        const ScopedReadLimits narrowScan;
        readLimits.wideMarkerScan = false;
        narrow = detectFileType(path);
    }
    requireThat(narrow == kind, "the same kind in the 16-byte scan");
    return 0;
}
