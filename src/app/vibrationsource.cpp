// Where the window's vibrations come from: the input layer's reading of a
// file's frequency sections (input/vibrations.h).
#include "app/vibrationview.h"

#include "input/vibrations.h"

// Weak defaults that find no section, so that the window links without a
// reader of modes; the input layer's definitions take precedence.
__attribute__((weak)) bool readLastVibrations(const char*, int, VibrationSection*) { return false; }
__attribute__((weak)) bool readAllVibrations(const char*, int, std::vector<VibrationSection>*) { return false; }

bool findVibrations(const char* path, int fileType, bool everySection, std::vector<VibrationSection>* sections) {
    sections->clear();
    if (everySection) return readAllVibrations(path, fileType, sections) && !sections->empty();
    VibrationSection last;
    if (!readLastVibrations(path, fileType, &last)) return false;
    sections->push_back(std::move(last));
    return true;
}
