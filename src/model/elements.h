// Fixed per-element display styles and the bond colour.
#pragma once

constexpr int elementStyleCount = 105;  // atomic numbers 0 to 104
constexpr int defaultStyleIndex = 104;  // any of 19 to 104: the default style

constexpr int lightElements = 18;             // up to argon both styles share the radii
constexpr int covalentRadiiEnd = 96;          // the whole table's radii follow the covalent radii up to curium...
constexpr double covalentRadiusScale = 1.1;   // ...scaled by this
constexpr float heaviestElementRadius = 2.0f;  // Å, beyond curium

// What an atom looks like, with a colour as GL takes it.
struct Rgba {
    float value[4];  // red, green, blue, alpha, each 0 to 1
};

struct ElementStyle {
    const float* colour;  // red, green, blue, alpha, each 0 to 1
    float radius;         // Å; the sphere is drawn with half of it
};

constexpr int ghostSlices = 12;  // the wire frame of a ghost: meridians...
constexpr int ghostStacks = 8;   // ...and bands

extern const float elementColours[elementStyleCount][4];
extern const float elementRadii[elementStyleCount];
extern const float bondColour[4];
// The whole periodic table told apart: the colours most viewers share, as
// Jmol's documentation tabulates them.
extern const Rgba wholeTableColours[elementStyleCount];

// false: the few classic styles, elements 19 to 104 alike; true: every
// element told apart. Only switchElementStyles (view/handlers) writes it.
extern bool wholeTableStyles;

// The table entry for an atomic number; numbers beyond the table get the
// default style and negative ones entry 0, so no lookup ever leaves the table.
// Every reader of the tables goes through it.
int elementStyleIndex(int atomicNumber);
// The style of the styles in use (wholeTableStyles).
ElementStyle elementStyle(int atomicNumber);
// The whole table's radius of an entry, Å: the classic one up to argon, then
// 1.1 times the bond rule's covalent radius up to curium, then 2.0.
float wholeTableRadius(int index);
// A ghost or dummy centre (atomic number 0, or a negative one the preparation
// raises to 0): never bonded, drawn as a grey wire frame of entry 0's size.
inline bool isGhost(int atomicNumber) { return atomicNumber <= 0; }
