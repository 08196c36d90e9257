// Element styles.
#include "model/elements.h"

const float elementColours[elementStyleCount][4] = {};
const float elementRadii[elementStyleCount] = {};
const float bondColour[4] = {0.27f, 0.57f, 0.73f, 0.5f};

int elementStyleIndex(int atomicNumber) { return atomicNumber; }
ElementStyle elementStyle(int atomicNumber) {
    int i = elementStyleIndex(atomicNumber);
    // The colour is a pointer into the static table, not a copy, so it stays valid after the
    // return.
    return {elementColours[i], elementRadii[i]};
}
