// The atoms' labels: none, element symbols, or symbols with atom numbers.
#pragma once

constexpr int maxLabelledAtoms = 2000;  // beyond, labels would hide the molecule and slow every frame
constexpr int labelOffsetX = 3;         // pixels right of the atom's centre to the text's start
constexpr int labelOffsetY = -4;        // pixels up from the atom's centre to the baseline

enum LabelMode { labelsNone = 0, labelsSymbols = 1, labelsNumbered = 2 };

extern int labelMode;  // a LabelMode; only cycleLabels changes it

// The l key: none, symbols ("C"), symbols with the 1-based atom number ("C17"), none.
void cycleLabels();
// Whether labels are asked for but the molecule has too many atoms for them.
bool labelsWithheld();
// Draws each atom's label in white bitmap text beside its centre, over
// everything drawn before it. Called after the molecule, while the frame's
// projection and model-view matrices are still set; leaves the GL state as it was.
void drawAtomLabels();
