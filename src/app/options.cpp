// The console options: --help (or -h) prints what the program reads and how it
// is driven, --version the version, both on standard output with status 0.
#include "app/options.h"

#include <cstdio>
#include <cstring>

#include "app/printable.h"
#include "app/version.h"

// Every key and mouse binding, as the README and the man page list them.
static const char* const helpText =
    "Shows the last geometry in an output file of a quantum-chemistry program.\n"
    "\n"
    "Kinds read: YRMA, Gaussian, (PC) GAMESS, Priroda, ORCA, NWChem, Q-Chem, Psi4,\n"
    "Molpro, XYZ; gzip-compressed files too. The file may be a pipe, such as\n"
    "/dev/stdin or <(command).\n"
    "\n"
    "Keys and mouse:\n"
    "  Left, Right         turn about the vertical axis by 2 degrees\n"
    "  Up, Down            turn about the horizontal axis by 2 degrees\n"
    "  z, x                turn about the axis towards you by 2 degrees\n"
    "  q, w                move the camera nearer, farther (by 1.2)\n"
    "  wheel               away from you as q, towards you as w\n"
    "  r                   reset the view: no turn, no zoom\n"
    "  Page Down, Page Up  the next, the previous geometry of the file\n"
    "  Home, End           the first, the last geometry\n"
    "  f                   follow the file or pipe as it grows: on, off\n"
    "  l                   atom labels: symbols, numbered symbols, none\n"
    "  p                   save the window's picture as a PNG file\n"
    "  e                   the energy plot of every geometry; a click on it shows one\n"
    "  left or right drag  turn by 1 degree per pixel\n"
    "  left click          on an atom: select it, to measure distances and angles;\n"
    "                      on empty space: clear the selection; on the menu bar: open a menu\n"
    "  F10, Alt+F, Alt+V   open the File menu, the View menu\n"
    "  F5, Ctrl+R          reload the file\n"
    "  F3, Ctrl+Q          exit\n"
    "  Esc                 close an open menu; else quit at once\n"
    "\n"
    "Options:\n"
    "  -h, --help          show this text\n"
    "  --version           show the version\n"
    "  --from-desktop FILE  open FILE as the desktop entry does: a refusal\n"
    "                       also shows its message in a window\n";

int runConsoleOption(int argc, char** argv) {
    if (argc < 2 || !argv[1]) return -1;
    const char* option = argv[1];
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
        std::printf("Usage: %s <inputfile> \n", printableName(argv[0] ? argv[0] : "zarvex").c_str());
        std::fputs(helpText, stdout);
        return 0;
    }
    if (std::strcmp(option, "--version") == 0) {
        std::printf("Zarvex ");
        std::printf(versionPattern, versionMajor, versionMinor, versionRevision, versionLabel);
        std::printf("\n");
        return 0;
    }
    return -1;
}
