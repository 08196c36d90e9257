// The open input's record and the operations on it.
#include "input/input.h"

#include "input/detect.h"
#include "input/growth.h"
#include "input/index.h"

int openInput(const char* path, Input* input) {
    closeInput(input);
    input->path = path;
    if (!openSource(&input->source, path)) return 1;
    input->fileType = detectFileTypeIn(&input->source);
    return input->fileType;
}

bool reopenInput(const char* path, Input* input) {
    closeSource(&input->source);
    input->path = path;
    input->read = false;
    input->listedOnce = GeometryIndex();
    input->haveListedOnce = false;
    return openSource(&input->source, path);
}

void closeInput(Input* input) {
    closeSource(&input->source);
    input->path.clear();
    input->fileType = 0;
    input->read = false;
    input->listedOnce = GeometryIndex();
    input->haveListedOnce = false;
}

bool listWholeInput(Input* input, GeometryIndex* index) {
    return buildGeometryIndex(&input->source, input->fileType, index);
}

bool readOnInput(Input* input, const GeometryIndex& index, long long size, GrowthPoint* point,
                 std::vector<GeometryEntry>* added, EntryEnergy* lastEnergy) {
    if (!continueGrowingIndex(input->source, index, size, point, added, lastEnergy)) return false;
    takeSourceGrowth(&input->source, size);
    return true;
}

bool loadGeometry(const GeometryIndex& index, const Input& input, long number, Reading* reading) {
    return loadGeometry(index, input.source, number, reading);
}
