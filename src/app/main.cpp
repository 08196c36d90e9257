// The process entry: banner, window-system set-up, then the viewer.
#include <cstdio>

#include "app/startup.h"
#include "app/version.h"

int main(int argc, char** argv) {
    std::printf("Starting Zarvex %d.%d.%d %s\n", versionMajor, versionMinor, versionRevision,
                versionLabel);
    std::fflush(stdout);
    if (initPresentationManager(0) != 0) return 1;
    return runViewer(argc, argv);
}
