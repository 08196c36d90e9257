// Fuzz target: the kind of any file, the same however short the reads.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "input/detect.h"
#include "input/pieces.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* path = writeInputFile(data, size);
    currentFileType = fileTypeNone;
    readLimits.pieceChunkLimit = pieceChunkSize;
    const int kind = detectFileType(path);
    requireThat(kind >= fileTypeNone && kind <= fileTypeXyz, "a known kind");
    requireThat(currentFileType == kind, "the kind kept for the readers");

    currentFileType = fileTypeNone;
    readLimits.pieceChunkLimit = 1 + (size > 0 ? data[size - 1] % 97 : 0);
    const int again = detectFileType(path);
    readLimits.pieceChunkLimit = pieceChunkSize;
    requireThat(again == kind, "the same kind in short reads");

    readLimits.wideMarkerScan = false;
    const int narrow = detectFileType(path);
    readLimits.wideMarkerScan = true;
    requireThat(narrow == kind, "the same kind in the 16-byte scan");
    return 0;
}
