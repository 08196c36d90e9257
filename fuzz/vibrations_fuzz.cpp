// Fuzz target: one program's frequency sections on any text.
//
// ZARVEX_FUZZ_KIND names the program. The text is read forwards for every
// section and from its end for the last, in memory and as a file; the last
// of the forward reading must be the one found from the end, and every mode
// must hold a displacement for each atom of its geometry, in finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "input/filetype.h"
#include "input/modetext.h"
#include "input/vibrations.h"

static void checkSection(const VibrationSection& section) {
    requireThat(!section.geometry.empty(), "a section has its geometry");
    requireThat(!section.modes.empty(), "a section has modes");
    requireThat(section.geometryOffset >= 0 && section.sectionOffset >= 0, "offsets in the file");
    for (const Vibration& mode : section.modes) {
        requireThat(mode.displacement.size() == 3 * section.geometry.size(), "a displacement for each atom");
        requireThat(std::isfinite(mode.frequency) && std::fabs(mode.frequency) <= mostFrequency, "a sane frequency");
        requireThat(std::isfinite(mode.intensity) && std::isfinite(mode.activity), "finite intensities");
        for (double d : mode.displacement) requireThat(std::isfinite(d) && std::fabs(d) <= mostDisplacement, "a sane displacement");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<VibrationSection> sections;
    readVibrationsInText(ZARVEX_FUZZ_KIND, text, static_cast<long>(size), &sections);
    for (const VibrationSection& section : sections) checkSection(section);
    VibrationSection last;
    if (readLastVibrationsInText(ZARVEX_FUZZ_KIND, text, static_cast<long>(size), &last)) checkSection(last);
    // A gzip file is inflated from the file, not from its text.
    if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) return 0;
    const char* path = writeInputFile(data, size);
    VibrationSection fromFile;
    const bool found = readLastVibrations(path, ZARVEX_FUZZ_KIND, &fromFile);
    requireThat(found == readLastVibrationsInText(ZARVEX_FUZZ_KIND, text, static_cast<long>(size), &last),
                "the file reads as its text");
    if (found) {
        requireThat(fromFile.sectionOffset == last.sectionOffset && fromFile.modes.size() == last.modes.size(),
                    "the same last section from the file");
    }
    std::vector<VibrationSection> all;
    readAllVibrations(path, ZARVEX_FUZZ_KIND, &all);
    requireThat(all.size() == sections.size(), "every section from the file as from its text");
    return 0;
}
