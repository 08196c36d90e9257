// Stepping through the geometries of the file, one prepared geometry at a time.
#include "app/geometries.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "app/coordinates.h"
#include "app/follow.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/input.h"
#include "input/pipefeed.h"
#include "input/readers.h"
#include "input/scan.h"
#include "model/molecule.h"
#include "render/energytext.h"

constexpr int captionSize = 160;  // characters with the terminator: three 64-bit counts and the energy fit

// The file's geometries, listed at the first step key; which one is shown.
static GeometryIndex geometries;
static bool stepping = false;
static long shownGeometry = 0;  // index into geometries.geometries
static char caption[captionSize] = "";
// A scan's points, listed with the geometries; while shown the step keys step through them.
static ScanPoints scan;
static GeometryIndex pointList;   // the points' entries as a list, for the plot
static bool pointsShown = false;
static long shownPoint = 0;        // index into scan.points
static int topScan = -1;           // the file's top: -1 not yet looked at, else 0 or 1 for a scan
static ScanTop top;

// Whether the file's top defines a scan; looked at once, in what detection kept.
static bool fileIsScan() {
    if (topScan < 0) topScan = detectScan(currentFileType, &top) ? 1 : 0;
    return topScan == 1;
}

// ", E = e Eh" after the caption's text.
static void appendEnergy(double energy) {
    char text[energyTextSize];
    formatEnergy(energy, text);
    const size_t used = std::strlen(caption);
    std::snprintf(caption + used, sizeof caption - used, ", E = %s Eh", text);
}

static void writeCaption() {
    if (!stepping) {
        // A scan opens on its last point, as the top counts and defines it;
        // else the last geometry is shown, its number known once its input is listed.
        caption[0] = '\0';
        const long long count = onePassGeometryCount();
        if (fileIsScan()) {
            formatScanPoint(top, top.pointCount, top.pointCount, top.hasLastValue, top.lastValue, caption,
                            sizeof caption);
        } else if (shownHasEnergy && count > 0) {
            std::snprintf(caption, sizeof caption, "Geometry %lld of %lld", count, count);
        } else if (shownHasEnergy) {
            std::snprintf(caption, sizeof caption, "Last geometry");
        }
        if (shownHasEnergy) appendEnergy(shownEnergy);
        return;
    }
    if (pointsShown) {
        const ScanPoint& point = scan.points[static_cast<size_t>(shownPoint)];
        const long count = static_cast<long>(scan.points.size());
        formatScanPoint(scan.top, shownPoint + 1, count, true, point.value, caption, sizeof caption);
        if (point.hasEnergy) appendEnergy(point.energy);
        const size_t usedSoFar = std::strlen(caption);
        std::snprintf(caption + usedSoFar, sizeof caption - usedSoFar, "%s", followingCaption());
        return;
    }
    const long long dropped = geometries.droppedGeometries;
    const long long count = static_cast<long long>(geometries.geometries.size()) + dropped;
    // Memory ran out while listing: the file holds more than the list.
    const char* of = geometries.cut ? "of at least " : "of ";
    if (dropped > 0) {
        std::snprintf(caption, sizeof caption, "Geometry %lld %s%lld (the first %lld not kept)",
                      dropped + shownGeometry + 1, of, count, dropped);
    } else {
        std::snprintf(caption, sizeof caption, "Geometry %lld %s%lld", dropped + shownGeometry + 1, of, count);
    }
    const bool known = shownGeometry >= 0 && shownGeometry < static_cast<long>(geometries.geometries.size());
    if (known && geometries.geometries[static_cast<size_t>(shownGeometry)].hasEnergy)
        appendEnergy(geometries.geometries[static_cast<size_t>(shownGeometry)].energy);
    const size_t usedSoFar = std::strlen(caption);
    std::snprintf(caption + usedSoFar, sizeof caption - usedSoFar, "%s", followingCaption());
}

