// A molecule of more than 512 atoms: spheres and bonds as coarse as their size
// on the screen allows, compiled once into a display list and replayed while
// the view turns.
#pragma once

constexpr int detailedAtoms = 512;        // up to this many, each frame draws sphere by sphere
constexpr int coarsestSphereSlices = 4;   // an octahedron
constexpr int finestSphereSlices = 66;
constexpr int coarsestBondSlices = 3;
constexpr int finestBondSlices = 12;      // as every bond of a small molecule
constexpr double outlineTolerance = 0.5;  // pixels a sphere's outline may lie inside the true one
constexpr long listVertexBudget = 16000000;  // vertices the list may hold, whatever the zoom

// The even number of slices, from 4 to 66, whose sphere of `pixels` radius has
// its outline within half a pixel of the true sphere's.
int sphereSlicesFor(double pixels);
// The slices, from 3 to 12, whose bond of `pixels` radius is as close to round.
int bondSlicesFor(double pixels);
// How far inside the sphere a mesh of these slices may lie, as a share of the radius.
double sphereMeshSag(int slices);

// Set while a normal mode moves the atoms (app/vibrationview): each frame
// then sends its vertices, planned once, instead of compiling a list.
extern bool moleculeMoving;

// Draws the atoms and bonds under the current model-view matrix; the eye stands
// `eyeDistance` from the centroid, a length of 1 Å at 1 Å in front of the eye
// spans `pixelsPerUnit` pixels on the screen, and the view's corners lie at an
// angle from its axis whose tangent squared is `cornerTangentSquared`. Rebuilds
// its list only when the molecule or one of these has changed.
void drawBigMolecule(double eyeDistance, double pixelsPerUnit, double cornerTangentSquared);
