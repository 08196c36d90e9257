// Start-up: the window-system step, the argument, detection, reading, preparation.
#include "app/startup.h"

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
        return 1;
    }
    if (droppedAtomCount > 0) std::fprintf(stderr, "Only the first %d atoms are shown.\n", maxAtoms);
    prepareMolecule();
    return openViewerWindow(argc, argv);
}
