// Start-up: the window-system step, the argument, detection, reading, preparation.
#include "app/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/platform.h"
#include "app/window.h"
#include "input/filetype.h"
#include "input/readers.h"
#include "model/molecule.h"

int initPresentationManager(int bindingArgument) {
    return initWindowSystem(bindingArgument);
}

// Why a path could not be opened at all, after "Can't find cartesian
// coordinates.": the system's words, or that a device is no file to read. A
// file that opens but holds no coordinates needs no second line.
static void reportUnopenedFile(const char* path) {
    struct stat status;
    if (stat(path, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))) {
        std::fprintf(stderr, "zarvex: %s: not a regular file or pipe\n", path);
        return;
    }
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        std::fprintf(stderr, "zarvex: %s: %s\n", path, std::strerror(errno));
        return;
    }
    close(descriptor);
}

int runViewer(int argc, char** argv) {
    if (argc <= 1) {
        std::fprintf(stderr, "Usage: %s <inputfile> \n", argc > 0 && argv[0] ? argv[0] : "zarvex");
        return 1;
    }
    const char* path = argv[1];
    if (detectFileType(path) == fileTypeNone) {
        std::fprintf(stderr, "Incorrect file type.\n");
        std::fprintf(stderr, "Supported types are: YRMA, Gaussian, (PC) GAMESS, Priroda\n");
        return 1;
    }
    // A path the system can open always fits; a longer one is never cut into
    // another file's name: it is not kept, and the system refuses to open it.
    if (std::strlen(path) < sizeof inputPath) std::strcpy(inputPath, path);
    readCoordinates(path);
    if (molecule.atomCount == 0) {
        std::fprintf(stderr, "Can't find cartesian coordinates.\n");
        reportUnopenedFile(path);
        return 1;
    }
    if (droppedAtomCount > 0) std::fprintf(stderr, "Only the first %d atoms are shown.\n", maxAtoms);
    prepareMolecule();
    return openViewerWindow(argc, argv);
}
