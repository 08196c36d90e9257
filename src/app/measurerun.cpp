// One measurement through the listed geometries, each geometry's first rows
// read again at their offset and converted as far as the highest atom measured.
#include "app/measurerun.h"

#include <GL/freeglut.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/geometries.h"
#include "app/startup.h"
#include "input/access.h"
#include "input/fileread.h"
#include "input/readers.h"
#include "model/measure.h"
#include "view/selection.h"

constexpr long firstRowsRead = 4096;  // bytes of a block's rows read first; doubled until they hold the atoms

// One running measurement: its own copy of the list, since the window's list
// may grow while the thread reads; the values it has written, `done` of them.
struct MeasureJob {
    GeometryIndex list;
    std::string path;
    int atoms[maxMeasuredAtoms] = {};
    int atomCount = 0;
    std::vector<double> values;
    long first = 0;  // values before it were kept from the run before
    std::atomic<long> done{0};
    std::atomic<bool> stop{false};
    std::thread worker;
    // the process may end while it runs: the thread is stopped and joined first
    ~MeasureJob() {
        stop.store(true);
        if (worker.joinable()) worker.join();
    }
};

// The window's measurement, and the generation of its timer; a stale timer stops.
static std::unique_ptr<MeasureJob> job;
static int timerGeneration = 0;

static const double absent = std::numeric_limits<double>::quiet_NaN();

// The list's file opened once for every geometry's read, or -1 where its rows are kept.
static int openForRereading(const GeometryIndex& index, const char* path) {
    if (!index.rereadable && !index.access) return -1;
    return open(path, O_RDONLY | O_CLOEXEC);
}

// The first `need` atoms of a block's rows, read from the file open at
// `descriptor` in prefixes that double until they hold one row beyond them or
// the whole block.
static int readFirstAtoms(const GeometryIndex& index, int descriptor, const GeometryEntry& entry, int need,
                          Atom* atoms) {
    if (index.access) {
        std::string rows;
        if (!readAccessRows(*index.access, descriptor, entry.rowsOffset, entry.rowBytes, &rows)) return 0;
        return convertRows(index.fileType, entry.header, rows.data(), static_cast<long>(rows.size()), entry.rowCount,
                           atoms, need);
    }
    if (!index.rereadable)
        return convertRows(index.fileType, entry.header, entry.rows.data(), static_cast<long>(entry.rows.size()),
                           entry.rowCount, atoms, need);
    std::string rows;
    long bytes = entry.rowBytes < firstRowsRead ? entry.rowBytes : firstRowsRead;
    for (;;) {
        rows.resize(static_cast<size_t>(bytes));
        const long got = readFileAt(descriptor, entry.rowsOffset, &rows[0], bytes);
        if (got != bytes) return 0;
        // a prefix may end inside a row: only rows before the last it holds are whole
        if (bytes == entry.rowBytes || countRows(index.fileType, rows.data(), bytes) > need) break;
        bytes = bytes > entry.rowBytes / 2 ? entry.rowBytes : 2 * bytes;
    }
    return convertRows(index.fileType, entry.header, rows.data(), bytes, entry.rowCount, atoms, need);
}

double measureListedGeometry(const GeometryIndex& index, const char* path, int descriptor, long number,
                             const int* atoms, int atomCount) {
    if (number < 0 || number >= static_cast<long>(index.geometries.size())) return absent;
    if (atomCount < 2 || atomCount > maxMeasuredAtoms) return absent;
    int need = 0;
    for (int i = 0; i < atomCount; ++i) {
        if (atoms[i] < 1) return absent;
        if (atoms[i] > need) need = atoms[i];
    }
    const GeometryEntry& entry = index.geometries[static_cast<size_t>(number)];
    if (need > entry.rowCount || need > maxAtoms) return absent;
    std::vector<Atom> rows(static_cast<size_t>(need));
    // A caller without the file open has it opened for this one geometry.
    const int opened = descriptor >= 0 ? -1 : openForRereading(index, path);
    const int read = readFirstAtoms(index, descriptor >= 0 ? descriptor : opened, entry, need, rows.data());
    if (opened >= 0) close(opened);
    if (read < need) return absent;
    Atom a[maxMeasuredAtoms];
    for (int i = 0; i < atomCount; ++i) a[i] = rows[static_cast<size_t>(atoms[i] - 1)];
    switch (atomCount) {
        case 2: return atomDistance(a[0], a[1]);
        case 3: return bondAngle(a[0], a[1], a[2]);
        default: return dihedralAngle(a[0], a[1], a[2], a[3]);
    }
}

