// The window's commands: Reload reads the input file again, Exit closes the window.
#include "app/commands.h"

#include <GL/freeglut.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "app/coordinates.h"
#include "app/geometries.h"
#include "app/platform.h"
#include "app/startup.h"
#include "app/vibrationview.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/input.h"
#include "input/pieces.h"
#include "input/pipefeed.h"
#include "input/readers.h"
#include "input/reading.h"
#include "input/source.h"
#include "model/molecule.h"

constexpr unsigned pipePollInterval = 50;  // ms between looks at a pipe's reading

// The kind found at start-up chooses the reader again; a reading that finds
// no atom leaves the molecule on screen. The orientation and the lights stay;
// the fresh view extent undoes any zoom.
static void showReloaded(const Reading& reading) {
    showReading(reading);
    prepareMolecule();
    computeViewExtent();
    glutPostRedisplay();
}

// A pipe's reading runs on a thread of its own, filling its own record, so
// that a writer that is silent never stops the window: silence means only
// that no new geometry has come yet. The pipe stays open until its writer
// ends it; each complete block is handed over as it comes.
struct PipeReload {
    std::thread worker;
    std::mutex lock;            // guards latest and latestCount
    Reading latest;             // the last complete block with rows so far
    long latestCount = 0;       // blocks handed over so far
    std::atomic<bool> done{false};
    Reading final;              // what the whole reading found, once done
    GeometryIndex index;        // and the geometries it listed
    bool listed = false;
    long shownCount = 0;        // blocks the window has shown
};
// The one pending pipe reading, or none. It is never freed while its thread
// may run: an Esc meanwhile ends the process with the thread still waiting.
static PipeReload* pipeReload = nullptr;

static bool handOver(void* context, const Block& block) {
    PipeReload* reload = static_cast<PipeReload*>(context);
    if (!block.complete || !blockHasRows(block)) return true;
    Reading reading;
    reading.fileType = currentFileType;
    setReadingRows(&reading, currentFileType, block.header, block.rows, block.rowBytes, block.rowCount, true);
    std::lock_guard<std::mutex> guard(reload->lock);
    reload->latest = std::move(reading);
    ++reload->latestCount;
    return true;
}

static void readPipe(PipeReload* reload, int fileType) {
    BlockRules rules;
    Source input;
    PieceSource source;
    if (readerRules(fileType, &rules) && openSource(&input, inputPath) && openPieces(&source, &input, rules.bufferSize)) {
        // Read once: every geometry is listed as it comes; the last is the
        // last complete block, else the cut block's rows, as any reading shows.
        reload->listed = buildGeometryIndexFrom(&source, fileType, &reload->index, reload, handOver);
        if (reload->listed)
            loadGeometry(reload->index, input, static_cast<long>(reload->index.geometries.size()) - 1, &reload->final);
        closePieces(&source);
    }
    closeSource(&input);
    reload->done.store(true, std::memory_order_release);
}

bool reloadPending() { return pipeReload != nullptr; }

void pollReload(int) {
    PipeReload* reload = pipeReload;
    if (!reload) return;
    if (reload->done.load(std::memory_order_acquire)) {
        reload->worker.join();
        pipeReload = nullptr;
        const bool shown = !reload->listed || adoptGeometries(std::move(reload->index));
        if (!shown) reload->final = Reading();  // while stepping, a pipe with no complete block changes nothing
        showReloaded(reload->final);
        delete reload;
        return;
    }
    {
        std::lock_guard<std::mutex> guard(reload->lock);
        if (reload->latestCount != reload->shownCount) {
            reload->shownCount = reload->latestCount;
            showReloaded(reload->latest);
        }
    }
    glutTimerFunc(pipePollInterval, pollReload, 0);
}

static bool namesPipe(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

static void reloadMolecule() {
    // the file's modes may have changed with it: the next `v` finds them again
    forgetVibrations();
    // A pipe still read on from start-up is opened by no second reading: its
    // newest geometry is shown, the view extent computed afresh. Nor is one
    // its writer has ended: a pipe is read once, and its last geometry listed
    // is the last it held.
    if (pipeReadOn() || (pipeReadToItsEnd() && namesPipe(inputPath))) {
        takePipeGeometries(true);
        prepareMolecule();
        computeViewExtent();
        glutPostRedisplay();
        return;
    }
    // A pipe already being read shows what it brings as it comes.
    if (pipeReload) return;
    if (namesPipe(inputPath)) {
        PipeReload* reload = new PipeReload;
        pipeReload = reload;
        reload->worker = std::thread(readPipe, reload, currentFileType);
        glutTimerFunc(pipePollInterval, pollReload, 0);
        return;
    }
    // A regular or gzip file is read before Reload returns, as long as that
    // takes: opened again, so that what it holds now is what is read.
    if (steppingGeometries()) {
        reloadGeometries(inputPath);
        prepareMolecule();
        computeViewExtent();
        glutPostRedisplay();
        return;
    }
    Input& input = shownInput();
    reopenInput(inputPath, &input);
    Reading reading;
    GeometryIndex listed;
    readInput(&input.source, input.fileType, &reading, &listed);
    if (listed.built) keepOnePassGeometries(std::move(listed));
    showReloaded(reading);
}

void onCommand(int window, std::uintptr_t firstParameter, std::uintptr_t) {
    const unsigned command = firstParameter & 0xFFFFu;
    switch (command) {
        case IDM_RELOAD: reloadMolecule(); break;
        case IDM_EXIT: postCloseRequest(window); break;
        default: break;  // IDM_FILE only opens its submenu; F1 has no effect
    }
}
