// zarvex-window: the viewer, the program `zarvex` hands a window's command
// line to with the same arguments. Run by itself it serves the console
// options and actions as zarvex does, then the banner and the window.
#include <cstdio>

#include "app/commandline.h"
#include "app/options.h"
#include "app/startup.h"
#include "app/version.h"

int main(int argc, char** argv) {
    const int optionStatus = runConsoleOption(argc, argv);
    if (optionStatus >= 0) return optionStatus;
    // An action writes its output alone: no banner before it, no window after.
    const int actionStatus = runCommandLine(argc, argv);
    if (actionStatus >= 0) return actionStatus;
    // The same pattern as the window title, so the two always agree.
    std::printf("Starting Zarvex ");
    std::printf(versionPattern, versionMajor, versionMinor, versionRevision, versionLabel);
    std::printf("\n");
    std::fflush(stdout);
    if (initPresentationManager(0) != 0) return 1;
    return runViewer(argc, argv);
}
