// Start-up: the window-system step, the argument, detection, reading, preparation.
#include "app/startup.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/coordinates.h"
#include "app/dialog.h"
#include "app/platform.h"
#include "app/printable.h"
#include "app/refusals.h"
#include "app/window.h"
#include "input/detect.h"
#include "input/input.h"
#include "input/readers.h"
#include "input/reading.h"
#include "model/molecule.h"

// The command-line path, written once the file is known to be of a kind read; Reload reads it.
char inputPath[inputPathSize] = "";
// Started by the desktop entry: no one reads standard error, so a refusal shows in a window too.
bool fromDesktop = false;

int initPresentationManager(int bindingArgument) {
    return initWindowSystem(bindingArgument);
}

// One line of a refusal, on standard error and kept for the desktop's dialog.
__attribute__((format(printf, 1, 2))) static void reportRefusal(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    std::vfprintf(stderr, format, arguments);
    if (fromDesktop) {
        char line[dialogLineSize];
        std::vsnprintf(line, sizeof line, format, again);
        keepDialogLine(line);
    }
    va_end(again);
    va_end(arguments);
}

// A refused start's status; from the desktop, once its message has been seen.
static int refused(int argc, char** argv) {
    if (fromDesktop) showRefusalDialog(argc, argv);
    return 1;
}

static void reportUnopenedFile(const char* path) {
    const std::string reason = unopenedFileReason(path);
    if (!reason.empty()) reportRefusal("%s", reason.c_str());
}

int runViewer(int argc, char** argv) {
    // The desktop entry names itself before the path; the rest sees the command line without it.
    fromDesktop = argc > 1 && std::strcmp(argv[1], "--from-desktop") == 0;
    if (fromDesktop) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    if (argc <= 1) {
        reportRefusal("Usage: %s <inputfile> \n", printableName(argc > 0 && argv[0] ? argv[0] : "zarvex").c_str());
        return refused(argc, argv);
    }
    const char* path = argv[1];
    // the dialog heads its message with the file's name: no one sees the command line
    if (fromDesktop) keepDialogLine(printableName(path).c_str());
    // A folder is no file to look in: said as one with no coordinates, and why.
    struct stat status;
    if (stat(path, &status) == 0 && S_ISDIR(status.st_mode)) {
        reportRefusal("%s", noCoordinatesText);
        reportRefusal("zarvex: %s: %s\n", printableName(path).c_str(), std::strerror(EISDIR));
        return refused(argc, argv);
    }
    // Opened once: detection and every reading after it go through that one open.
    if (openInput(path, &shownInput()) == fileTypeNone) {
        reportRefusal("%s", incorrectFileTypeText);
        reportRefusal("%s", supportedTypesText());
        return refused(argc, argv);
    }
    // A path the system can open always fits; a longer one is never cut into
    // another file's name: it is not kept, and the system refuses to open it.
    if (std::strlen(path) < sizeof inputPath) std::strcpy(inputPath, path);
    Reading reading;
    showInput(path, currentFileType, &reading);
    if (molecule.atomCount == 0) {
        reportRefusal("%s", noCoordinatesText);
        if (reading.readError == 0) reportUnopenedFile(path);
    }
    // The file was read up to a read that failed: what came before it is shown.
    if (reading.readError != 0)
        reportRefusal("zarvex: %s: %s at byte %lld\n", printableName(path).c_str(), std::strerror(reading.readError),
                      reading.readErrorAt);
    if (molecule.atomCount == 0) return refused(argc, argv);
    if (droppedAtomCount > 0) std::fprintf(stderr, "Only the first %d atoms are shown.\n", maxAtoms);
    prepareMolecule();
    // Some bonds may be missing from the picture: say so once, as for the atoms.
    if (bondSearchCut) std::fprintf(stderr, "Bonds were not searched in full.\n");
    return openViewerWindow(argc, argv);
}