// The index's geometry into the table, prepared as at start-up; the view
// extent, the turn and the lights stay.
static bool showGeometry(long number, bool prepare) {
    Reading reading;
    if (!loadGeometry(geometries, inputAt(inputPath), number, &reading)) return false;
    showReading(reading);
    if (prepare) prepareMolecule();
    shownGeometry = number;
    return true;
}

// A scan's points over the listed geometries; false, none shown, for a file that is no scan.
static bool listPoints() {
    pointsShown = false;
    pointList = GeometryIndex();
    if (!fileIsScan() || !listScanPoints(inputPath, geometries, top, &scan)) return false;
    pointList.fileType = geometries.fileType;
    pointList.built = true;
    for (const ScanPoint& point : scan.points) {
        GeometryEntry entry = geometries.geometries[static_cast<size_t>(point.geometry)];
        entry.hasEnergy = point.hasEnergy;
        entry.energy = point.energy;
        entry.rows.clear();
        pointList.geometries.push_back(std::move(entry));
    }
    return true;
}

// The points no longer follow the list once it changes: every geometry is stepped through.
static void forgetPoints() {
    pointsShown = false;
    scan = ScanPoints();
    pointList = GeometryIndex();
}

// Shows point `number` of the scan: its geometry of the whole list.
static bool showPoint(long number, bool prepare) {
    const long geometry = scan.points[static_cast<size_t>(number)].geometry;
    if (geometry != shownGeometry && !showGeometry(geometry, prepare)) return false;
    shownPoint = number;
    return true;
}

// The first step key lists the geometries; the shown one is the last, of a scan its last point.
static bool startStepping() {
    GeometryIndex listed;
    bool found = takeOnePassGeometries(&listed);
    // Where memory runs out even for what the listing keeps, the key does nothing.
    try {
        if (!found) found = listWholeInput(&inputAt(inputPath), &listed);
    } catch (const std::bad_alloc&) {
        found = false;
    }
    if (!found) return false;
    geometries = std::move(listed);
    stepping = true;
    shownGeometry = static_cast<long>(geometries.geometries.size()) - 1;
    if (listPoints()) pointsShown = showPoint(static_cast<long>(scan.points.size()) - 1, true);
    return true;
}

bool onGeometryKey(int specialKey) {
    if (specialKey != GLUT_KEY_PAGE_DOWN && specialKey != GLUT_KEY_PAGE_UP && specialKey != GLUT_KEY_HOME &&
        specialKey != GLUT_KEY_END)
        return false;
    const bool first = !stepping;
    if (first && !startStepping()) return true;
    if (pointsShown) {
        const long lastPoint = static_cast<long>(scan.points.size()) - 1;
        long point = shownPoint;
        switch (specialKey) {
            case GLUT_KEY_PAGE_DOWN: point = shownPoint < lastPoint ? shownPoint + 1 : lastPoint; break;
            case GLUT_KEY_PAGE_UP: point = shownPoint > 0 ? shownPoint - 1 : 0; break;
            case GLUT_KEY_HOME: point = 0; break;
            default: point = lastPoint; break;
        }
        const bool movedPoint = point != shownPoint && showPoint(point, true);
        writeCaption();
        if (movedPoint || first) glutPostRedisplay();
        return true;
    }
    const long last = static_cast<long>(geometries.geometries.size()) - 1;
    long target = shownGeometry;
    switch (specialKey) {
        // A geometry of a pipe whose rows are no longer kept stays shown
        // (before the first kept one): Page Down goes to that one.
        case GLUT_KEY_PAGE_DOWN: target = shownGeometry < 0 ? 0 : shownGeometry < last ? shownGeometry + 1 : last; break;
        case GLUT_KEY_PAGE_UP: target = shownGeometry > 0 ? shownGeometry - 1 : shownGeometry; break;
        case GLUT_KEY_HOME: target = 0; break;
        default: target = last; break;
    }
    const bool moved = target != shownGeometry && showGeometry(target, true);
    writeCaption();
    if (moved || first) glutPostRedisplay();
    return true;
}

const char* geometryCaption() {
    if (!stepping) writeCaption();
    return caption;
}

