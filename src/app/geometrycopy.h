// The s and Ctrl+C keys: the shown geometry as --xyz --geometry K writes it,
// the file's own coordinates, into a file or onto the clipboard.
#pragma once

#include <string>

// The shown geometry's XYZ frame; the geometries are listed first, as a step
// key lists them. False when its rows cannot be read again.
bool shownGeometryText(std::string* text);

// The s key: the frame into a new file named as the p key names its
// picture, with ".xyz" ("opt.log-geometry-12.xyz"), in the same folder,
// announced where the picture is.
void saveGeometry();
// Ctrl+C: the frame on the CLIPBOARD selection.
void copyGeometry();
