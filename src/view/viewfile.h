// The window's view as a file, for the picture that another process draws:
// the shown atoms and everything that places, styles and marks them.
#pragma once

constexpr int viewFileSelected = 4;  // picked atoms kept: a dihedral's

struct ViewState {
    int width = 0, height = 0;  // pixels of the window
    float orientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    double extent = 0.0;        // Å, the view extent
    double panX = 0.0, panY = 0.0;  // view extents, as view/pan holds them
    int centreAtom = 0;         // 1-based; 0 the centroid
    int labelMode = 0;          // a LabelMode
    int selected[viewFileSelected] = {0, 0, 0, 0};  // 1-based, in the order picked
    int selectedCount = 0;
    bool wholeTable = false;    // the element styles of the whole table
};

// Writes the state and the atom table to a new file at path: a text header,
// then the atoms as their bytes, so that the coordinates arrive exactly and a
// million atoms cost one write. False with errno set, and no file left.
bool writeViewFile(const char* path, const ViewState& state);
// Reads such a file into the state and the atom table; false when it is not
// one whole (the atom table then holds none).
bool readViewFile(const char* path, ViewState* state);
