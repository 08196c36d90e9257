// Stepping through the geometries of the file, one prepared geometry at a time.
#include "app/geometries.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <utility>

#include "app/startup.h"
#include "input/filetype.h"
#include "input/index.h"
#include "input/readers.h"
#include "model/molecule.h"

constexpr int captionSize = 128;  // characters with the terminator: three 64-bit counts fit

// The file's geometries, listed at the first step key; which one is shown.
static GeometryIndex geometries;
static bool stepping = false;
static long shownGeometry = 0;  // index into geometries.geometries
static char caption[captionSize] = "";

static void writeCaption() {
    if (!stepping) {
        caption[0] = '\0';
        return;
    }
    const long long dropped = geometries.droppedGeometries;
    const long long count = static_cast<long long>(geometries.geometries.size()) + dropped;
    if (dropped > 0) {
        std::snprintf(caption, sizeof caption, "Geometry %lld of %lld (the first %lld not kept)",
                      dropped + shownGeometry + 1, count, dropped);
    } else {
        std::snprintf(caption, sizeof caption, "Geometry %lld of %lld", dropped + shownGeometry + 1, count);
    }
}

// The index's geometry into the table, prepared as at start-up; the view
// extent, the turn and the lights stay.
static bool showGeometry(long number, bool prepare) {
    Reading reading;
    if (!loadGeometry(geometries, inputPath, number, &reading)) return false;
    showReading(reading);
    if (prepare) prepareMolecule();
    shownGeometry = number;
    return true;
}

// The first step key lists the geometries; the shown one is the last.
static bool startStepping() {
    GeometryIndex listed;
    if (!takeOnePassIndex(&listed) && !buildGeometryIndex(inputPath, currentFileType, &listed)) return false;
    geometries = std::move(listed);
    stepping = true;
    shownGeometry = static_cast<long>(geometries.geometries.size()) - 1;
    return true;
}

bool onGeometryKey(int specialKey) {
    if (specialKey != GLUT_KEY_PAGE_DOWN && specialKey != GLUT_KEY_PAGE_UP && specialKey != GLUT_KEY_HOME &&
        specialKey != GLUT_KEY_END)
        return false;
    const bool first = !stepping;
    if (first && !startStepping()) return true;
    const long last = static_cast<long>(geometries.geometries.size()) - 1;
    long target = shownGeometry;
    switch (specialKey) {
        case GLUT_KEY_PAGE_DOWN: target = shownGeometry < last ? shownGeometry + 1 : last; break;
        case GLUT_KEY_PAGE_UP: target = shownGeometry > 0 ? shownGeometry - 1 : 0; break;
        case GLUT_KEY_HOME: target = 0; break;
        default: target = last; break;
    }
    const bool moved = target != shownGeometry && showGeometry(target, true);
    writeCaption();
    if (moved || first) glutPostRedisplay();
    return true;
}

const char* geometryCaption() { return caption; }

bool steppingGeometries() { return stepping; }

void stopSteppingGeometries() {
    geometries = GeometryIndex();
    stepping = false;
    shownGeometry = 0;
    writeCaption();
}

bool reloadGeometries(const char* path) {
    GeometryIndex listed;
    if (!buildGeometryIndex(path, currentFileType, &listed) || !listed.geometries.back().complete) return false;
    GeometryIndex previous = std::move(geometries);
    geometries = std::move(listed);
    if (!showGeometry(static_cast<long>(geometries.geometries.size()) - 1, false)) {
        geometries = std::move(previous);
        return false;
    }
    writeCaption();
    return true;
}

bool adoptGeometries(GeometryIndex&& listed) {
    if (!stepping) {
        keepOnePassIndex(std::move(listed));
        return true;
    }
    if (listed.geometries.empty() || !listed.geometries.back().complete) return false;
    geometries = std::move(listed);
    shownGeometry = static_cast<long>(geometries.geometries.size()) - 1;
    writeCaption();
    return true;
}

long long geometryNumberShown() {
    if (stepping) return geometries.droppedGeometries + shownGeometry + 1;
    // Before any step key the file's last geometry is shown: its number is the count.
    GeometryIndex listed;
    long long count = 1;
    if (takeOnePassIndex(&listed)) {
        count = static_cast<long long>(listed.geometries.size()) + listed.droppedGeometries;
        keepOnePassIndex(std::move(listed));
    } else if (buildGeometryIndex(inputPath, currentFileType, &listed)) {
        count = static_cast<long long>(listed.geometries.size()) + listed.droppedGeometries;
    }
    return count;
}
