// Where the molecule sits in the view: how far it is moved across the screen,
// and the atom it turns and zooms about.
#pragma once

extern double panX;     // view extents to the right, at the depth of the centre of turning
extern double panY;     // view extents up, likewise
extern int centreAtom;  // 1-based number of the atom turned and zoomed about; 0 the centroid

// The centre of turning in the molecule's frame, Å: the centre atom where the
// shown geometry has it with a finite position, else the centroid (the origin).
void turnCentre(double centre[3]);
// What the frame multiplies onto the model-view matrix after the eye's move:
// the orientation widened to double, turning about the centre of turning.
void modelMatrix(double matrix[16]);
// The eye's move, Å: the pan across the screen and the eye twice the view
// extent from the centre of turning.
void eyeOffset(double offset[3]);
// The distance from the eye to the centroid, Å.
double eyeToCentroid();

// Moves the molecule by (dx, dy) pixels, right and down, as much as the
// pointer moves at the depth of the centre of turning; false when the view
// has no size to move by. The caller asks for the redisplay: this module
// serves the picture without a window too.
bool panByPixels(int dx, int dy);
// Makes atom `number` (1-based) the centre of turning and zooming, in the
// middle of the window; the caller asks for the redisplay.
void centreOnAtom(int number);
// No pan, the centroid the centre: as at start.
void resetPan();
