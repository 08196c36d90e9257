// The process entry: --version and the actions without a window, in a program
// linked to the input layer alone, so that a script's run loads no GL, GLUT or
// X library; a window's command line goes on, with the same arguments and pid,
// in the window program.
#include "app/commandline.h"
#include "app/options.h"

int main(int argc, char** argv) {
    // The help lists the key table and --measure steps with the window's
    // measurement code: both live in the window program alone.
    if (asksForHelp(argc, argv)) return runWindowProgram(argv);
    const int versionStatus = runVersionOption(argc, argv);
    if (versionStatus >= 0) return versionStatus;
    // An action writes its output alone: no banner before it, no window after.
    const int actionStatus = runCommandLine(argc, argv, nullptr);
    if (actionStatus >= 0) return actionStatus;
    return runWindowProgram(argv);
}
