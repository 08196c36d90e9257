// The atoms' labels: none, element symbols, numbered symbols, or numbered
// symbols of the selected atoms only.
#pragma once

constexpr int maxLabelledAtoms = 2000;  // beyond, labels of every atom would hide the molecule and slow every frame
constexpr int labelGap = 2;             // pixels between a sphere's outline and its label
constexpr int labelOffsetY = -4;        // pixels up from the atom's centre to the baseline: the text centred on it
constexpr int labelOutline = 1;         // pixels of dark outline around the text
constexpr int labelCoverBin = 32;       // pixels: the side of the squares the covering test sorts spheres into
constexpr int maskedLabels = 200;       // from this many labels on, all are drawn as two bitmaps over the window

enum LabelMode { labelsNone = 0, labelsSymbols = 1, labelsNumbered = 2, labelsSelected = 3, labelModeCount = 4 };

extern int labelMode;  // a LabelMode; only cycleLabels changes it

// The l key: none, symbols ("C"), numbered symbols ("C17"), numbered symbols
// of the selected atoms only, none.
void cycleLabels();
// Whether labels of every atom are asked for but the molecule has too many
// atoms for them; the selected atoms' labels are never withheld.
bool labelsWithheld();
// Whether the sphere of atom `index` (table index) is covered at its centre
// by a nearer sphere, as the frame draws them: its label is not drawn then.
// Ghosts, drawn as wire frames, cover nothing.
bool atomCovered(int index);
// Draws the labels in white bitmap text with a one-pixel dark outline, each
// right of its atom's sphere, centred on its height, over everything drawn
// before it. Called after the molecule, while the frame's projection and
// model-view matrices are still set; leaves the GL state as it was.
void drawAtomLabels();
// The outline of a window-sized bitmap, rows of (width + 7) / 8 bytes, the
// leftmost pixel in the high bit: every pixel within one of a set one.
void dilateMask(const unsigned char* mask, unsigned char* out, int width, int height);
