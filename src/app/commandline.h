// A run without a window: zarvex ACTION [OPTIONS] FILE writes a geometry, every
// geometry or the energies on standard output, or has the picture drawn off-screen.
#pragma once

#include <string>
#include <vector>

struct Input;

// The actions; exactly one a run.
constexpr int actionNone = 0;
constexpr int actionXyz = 1;       // --xyz: one geometry as an XYZ frame, the last unless --geometry says
constexpr int actionAll = 2;       // --all: every geometry, one frame each
constexpr int actionEnergies = 3;  // --energies: the table of energies
constexpr int actionPng = 4;       // --png OUT.png: the picture, drawn by zarvex-png
constexpr int actionPoints = 5;    // --points: a scan's points as a table
constexpr int actionMeasure = 6;   // --measure A,B[,C[,D]]: a distance, angle or dihedral through every geometry
constexpr int actionModes = 7;     // --modes: the vibrations of the last frequency section
constexpr int actionDisplace = 8;  // --displace MODE[:A]: the modes' geometry moved by +A and -A along one mode

constexpr double defaultDisplacement = 0.25;  // Å, for the atom that moves most

constexpr int maxPictureSide = 16384;  // pixels, either side of --size

// What the command line asks for; texts point into the argument vector.
struct CommandLine {
    int action = actionNone;
    const char* actionOption = nullptr;  // how the action was named
    const char* path = nullptr;      // FILE
    bool geometryGiven = false;
    long long geometry = 0;          // --geometry K: 1 the first, -1 the last
    const char* geometryText = nullptr;
    const char* picture = nullptr;   // --png's OUT.png
    const char* size = nullptr;      // --size's WxH, as given
    bool labels = false;             // --labels
    int measured[4] = {};            // --measure's atom numbers, from 1
    int measuredCount = 0;           // 2 to 4
    long displacedMode = 0;          // --displace's MODE, from 1
    double displacement = defaultDisplacement;  // --displace's A, Å
};

// The usage of both forms, one line, with the invocation name.
std::string usageLine(const char* invocation);

// Parses the arguments after the program's name; 0, or 2 after one line
// naming the bad option or argument and the usage line on standard error.
int parseCommandLine(int argc, char** argv, CommandLine* line);

// The arguments zarvex-png is given after its own name:
// [--size WxH] [--geometry K] [--labels] OUT.png FILE.
std::vector<std::string> pictureRendererArguments(const CommandLine& line);

// --measure's run, which steps through the geometries with the window's own
// measurement code (app/measurerun): only the window program holds it.
using MeasureRunner = int (*)(const CommandLine& line, Input* input);
int runMeasureAction(const CommandLine& line, Input* input);

// The run's exit status when the first argument starts with "--" and is not
// one the viewer or the console options take; -1 when the command line is
// the viewer's, or is --measure and `measure` is null. No banner, no window,
// no X connection.
int runCommandLine(int argc, char** argv, MeasureRunner measure = runMeasureAction);

// The refusal of a file without coordinates, in the window's words; status 1.
int refuseNoCoordinates(const char* path);
// Standard output flushed; its failure said once. The run's status, 0 or 1.
int finishStandardOutput();

constexpr char rendererName[] = "zarvex-png";       // the off-screen renderer's program
constexpr char windowProgramName[] = "zarvex-window";  // the viewer's program, GL and all
// A program of the package beside this one, or in the libexec folder beside its bin.
std::string companionPath(const char* name);
// zarvex-png's path, as companionPath finds it.
std::string rendererPath();
// The window program in place of this process, with the same arguments
// (argv[0] and the pid kept); returns 1 only when it can't be run, said.
int runWindowProgram(char** argv);
