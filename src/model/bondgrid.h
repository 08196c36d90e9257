// The bond search of a big molecule: a grid of cells as wide as the longest
// bond, so only atoms in neighbouring cells are tried.
#pragma once

// Rebuilds the bond table from the atoms of the molecule with the bonds, and in
// the order, that trying every pair gives; stops when the table is full. It
// looks at no more than 64 pairs per atom on average: beyond, it keeps the
// bonds found so far and sets bondSearchCut.
void findBondsInGrid();
