// The atoms the user has picked, and the measurement line.
#include "view/selection.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/measure.h"
#include "model/molecule.h"
#include "model/symbols.h"
#include "render/labels.h"
#include "view/picking.h"

// The picked atoms, and the notice that covers their measurement for a while.
int selectedAtoms[maxSelectedAtoms] = {};
int selectedAtomCount = 0;
// An empty string here means that no notice is shown; there is no separate flag.
static char noticeText[measurementCaptionSize] = "";
static char captionText[measurementCaptionSize] = "";

// Closes the gap by moving later picks down one place, so pick order survives: dropping position 1
// of 5, 2, 9 leaves 5, 9. The position must be below selectedAtomCount.
static void dropSelectedAt(int position) {
    for (int i = position; i + 1 < selectedAtomCount; ++i) selectedAtoms[i] = selectedAtoms[i + 1];
    --selectedAtomCount;
}

bool selectAtomAt(int x, int y) {
    const int index = atomUnderPointer(x, y);
    if (index < 0) return false;
    // The picker returns a 0-based table index, while the selection stores 1-based numbers.
    const int number = index + 1;
    bool wasSelected = false;
    for (int i = 0; i < selectedAtomCount && !wasSelected; ++i)
        if (selectedAtoms[i] == number) {
            dropSelectedAt(i);
            wasSelected = true;
        }
    if (!wasSelected) {
        // Emptying a full selection first keeps the write below inside the array; the fifth atom
        // becomes the first pick.
        if (selectedAtomCount == maxSelectedAtoms) selectedAtomCount = 0;
        selectedAtoms[selectedAtomCount++] = number;
    }
    glutPostRedisplay();
    return true;
}

void clearSelection() {
    if (selectedAtomCount == 0) return;
    selectedAtomCount = 0;
    glutPostRedisplay();
}

void keepSelectionWithin(int atomCount) {
    // Runs from the end because a drop shifts later entries down; those have already been checked,
    // so none is skipped.
    for (int i = selectedAtomCount - 1; i >= 0; --i)
        if (selectedAtoms[i] > atomCount) dropSelectedAt(i);
}

// Text longer than the buffer is cut to fit, and an empty text ends the notice.
void showMeasurementNotice(const char* text) { std::snprintf(noticeText, sizeof noticeText, "%s", text); }

void endMeasurementNotice() { noticeText[0] = '\0'; }

// The bitmap fonts are Latin-1: one byte each.
static const char angstromSign[] = "\xC5";
static const char degreeSign[] = "\xB0";

// Two decimals, without the "-0.00" that a value just below zero would print.
static double withoutNegativeZero(double degrees) { return std::fabs(degrees) < 0.005 ? 0.0 : degrees; }

static void formatMeasurement(char* text, int size) {
    char names[maxSelectedAtoms * atomNameSize + maxSelectedAtoms] = "";
    Atom atoms[maxSelectedAtoms] = {};  // copies: the table may move as it grows
    for (int i = 0; i < selectedAtomCount; ++i) {
        atoms[i] = molecule.atoms[selectedAtoms[i] - 1];
        char name[atomNameSize];
        formatAtomName(atoms[i].atomicNumber, selectedAtoms[i], name);
        if (i > 0) std::strcat(names, "-");
        std::strcat(names, name);
    }
    double value = 0.0;
    const char* unit = degreeSign;
    switch (selectedAtomCount) {
        case 1: std::snprintf(text, size, "%s", names); return;
        case 2:
            value = atomDistance(atoms[0], atoms[1]);
            unit = angstromSign;
            break;
        case 3: value = bondAngle(atoms[0], atoms[1], atoms[2]); break;
        case 4: value = dihedralAngle(atoms[0], atoms[1], atoms[2], atoms[3]); break;
        default: text[0] = '\0'; return;
    }
    // coincident or collinear atoms, or a coordinate the file left unusable
    if (!std::isfinite(value))
        std::snprintf(text, size, "%s undefined", names);
    else if (selectedAtomCount == 2)
        std::snprintf(text, size, "%s %.4f %s", names, value, unit);
    else
        std::snprintf(text, size, "%s %.2f %s", names, withoutNegativeZero(value), unit);
}

const char* measurementCaption() {
    if (noticeText[0] != '\0') return noticeText;
    keepSelectionWithin(molecule.atomCount);
    if (selectedAtomCount > 0) {
        formatMeasurement(captionText, sizeof captionText);
        return captionText;
    }
    if (labelsWithheld()) {
        std::snprintf(captionText, sizeof captionText,
                      "Labels of all atoms only up to %d atoms: l again labels the selected ones.", maxLabelledAtoms);
        return captionText;
    }
    return "";
}
