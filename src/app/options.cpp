// The console options: --help (or -h) prints what the program reads and how it
// is driven, --version the version, both on standard output with status 0.
#include "app/options.h"

#include <cstdio>

#include "app/printable.h"
#include "view/keys.h"

// What the program reads; every key and mouse binding follows from the key
// table, as the README and the man page list them.
static const char* const helpText =
    "Shows the last geometry in an output file of a quantum-chemistry program.\n"
    "\n"
    "Kinds read: YRMA, Gaussian, (PC) GAMESS, Priroda, ORCA, NWChem, Q-Chem, Psi4,\n"
    "Molpro, XYZ; gzip-compressed files too. The file may be a pipe, such as\n"
    "/dev/stdin or <(command).\n"
    "\n"
    "Keys and mouse:\n";
static const char* const optionsText =
    "\n"
    "Options:\n"
    "  -h, --help          show this text\n"
    "  --version           show the version\n"
    "  --from-desktop FILE  open FILE as the desktop entry does: a refusal\n"
    "                       also shows its message, headed by FILE, in a window;\n"
    "                       p saves beside FILE, else in the XDG pictures folder\n"
    "\n"
    "Actions, without a window or a display (no banner; options before FILE):\n"
    "  --xyz FILE          the last geometry as an XYZ frame on standard output,\n"
    "                      the file's coordinates in Angstrom with 8 decimals\n"
    "  --geometry K        with --xyz or --png: geometry K (1 the first, -1 the last)\n"
    "  --all FILE          every geometry the step keys show, one XYZ frame each\n"
    "  --energies FILE     a tab-separated table: geometry, E/Eh, dE/kcal mol-1\n"
    "  --points FILE       a scan's points: point, the coordinate, E/Eh, dE/kcal mol-1\n"
    "  --measure A,B[,C[,D]] FILE\n"
    "                      the distance, angle or dihedral of atoms A to D (from 1)\n"
    "                      through every geometry: geometry, value (Angstrom, degrees)\n"
    "  --modes FILE        the vibrations of the last frequency section: mode,\n"
    "                      cm-1 (imaginary negative), IR km/mol, Raman A^4/amu\n"
    "  --displace MODE[:A] FILE\n"
    "                      two XYZ frames: the modes' geometry moved by +A and -A\n"
    "                      along MODE, A Angstrom for the atom moving most (0.25)\n"
    "  --png OUT.png FILE  the picture the window shows at start, drawn off-screen;\n"
    "                      --size WxH (default 1200x1200), --labels\n"
    "  --                  ends the options: the next argument is FILE\n"
    "\n"
    "Exit status: 0 done, 1 a refusal or failure, 2 a bad option or argument.\n";

int runConsoleOption(int argc, char** argv) {
    if (asksForHelp(argc, argv)) {
        std::printf("Usage: %s <inputfile> \n", printableName(argv[0] ? argv[0] : "zarvex").c_str());
        std::fputs(helpText, stdout);
        writeKeyHelp(stdout);
        std::fputs(optionsText, stdout);
        return 0;
    }
    return runVersionOption(argc, argv);
}
