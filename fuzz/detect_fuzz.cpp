// Fuzz target: recognising the kind of any file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "input/filetype.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    currentFileType = fileTypeNone;
    const int kind = detectFileType(writeInputFile(data, size));
    requireThat(kind >= fileTypeNone && kind <= fileTypePriroda, "a known kind");
    requireThat(currentFileType == kind, "the kind kept for the readers");
    return 0;
}