bool steppingGeometries() { return stepping; }

void stopSteppingGeometries() {
    forgetPoints();
    geometries = GeometryIndex();
    stepping = false;
    shownGeometry = 0;
    // The next input's top is looked at when its caption is first asked for.
    topScan = -1;
    caption[0] = '\0';
}

bool reloadGeometries(const char* path) {
    GeometryIndex listed;
    // Opened again: what the file holds now.
    Input& input = inputAt(path);
    reopenInput(path, &input);
    if (!listWholeInput(&input, &listed) || !listed.geometries.back().complete) return false;
    GeometryIndex previous = std::move(geometries);
    geometries = std::move(listed);
    const bool hadPoints = pointsShown;
    forgetPoints();
    const bool points = hadPoints && listPoints();
    const long last = points ? scan.points.back().geometry : static_cast<long>(geometries.geometries.size()) - 1;
    if (!showGeometry(last, false)) {
        geometries = std::move(previous);
        forgetPoints();
        writeCaption();
        return false;
    }
    pointsShown = points;
    shownPoint = points ? static_cast<long>(scan.points.size()) - 1 : 0;
    writeCaption();
    return true;
}

bool adoptGeometries(GeometryIndex&& listed) {
    if (!stepping) {
        keepOnePassGeometries(std::move(listed));
        return true;
    }
    if (listed.geometries.empty() || !listed.geometries.back().complete) return false;
    forgetPoints();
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
    if (takeOnePassGeometries(&listed)) {
        count = static_cast<long long>(listed.geometries.size()) + listed.droppedGeometries;
        keepOnePassGeometries(std::move(listed));
    } else if (listWholeInput(&inputAt(inputPath), &listed)) {
        count = static_cast<long long>(listed.geometries.size()) + listed.droppedGeometries;
    }
    return count;
}

const GeometryIndex& listedGeometries() { return geometries; }

// The energy of the list's last geometry, settled by lines read after it; whether it changed.
static bool settleLastEnergy(std::vector<GeometryEntry>* list, const EntryEnergy& energy) {
    if (list->empty()) return false;
    GeometryEntry& last = list->back();
    if (last.hasEnergy == energy.hasEnergy && (!energy.hasEnergy || last.energy == energy.energy)) return false;
    last.hasEnergy = energy.hasEnergy;
    last.energy = energy.energy;
    return true;
}

void appendGeometries(std::vector<GeometryEntry>&& added, const EntryEnergy* lastEnergy) {
    if (!stepping) return;
    const bool settled = lastEnergy && settleLastEnergy(&geometries.geometries, *lastEnergy);
    if (added.empty()) {
        if (settled) refreshGeometryCaption();
        return;
    }
    forgetPoints();
    const bool atLast = shownGeometry == static_cast<long>(geometries.geometries.size()) - 1;
    for (GeometryEntry& entry : added) geometries.geometries.push_back(std::move(entry));
    if (atLast) showGeometry(static_cast<long>(geometries.geometries.size()) - 1, true);
    writeCaption();
    glutPostRedisplay();
}

bool replaceGeometries(GeometryIndex&& listed, bool keepPlace) {
    if (listed.geometries.empty()) return false;
    const bool atLast = !stepping || shownGeometry == static_cast<long>(geometries.geometries.size()) - 1;
    const long place = shownGeometry;
    forgetPoints();
    GeometryIndex previous = std::move(geometries);
    geometries = std::move(listed);
    const long last = static_cast<long>(geometries.geometries.size()) - 1;
    if (keepPlace && !atLast && place <= last) {
        shownGeometry = place;
    } else if (!showGeometry(last, true)) {
        geometries = std::move(previous);
        return false;
    }
    stepping = true;
    writeCaption();
    glutPostRedisplay();
    return true;
}

bool listGeometries() {
    if (stepping) return true;
    if (!startStepping()) return false;
    writeCaption();
    glutPostRedisplay();
    return true;
}

void refreshGeometryCaption() {
    writeCaption();
    glutPostRedisplay();
}

