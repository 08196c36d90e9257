// Where the window's vibrations come from: the input layer's reading of a
// file's frequency sections (input/vibrations.h).
#include "app/vibrationview.h"

#include <cstdio>

#include "app/printable.h"
#include "input/vibrations.h"

bool findVibrations(const char* path, int fileType, bool everySection, std::vector<VibrationSection>* sections) {
    sections->clear();
    int leftOut = 0;
    bool found;
    if (everySection) {
        found = readAllVibrations(path, fileType, sections, &leftOut) && !sections->empty();
    } else {
        VibrationSection last;
        found = readLastVibrations(path, fileType, &last, &leftOut);
        if (found) sections->push_back(std::move(last));
    }
    // A section that does not fit its geometry is left out; the geometry still shows.
    if (leftOut > 0) std::fputs(vibrationsMisfitMessage(printableName(path)).c_str(), stderr);
    return found;
}
