// The displacement arrows of a normal mode: a line and a cone from each moving atom's sphere outward.
#pragma once

#include <vector>

constexpr double arrowLength = 1.5;         // Å beyond the sphere, for the atom that moves most
constexpr double arrowHeadLength = 0.25;    // Å: the cone at the tip, inside that length
constexpr double arrowHeadRadius = 0.1;     // Å at the cone's base
constexpr double arrowSmallestShare = 0.05; // of the largest |d_i|: atoms that move less get none
constexpr int arrowHeadSlices = 12;

// Draws, under the molecule's matrices, one arrow per atom of the table whose
// displacement (x, y, z per atom) is at least arrowSmallestShare of the largest:
// from its sphere's surface along d_i, arrowLength x |d_i| / max|d| long beyond
// it, the cone's tip at its end. The count drawn.
int drawDisplacementArrows(const std::vector<double>& displacement);
