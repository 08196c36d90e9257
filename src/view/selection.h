// The atoms the user has picked, and the measurement line that tells their
// distance, angle or dihedral angle.
#pragma once

constexpr int maxSelectedAtoms = 4;       // a dihedral's atoms
constexpr int measurementCaptionSize = 320;  // characters with the terminator
constexpr int measurementLineX = 8;   // pixels from the left to the measurement line's start
constexpr int measurementLineY = 54;  // pixels from the top to its baseline, under the caption

extern int selectedAtoms[maxSelectedAtoms];  // 1-based atom numbers, in the order picked
extern int selectedAtomCount;                // 0 to maxSelectedAtoms

// A left click at (x, y), counted from the window's top-left corner: toggles
// the atom whose sphere is under the pointer (a fifth atom starts a new
// selection) and requests a redisplay; true when an atom was hit.
bool selectAtomAt(int x, int y);
// A click on empty space, or a file replaced: no atom stays selected.
void clearSelection();
// A new geometry of atomCount atoms: the selection keeps its numbers, but
// those beyond the new count drop out.
void keepSelectionWithin(int atomCount);

// The text of the measurement line, "" for none: a notice while one is shown,
// else what the selection measures ("C3-O7 1.4213 Å", "C1-C2-C3 109.47 °",
// "C1-C2-C3-C4 -60.00 °", the signs as their Latin-1 bytes 0xC5 and 0xB0, or
// the one atom's name), else why labels are
// withheld. The values come from the shown geometry's coordinates.
const char* measurementCaption();
// A short-lived message for the measurement line, until endMeasurementNotice.
void showMeasurementNotice(const char* text);
void endMeasurementNotice();
