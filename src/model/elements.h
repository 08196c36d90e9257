// Fixed per-element display styles and the bond colour.
#pragma once

constexpr int elementStyleCount = 105;  // atomic numbers 0 to 104
constexpr int defaultStyleIndex = 104;  // any of 19 to 104: the default style

struct ElementStyle {
    const float* colour;  // red, green, blue, alpha, each 0 to 1
    float radius;         // Å; the sphere is drawn with half of it
};

constexpr int ghostSlices = 12;  // the wire frame of a ghost: meridians...
constexpr int ghostStacks = 8;   // ...and bands

extern const float elementColours[elementStyleCount][4];
extern const float elementRadii[elementStyleCount];
extern const float bondColour[4];

// The table entry for an atomic number; numbers beyond the table get the
// default style and negative ones entry 0, so no lookup ever leaves the table.
// Every reader of the tables goes through it.
int elementStyleIndex(int atomicNumber);
ElementStyle elementStyle(int atomicNumber);
// A ghost or dummy centre (atomic number 0, or a negative one the preparation
// raises to 0): never bonded, drawn as a grey wire frame of entry 0's size.
inline bool isGhost(int atomicNumber) { return atomicNumber <= 0; }
