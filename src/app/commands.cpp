// The window's commands: Reload reads the input file again, Exit closes the window.
#include "app/commands.h"

#include <GL/freeglut.h>
#include <sys/stat.h>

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

// Reload of a pipe reads it on the pipe's thread (input/pipefeed), so that a
// writer that is silent never stops the window: silence means only that no
// new geometry has come yet. This timer shows each geometry as it comes,
// until the writer ends the pipe.
static bool reloadPolling = false;

bool reloadPending() { return reloadPolling; }

void pollReload(int) {
    if (!reloadPolling) return;
    const bool ended = !pipeReadOn();
    if ((ended || pipeNewsWaiting()) && takePipeGeometries(true)) {
        prepareMolecule();
        computeViewExtent();
        glutPostRedisplay();
    }
    reloadPolling = pipeReadOn();
    if (reloadPolling) glutTimerFunc(pipePollInterval, pollReload, 0);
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
    if (namesPipe(inputPath)) {
        // Read from its start on the pipe's thread: its geometries replace the list as they come.
        if (!steppingGeometries()) {
            GeometryIndex none;
            none.fileType = currentFileType;
            none.built = true;
            none.rereadable = false;
            keepOnePassGeometries(std::move(none));
        }
        if (readPipeOnReload(inputPath, currentFileType)) {
            reloadPolling = true;
            glutTimerFunc(pipePollInterval, pollReload, 0);
        }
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