long shownGeometryIndex() { return shownGeometry; }

// Points listed or every geometry: the `g` key.
void switchScanPoints() {
    if (!fileIsScan() || !listGeometries() || (!pointsShown && scan.points.empty() && !listPoints())) return;
    if (pointsShown) {
        pointsShown = false;
    } else {
        // The point of the shown geometry's optimisation: the first at or after it.
        long point = 0;
        const long lastPoint = static_cast<long>(scan.points.size()) - 1;
        while (point < lastPoint && scan.points[static_cast<size_t>(point)].geometry < shownGeometry) ++point;
        pointsShown = showPoint(point, true);
    }
    writeCaption();
    glutPostRedisplay();
}

const ScanPoints* shownScanPoints() { return pointsShown ? &scan : nullptr; }

const GeometryIndex& plottedGeometries() { return pointsShown ? pointList : geometries; }

long plottedShownNumber() { return pointsShown ? shownPoint : shownGeometry; }

bool showPlottedNumber(long number) {
    if (!pointsShown) return showListedGeometry(number);
    if (number < 0 || number >= static_cast<long>(scan.points.size())) return false;
    const bool moved = number != shownPoint && showPoint(number, true);
    writeCaption();
    if (moved) glutPostRedisplay();
    return moved;
}

bool plottedEndLabels(char* first, char* last, size_t size) {
    if (!pointsShown) return false;
    std::snprintf(first, size, "%.2f", scan.points.front().value);
    std::snprintf(last, size, "%.2f", scan.points.back().value);
    return true;
}

bool showListedGeometry(long number) {
    // One geometry of the whole list asked for: every geometry is stepped through from it.
    if (pointsShown && number >= 0 && number < static_cast<long>(geometries.geometries.size())) pointsShown = false;
    if (!stepping || number < 0 || number >= static_cast<long>(geometries.geometries.size())) return false;
    const bool moved = number != shownGeometry && showGeometry(number, true);
    writeCaption();
    if (moved) glutPostRedisplay();
    return moved;
}

bool takePipeGeometries(bool showNewest) {
    PipeNews news;
    const bool came = takePipeNews(&news);
    if (!stepping) {
        // Before the first step key the list kept for it takes them, and only Reload shows them.
        GeometryIndex kept;
        if ((!came && !showNewest) || !takeOnePassGeometries(&kept)) return false;
        if (came) joinPipeNews(&kept, std::move(news));
        Reading reading;
        const bool shown =
            showNewest && loadGeometry(kept, inputAt(inputPath), static_cast<long>(kept.geometries.size()) - 1, &reading);
        if (shown) {
            // The list's newest geometry carries its energy as the list settled it.
            reading.hasEnergy = kept.geometries.back().hasEnergy;
            reading.energy = kept.geometries.back().energy;
            showReading(reading);
        }
        keepOnePassGeometries(std::move(kept));
        return shown;
    }
    const bool atLast = shownGeometry == static_cast<long>(geometries.geometries.size()) - 1;
    const bool regrouped = came && news.regrouped;
    // News of only an energy settled changes the caption and the plot, not the molecule.
    const bool grew = came && (regrouped || !news.added.empty());
    // The list's numbering moves on by the geometries no longer kept; the shown one keeps its number.
    if (came) forgetPoints();
    if (came) shownGeometry -= static_cast<long>(joinPipeNews(&geometries, std::move(news)));
    const long last = static_cast<long>(geometries.geometries.size()) - 1;
    // Another list: stepped back, the same place in it, as following a file keeps it; else its newest.
    const bool keepPlace = regrouped && !atLast && !showNewest && shownGeometry >= 0 && shownGeometry <= last;
    if (regrouped && !keepPlace) shownGeometry = last;
    const bool show = showNewest || (grew && (atLast || regrouped));
    if (show) showGeometry(keepPlace ? shownGeometry : last, !showNewest);
    if (came || show) {
        writeCaption();
        glutPostRedisplay();
    }
    return came || show;
}
