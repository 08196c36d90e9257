// The pan across the screen and the centre of turning.
#include "view/pan.h"

#include <cmath>

#include "model/molecule.h"
#include "render/camera.h"
#include "view/orientation.h"

// Kept through the step keys and Reload: only r and a double click change the
// centre, only a pan drag and r the pan.
double panX = 0.0;   // view extents
double panY = 0.0;   // view extents
int centreAtom = 0;  // 1-based; 0 none

// The pan is held in view extents, so that a zoom, which scales the extent,
// moves the centre of turning straight towards the eye: it stays where it is
// on the screen.
void turnCentre(double centre[3]) {
    centre[0] = centre[1] = centre[2] = 0.0;
    if (centreAtom < 1 || centreAtom > molecule.atomCount) return;
    const Atom& atom = molecule.atoms[centreAtom - 1];
    if (!hasFinitePosition(atom)) return;
    centre[0] = atom.x;
    centre[1] = atom.y;
    centre[2] = atom.z;
}

// R (p - c): the turn's columns as they stand, its translation -R c.
void modelMatrix(double matrix[16]) {
    for (int i = 0; i < 16; ++i) matrix[i] = orientationMatrix[i];
    double c[3];
    turnCentre(c);
    if (c[0] == 0.0 && c[1] == 0.0 && c[2] == 0.0) return;
    for (int r = 0; r < 3; ++r) matrix[12 + r] = -(matrix[r] * c[0] + matrix[4 + r] * c[1] + matrix[8 + r] * c[2]);
}

void eyeOffset(double offset[3]) {
    offset[0] = panX * viewExtent;
    offset[1] = panY * viewExtent;
    offset[2] = -2.0 * viewExtent;
}

// The eye lies where M p + offset = 0: p = c - R^T offset.
double eyeToCentroid() {
    double c[3], offset[3];
    turnCentre(c);
    eyeOffset(offset);
    if (panX == 0.0 && panY == 0.0 && c[0] == 0.0 && c[1] == 0.0 && c[2] == 0.0) return -offset[2];
    const float* m = orientationMatrix;
    double eye[3];
    for (int k = 0; k < 3; ++k)
        eye[k] = c[k] - (m[4 * k] * offset[0] + m[4 * k + 1] * offset[1] + m[4 * k + 2] * offset[2]);
    return std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
}

bool panByPixels(int dx, int dy) {
    const double depth = 2.0 * viewExtent;  // Å from the eye to the centre of turning
    const double perAngstrom = pixelsPerAngstrom(depth);
    if (!(perAngstrom > 0.0) || !(viewExtent > 0.0)) return false;
    panX += dx / perAngstrom / viewExtent;
    panY -= dy / perAngstrom / viewExtent;
    return true;
}

void centreOnAtom(int number) {
    centreAtom = number;
    panX = panY = 0.0;
}

void resetPan() {
    panX = panY = 0.0;
    centreAtom = 0;
}
