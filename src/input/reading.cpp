// The reading that start-up and Reload run.
#include "input/reading.h"

#include "input/backwards.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/pieces.h"
#include "input/pipefeed.h"
#include "input/source.h"

bool readInput(const char* path, int fileType, Reading* reading, GeometryIndex* listed) {
    Source input;
    if (!openSource(&input, path)) {
        *reading = Reading();
        reading->fileType = fileType;
        forgetPipeReading();
        return false;
    }
    const bool read = readInput(&input, fileType, reading, listed);
    closeSource(&input);
    return read;
}

bool readInput(Source* input, int fileType, Reading* reading, GeometryIndex* listed) {
    *reading = Reading();
    reading->fileType = fileType;
    // A reading anew: a pipe read before, still read on or read to its end, is the input no more.
    forgetPipeReading();
    BlockRules rules;
    if (!readerRules(fileType, &rules)) return false;
    // A large plain file is searched from its end, for the same answer.
    if (readLastBlockBackwards(*input, fileType, reading)) return true;
    PieceSource source;
    if (!openPieces(&source, input, rules.bufferSize)) return false;
    if (source.once) {
        // Read once: every geometry that has come, the last shown; a pipe
        // whose writer still writes is read on after it, by the reading
        // that holds its descriptor from here on.
        takeDescriptor(&source, input);
        GeometryIndex index;
        if (readPipeAtStartUp(&source, fileType, &index)) {
            loadGeometry(index, *input, static_cast<long>(index.geometries.size()) - 1, reading);
            reading->hasEnergy = reading->found && index.geometries.back().hasEnergy;
            reading->energy = index.geometries.back().energy;
            if (listed) *listed = std::move(index);
        }
    } else {
        readLastBlockFrom(&source, fileType, reading);
    }
    closePieces(&source);
    return true;
}
