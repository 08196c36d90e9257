// Fixed per-element display styles and the bond colour.
#pragma once

constexpr int elementStyleCount = 105;  // atomic numbers 0 to 104

struct ElementStyle {
    const float* colour;  // red, green, blue, alpha, each 0 to 1
    float radius;         // Å; the sphere is drawn with half of it
};

extern const float elementColours[elementStyleCount][4];
extern const float elementRadii[elementStyleCount];
extern const float bondColour[4];

// The table entry for an atomic number; numbers beyond the table get the
// default style, so no lookup ever leaves the table.
int elementStyleIndex(int atomicNumber);
ElementStyle elementStyle(int atomicNumber);