bool measureAlongList(const GeometryIndex& index, const char* path, const int* atoms, int atomCount, std::FILE* out) {
    if (atomCount < 2 || atomCount > maxMeasuredAtoms || index.geometries.empty()) return false;
    for (int i = 0; i < atomCount; ++i)
        if (atoms[i] < 1) return false;
    const int descriptor = openForRereading(index, path);
    std::fputs("geometry\tvalue\n", out);
    const long n = static_cast<long>(index.geometries.size());
    for (long i = 0; i < n; ++i) {
        const double value = measureListedGeometry(index, path, descriptor, i, atoms, atomCount);
        const long long number = index.droppedGeometries + i + 1;
        if (std::isfinite(value))
            std::fprintf(out, "%lld\t%.4f\n", number, value);
        else
            std::fprintf(out, "%lld\t\n", number);
    }
    if (descriptor >= 0) close(descriptor);
    return true;
}

// The thread: every geometry in list order, each value published before the count that covers it.
static void measureEach(MeasureJob* j) {
    const int descriptor = openForRereading(j->list, j->path.c_str());
    const long n = static_cast<long>(j->values.size());
    for (long i = j->first; i < n && !j->stop.load(std::memory_order_relaxed); ++i) {
        j->values[static_cast<size_t>(i)] =
            measureListedGeometry(j->list, j->path.c_str(), descriptor, i, j->atoms, j->atomCount);
        j->done.store(i + 1, std::memory_order_release);
    }
    if (descriptor >= 0) close(descriptor);
}

void stopMeasuring() {
    if (!job) return;
    job.reset();
    ++timerGeneration;
}

// Whether the run measures these atoms through a list as long as this one.
static bool jobMatches(const GeometryIndex& list) {
    if (!job || job->atomCount != selectedAtomCount) return false;
    if (job->values.size() != list.geometries.size() || job->list.droppedGeometries != list.droppedGeometries)
        return false;
    for (int i = 0; i < selectedAtomCount; ++i)
        if (job->atoms[i] != selectedAtoms[i]) return false;
    // a list read again may hold as many geometries in other places
    const GeometryEntry& mine = job->list.geometries.back();
    const GeometryEntry& theirs = list.geometries.back();
    return mine.rowsOffset == theirs.rowsOffset && mine.rowCount == theirs.rowCount;
}

// How many of the run's values hold for this list: those measured of the
// same atoms on geometries at the same places, as when a followed file grew.
static long keptValues(const GeometryIndex& list) {
    if (!job || job->atomCount != selectedAtomCount || job->list.droppedGeometries != list.droppedGeometries) return 0;
    for (int i = 0; i < selectedAtomCount; ++i)
        if (job->atoms[i] != selectedAtoms[i]) return 0;
    long kept = job->done.load(std::memory_order_acquire);
    if (kept > static_cast<long>(list.geometries.size())) kept = static_cast<long>(list.geometries.size());
    if (kept == 0) return 0;
    // the last value kept is of a geometry at the same place, else the list is another
    const GeometryEntry& mine = job->list.geometries[static_cast<size_t>(kept - 1)];
    const GeometryEntry& theirs = list.geometries[static_cast<size_t>(kept - 1)];
    return mine.rowsOffset == theirs.rowsOffset && mine.rowCount == theirs.rowCount ? kept : 0;
}

static void startMeasuring(const GeometryIndex& list) {
    const long kept = keptValues(list);
    std::vector<double> values(list.geometries.size(), absent);
    if (kept > 0) std::copy(job->values.begin(), job->values.begin() + kept, values.begin());
    stopMeasuring();
    job = std::make_unique<MeasureJob>();
    job->list = list;
    job->path = inputPath;
    job->atomCount = selectedAtomCount;
    for (int i = 0; i < selectedAtomCount; ++i) job->atoms[i] = selectedAtoms[i];
    job->values = std::move(values);
    job->first = kept;
    job->done.store(kept);
    job->worker = std::thread(measureEach, job.get());
    glutTimerFunc(measureTimerPeriod, onMeasureTimer, timerGeneration);
}

void onMeasureTimer(int generation) {
    if (!job || generation != timerGeneration) return;
    glutPostRedisplay();
    if (job->done.load(std::memory_order_acquire) < static_cast<long>(job->values.size()))
        glutTimerFunc(measureTimerPeriod, onMeasureTimer, timerGeneration);
}

bool currentMeasurement(MeasuredRun* run) {
    if (selectedAtomCount < 2 || selectedAtomCount > maxMeasuredAtoms) return false;
    const GeometryIndex& list = listedGeometries();
    if (list.geometries.empty()) return false;
    if (!jobMatches(list)) startMeasuring(list);
    for (int i = 0; i < job->atomCount; ++i) run->atoms[i] = job->atoms[i];
    run->atomCount = job->atomCount;
    run->total = static_cast<long>(job->values.size());
    run->done = job->done.load(std::memory_order_acquire);
    run->values = job->values.data();
    return true;
}
