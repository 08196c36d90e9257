// XYZ files: frames of a count line, a comment line and that many rows; the frame scan is in xyz.cpp.
#include "input/energies.h"
#include "input/kinds.h"
#include "input/rows.h"
#include "input/xyz.h"

Kind xyzKind() {
    Kind k;
    k.fileType = fileTypeXyz;
    k.name = "XYZ";
    k.bufferSize = xyzBuffer;
    k.wholeLines = true;
    k.headerCount = 1;
    k.endsBlock = endsXyzFrame;
    k.convert = convertSymbolRow;
    k.scan = scanXyzFrames;
    // The comment line above a frame's rows, in a form of its own.
    k.energies.fileType = fileTypeXyz;
    k.energies.side = energyBefore;
    k.energies.lineEnergy = xyzCommentEnergy;
    return k;
}
