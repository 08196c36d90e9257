// The runs without a window: every real file's geometries out as XYZ and read
// back, the energies table, each refusal's message and status, and the
// picture's arguments as zarvex-png is given them.
#include "app/commandline.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/measurerun.h"
#include "app/xyzout.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/readers.h"
#include "input/scan.h"
#include "input/vibrations.h"
#include "model/molecule.h"
#include "model/symbols.h"
#include "support/realdata.h"
#include "support/support.h"

namespace {

const std::string benzene = std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log";
const std::string usage =
    "Usage: zarvex <inputfile> | zarvex --xyz [--geometry K] | --all | --energies | --points | --measure A,B[,C[,D]] | --modes | --displace MODE[:A] | --png OUT.png [--size WxH] "
    "[--geometry K] [--labels] <inputfile>\n";
const std::string incorrectType =
    "Incorrect file type.\n"
    "Supported types are: YRMA, Gaussian, (PC) GAMESS, Priroda, ORCA, NWChem, Q-Chem, Psi4, Molpro, XYZ\n";

// Every real output file, by path, in a fixed order.
std::vector<std::string> realFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(realDataDir()))
        if (entry.is_regular_file() && entry.path().parent_path() != std::filesystem::path(realDataDir()))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The rows XYZ writes: a periodic run's translation vectors are left out.
std::vector<Atom> atomRows(const std::vector<Atom>& rows) {
    std::vector<Atom> atoms;
    for (const Atom& row : rows)
        if (row.atomicNumber != translationVectorNumber) atoms.push_back(row);
    return atoms;
}

// An atom as XYZ writes it back: numbers without an element are X, which reads as 0.
int writtenNumber(int atomicNumber) { return atomicNumber >= 1 && atomicNumber < symbolCount ? atomicNumber : 0; }

void expectSameGeometry(const std::vector<Atom>& source, const std::vector<Atom>& read) {
    ASSERT_EQ(source.size(), read.size());
    for (size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE("atom " + std::to_string(i + 1));
        EXPECT_EQ(writtenNumber(source[i].atomicNumber), read[i].atomicNumber);
        EXPECT_NEAR(source[i].x, read[i].x, 1e-8);
        EXPECT_NEAR(source[i].y, read[i].y, 1e-8);
        EXPECT_NEAR(source[i].z, read[i].z, 1e-8);
    }
}

// The frames of an XYZ text: per frame its comment and its atoms, rows read by symbol.
struct Frame {
    std::string comment;
    std::vector<std::string> symbols;
    std::vector<Atom> atoms;
};
std::vector<Frame> framesOf(const std::string& text) {
    std::vector<Frame> frames;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Frame frame;
        const long count = std::stol(line);
        std::getline(in, frame.comment);
        for (long i = 0; i < count && std::getline(in, line); ++i) {
            std::istringstream row(line);
            std::string symbol;
            Atom atom = {};
            row >> symbol >> atom.x >> atom.y >> atom.z;
            frame.symbols.push_back(symbol);
            frame.atoms.push_back(atom);
        }
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace

// --xyz of each real file, read back by the program's own XYZ reader, is the
// file's last geometry to 1e-8 Å; the comment names the file and no banner comes first.
TEST(XyzOutput, EveryRealFileRoundTripsItsLastGeometry) {
    const std::vector<std::string> files = realFiles();
    ASSERT_GE(files.size(), 50u) << "no real output files in " << realDataDir();
    const std::string written = freshDirectory() + "/written.xyz";
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        Reading source;
        ASSERT_TRUE(readLastBlock(path.c_str(), detectFileType(path.c_str()), &source));
        ASSERT_TRUE(source.found);
        source.atoms = atomRows(source.atoms);
        const ProgramRun run = runProgram({"zarvex", "--xyz", path});
        ASSERT_EQ(0, run.status) << run.err;
        EXPECT_EQ("", run.err);
        // The energy is the list's last geometry's, as --energies prints it.
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), detectFileType(path.c_str()), &index));
        std::string energy;
        if (index.geometries.back().hasEnergy) {
            char value[fileEnergySize];
            formatFileEnergy(index.geometries.back().energy, value);
            energy = std::string(", E = ") + value + " Eh";
        }
        EXPECT_EQ(std::to_string(source.atoms.size()) + "\n" + path + ", last geometry" + energy + "\n",
                  run.out.substr(0, run.out.find('\n', run.out.find('\n') + 1) + 1));
        std::ofstream(written, std::ios::binary | std::ios::trunc) << run.out;
        ASSERT_EQ(fileTypeXyz, detectFileType(written.c_str()));
        Reading back;
        ASSERT_TRUE(readLastBlock(written.c_str(), fileTypeXyz, &back));
        expectSameGeometry(source.atoms, back.atoms);
    }
}

// --all writes every geometry the step keys show, in their order and count,
// each with its number, the count and its energy; --geometry K each one of them.
TEST(XyzOutput, AllGivesEveryGeometryTheStepKeysShow) {
    int several = 0;
    for (const std::string& path : realFiles()) {
        SCOPED_TRACE(path);
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), detectFileType(path.c_str()), &index));
        const ProgramRun run = runProgram({"zarvex", "--all", path});
        ASSERT_EQ(0, run.status) << run.err;
        const std::vector<Frame> frames = framesOf(run.out);
        const size_t count = index.geometries.size();
        ASSERT_EQ(count, frames.size());
        for (size_t g = 0; g < count; ++g) {
            SCOPED_TRACE("geometry " + std::to_string(g + 1));
            Reading reading;
            ASSERT_TRUE(loadGeometry(index, path.c_str(), long(g), &reading));
            reading.atoms = atomRows(reading.atoms);
            std::string comment = frames[g].comment;
            if (index.geometries[g].hasEnergy) {
                const size_t at = frames[g].comment.find(", E = ");
                ASSERT_NE(std::string::npos, at);
                EXPECT_EQ(index.geometries[g].energy, std::strtod(frames[g].comment.c_str() + at + 6, nullptr));
                comment = frames[g].comment.substr(0, at);
            }
            EXPECT_EQ(path + ", geometry " + std::to_string(g + 1) + " of " + std::to_string(count), comment);
            ASSERT_EQ(reading.atoms.size(), frames[g].atoms.size());
            for (size_t i = 0; i < reading.atoms.size(); ++i)
                EXPECT_EQ(elementSymbol(reading.atoms[i].atomicNumber), frames[g].symbols[i]) << "atom " << i + 1;
            std::vector<Atom> read = frames[g].atoms;
            for (size_t i = 0; i < read.size(); ++i) read[i].atomicNumber = writtenNumber(reading.atoms[i].atomicNumber);
            expectSameGeometry(reading.atoms, read);
        }
        if (count > 1) {
            ++several;
            // the first and the last by number, and the last counted from the end
            const std::vector<std::pair<std::string, size_t>> picks = {
                {"1", 0}, {std::to_string(count), count - 1}, {"-1", count - 1}, {"-" + std::to_string(count), 0}};
            for (const auto& pick : picks) {
                const ProgramRun one = runProgram({"zarvex", "--xyz", "--geometry", pick.first, path});
                ASSERT_EQ(0, one.status) << one.err;
                const std::vector<Frame> single = framesOf(one.out);
                ASSERT_EQ(1u, single.size());
                EXPECT_EQ(frames[pick.second].comment, single[0].comment) << "--geometry " << pick.first;
            }
        }
    }
    EXPECT_GE(several, 20) << "real files with several geometries";
}

// The energies table of every real file: each energy reads back as the index's
// own, and the heights are those above the lowest in kcal/mol.
TEST(EnergiesOutput, RealFilesTableTheirEnergies) {
    int withEnergies = 0;
    for (const std::string& path : realFiles()) {
        SCOPED_TRACE(path);
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), detectFileType(path.c_str()), &index));
        const ProgramRun run = runProgram({"zarvex", "--energies", path});
        ASSERT_EQ(0, run.status) << run.err;
        std::istringstream table(run.out);
        std::string line;
        ASSERT_TRUE(std::getline(table, line));
        EXPECT_EQ("geometry\tE/Eh\tdE/kcal mol-1", line);
        double lowest = INFINITY;
        for (const GeometryEntry& g : index.geometries)
            if (g.hasEnergy) lowest = std::min(lowest, g.energy);
        for (size_t g = 0; g < index.geometries.size(); ++g) {
            ASSERT_TRUE(std::getline(table, line));
            const std::string number = std::to_string(g + 1) + "\t";
            ASSERT_EQ(number, line.substr(0, number.size()));
            const std::string rest = line.substr(number.size());
            if (!index.geometries[g].hasEnergy) {
                EXPECT_EQ("\t", rest);
                continue;
            }
            const size_t tab = rest.find('\t');
            ASSERT_NE(std::string::npos, tab);
            EXPECT_EQ(index.geometries[g].energy, std::strtod(rest.substr(0, tab).c_str(), nullptr));
            char height[64];
            std::snprintf(height, sizeof height, "%.4f", (index.geometries[g].energy - lowest) * 627.509474);
            EXPECT_EQ(height, rest.substr(tab + 1));
        }
        EXPECT_FALSE(std::getline(table, line)) << "one row per geometry";
        if (lowest < INFINITY) ++withEnergies;
    }
    EXPECT_GE(withEnergies, 20);
}

// Each refusal: its lines on standard error, nothing on standard output, its status.
TEST(CommandLine, RefusalsAndTheirStatus) {
    const std::string directory = freshDirectory();
    const std::string noKind = directory + "/notes.txt";
    std::ofstream(noKind) << "nothing a program printed\n";
    const std::string missing = directory + "/missing.log";
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string err;
        int status;
    };
    const Case cases[] = {
        {"unknown option", {"zarvex", "--bogus", benzene}, "zarvex: --bogus: unknown option\n" + usage, 2},
        {"an option's other case", {"zarvex", "--XYZ", benzene}, "zarvex: --XYZ: unknown option\n" + usage, 2},
        {"unknown option after an action", {"zarvex", "--xyz", "--frames", benzene},
         "zarvex: --frames: unknown option\n" + usage, 2},
        {"two actions", {"zarvex", "--xyz", "--all", benzene}, "zarvex: --xyz and --all: one action at a time\n" + usage, 2},
        {"an action twice", {"zarvex", "--all", "--all", benzene}, "zarvex: --all given twice\n" + usage, 2},
        {"no file", {"zarvex", "--xyz"}, "zarvex: no input file\n" + usage, 2},
        {"two files", {"zarvex", "--xyz", benzene, benzene}, "zarvex: " + benzene + ": one input file only\n" + usage, 2},
        {"no action", {"zarvex", "--labels", benzene},
         "zarvex: no action: --xyz, --all, --energies, --points, --measure, --modes, --displace or --png\n" + usage, 2},
        {"--displace of mode 0", {"zarvex", "--displace", "0", benzene},
         "zarvex: --displace 0: not MODE or MODE:A, a mode number from 1 and A in Angstrom\n" + usage, 2},
        {"--displace by nothing", {"zarvex", "--displace", "1:0", benzene},
         "zarvex: --displace 1:0: not MODE or MODE:A, a mode number from 1 and A in Angstrom\n" + usage, 2},
        {"--modes of no frequency job", {"zarvex", "--modes", benzene}, "zarvex: " + benzene + ": no vibrations\n", 1},
        {"--measure of one atom", {"zarvex", "--measure", "3", benzene},
         "zarvex: --measure 3: not two to four atom numbers from 1, as 1,2 or 1,2,3,4\n" + usage, 2},
        {"--measure of five atoms", {"zarvex", "--measure", "1,2,3,4,5", benzene},
         "zarvex: --measure 1,2,3,4,5: not two to four atom numbers from 1, as 1,2 or 1,2,3,4\n" + usage, 2},
        {"--measure of atom 0", {"zarvex", "--measure", "0,1", benzene},
         "zarvex: --measure 0,1: not two to four atom numbers from 1, as 1,2 or 1,2,3,4\n" + usage, 2},
        {"--measure with a blank", {"zarvex", "--measure", "1, 2", benzene},
         "zarvex: --measure 1, 2: not two to four atom numbers from 1, as 1,2 or 1,2,3,4\n" + usage, 2},
        {"--points of no scan", {"zarvex", "--points", benzene}, "zarvex: " + benzene + ": no scan points\n", 1},
        {"--geometry without its number", {"zarvex", "--geometry"}, "zarvex: --geometry wants a value\n" + usage, 2},
        {"--geometry 0", {"zarvex", "--xyz", "--geometry", "0", benzene},
         "zarvex: --geometry 0: not a geometry number (1 the first, -1 the last)\n" + usage, 2},
        {"--geometry of letters", {"zarvex", "--geometry", "2x", benzene},
         "zarvex: --geometry 2x: not a geometry number (1 the first, -1 the last)\n" + usage, 2},
        {"--geometry with --all", {"zarvex", "--all", "--geometry", "2", benzene},
         "zarvex: --geometry goes with --xyz or --png\n" + usage, 2},
        {"--size without --png", {"zarvex", "--xyz", "--size", "600x600", benzene}, "zarvex: --size goes with --png\n" + usage, 2},
        {"--labels without --png", {"zarvex", "--energies", "--labels", benzene}, "zarvex: --labels goes with --png\n" + usage, 2},
        {"--size of one number", {"zarvex", "--png", "a.png", "--size", "600", benzene},
         "zarvex: --size 600: not WIDTHxHEIGHT in pixels from 1 to 16384\n" + usage, 2},
        {"--size of no pixels", {"zarvex", "--png", "a.png", "--size", "0x600", benzene},
         "zarvex: --size 0x600: not WIDTHxHEIGHT in pixels from 1 to 16384\n" + usage, 2},
        {"--png without its file", {"zarvex", "--png"}, "zarvex: --png wants a value\n" + usage, 2},
        {"geometry past the last", {"zarvex", "--xyz", "--geometry", "4", benzene},
         "zarvex: " + benzene + ": no geometry 4 of 3\n", 1},
        {"geometry before the first", {"zarvex", "--geometry", "-4", benzene},
         "zarvex: " + benzene + ": no geometry -4 of 3\n", 1},
        {"file of no kind", {"zarvex", "--xyz", noKind}, incorrectType, 1},
        {"file of no kind, every geometry", {"zarvex", "--all", noKind}, incorrectType, 1},
        {"missing file", {"zarvex", "--xyz", missing},
         "Can't find cartesian coordinates.\nzarvex: " + missing + ": No such file or directory\n", 1},
        {"missing file, energies", {"zarvex", "--energies", missing},
         "Can't find cartesian coordinates.\nzarvex: " + missing + ": No such file or directory\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram(c.argv);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(c.err, run.err);
        EXPECT_EQ(c.status, run.status);
    }
}

// --points and --measure write what the window's g and m keys show, as tables.
TEST(CommandLine, PointsAndMeasureWriteTheirTables) {
    const std::string scan = realDataFile("scan/gaussian/g16_dvb_scan_relaxed.log");
    ProgramRun run = runProgram({"zarvex", "--points", scan});
    ASSERT_EQ(0, run.status) << run.err;
    ScanPoints points;
    ASSERT_TRUE(listFileScanPoints(scan.c_str(), &points));
    char* text = nullptr;
    size_t size = 0;
    std::FILE* table = open_memstream(&text, &size);
    writeScanPoints(table, points);
    std::fclose(table);
    EXPECT_EQ(std::string(text, size), run.out);
    std::free(text);
    EXPECT_EQ(0u, run.out.rfind("point\tD25\tE/Eh\tdE/kcal mol-1\n", 0));

    const std::string optimisation = realDataFile("gaussian/g03_benzene_opt.g03");
    run = runProgram({"zarvex", "--measure", "1,2,3,4", optimisation});
    ASSERT_EQ(0, run.status) << run.err;
    GeometryIndex index;
    ASSERT_TRUE(buildGeometryIndex(optimisation.c_str(), detectFileType(optimisation.c_str()), &index));
    const int atoms[] = {1, 2, 3, 4};
    table = open_memstream(&text, &size);
    ASSERT_TRUE(measureAlongList(index, optimisation.c_str(), atoms, 4, table));
    std::fclose(table);
    EXPECT_EQ(std::string(text, size), run.out);
    std::free(text);
    EXPECT_EQ(0u, run.out.rfind("geometry\tvalue\n1\t", 0));
}

// --modes lists the vibrations as the file prints them; --displace moves the
// geometry they belong to both ways along one, the atom moving most by A.
TEST(CommandLine, ModesAndDisplaceWriteTheLastFrequencySection) {
    const std::string job = realDataFile("vib/gamess/gamess2018_nh3_ts_ir.out");
    VibrationSection section;
    ASSERT_TRUE(readLastVibrations(job.c_str(), detectFileType(job.c_str()), &section));
    ProgramRun run = runProgram({"zarvex", "--modes", job});
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_EQ(0u, run.out.rfind("mode\tcm-1\tIR/km mol-1\tRaman/A^4 amu-1\n1\t-825.18\t", 0)) << run.out;
    EXPECT_EQ(section.modes.size() + 1, static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')));

    run = runProgram({"zarvex", "--displace", "1:0.1", job});
    ASSERT_EQ(0, run.status) << run.err;
    std::istringstream frames(run.out);
    const Vibration& mode = section.modes[0];
    double most = 0.0;
    for (size_t i = 0; i < section.geometry.size(); ++i)
        most = std::max(most, std::hypot(mode.displacement[3 * i], mode.displacement[3 * i + 1], mode.displacement[3 * i + 2]));
    for (const double sign : {1.0, -1.0}) {
        size_t atoms = 0;
        std::string comment;
        frames >> atoms;
        std::getline(frames, comment);
        std::getline(frames, comment);
        EXPECT_NE(std::string::npos, comment.find(sign > 0 ? "+0.1000" : "-0.1000")) << comment;
        ASSERT_EQ(section.geometry.size(), atoms);
        for (size_t i = 0; i < atoms; ++i) {
            std::string symbol;
            double xyz[3];
            frames >> symbol >> xyz[0] >> xyz[1] >> xyz[2];
            const double at[3] = {section.geometry[i].x, section.geometry[i].y, section.geometry[i].z};
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[k] + sign * 0.1 / most * mode.displacement[3 * i + k], xyz[k], 1e-8);
        }
        std::getline(frames, comment);
    }
    run = runProgram({"zarvex", "--displace", "7", job});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("zarvex: " + job + ": no mode 7 of 6\n", run.err);
}

// "./--name" is a file, however it is spelt; "--" ends the options.
TEST(CommandLine, APathOfTwoMinusSignsIsStillAFile) {
    const std::string directory = freshDirectory();
    const std::string name = "--benzene.log";
    std::ofstream(directory + "/" + name) << readWholeFile(benzene);
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(directory.c_str()));
    const ProgramRun dotted = runProgram({"zarvex", "--xyz", "./" + name});
    const ProgramRun ended = runProgram({"zarvex", "--xyz", "--", name});
    const ProgramRun viewer = runProgram({"zarvex", "./" + name});
    ASSERT_EQ(0, chdir(previous));
    EXPECT_EQ(0, dotted.status) << dotted.err;
    EXPECT_EQ(0u, dotted.out.find("12\n./--benzene.log, last geometry, E = -232.24862071 Eh\n"));
    EXPECT_EQ(0, ended.status) << ended.err;
    EXPECT_EQ(0u, ended.out.find("12\n--benzene.log, last geometry, E = -232.24862071 Eh\n"));
    // the viewer's run: the banner, and the window it cannot open without a display
    EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", viewer.out);
    EXPECT_EQ(std::string::npos, viewer.err.find("unknown option"));
}

// A full standard output: its reason, status 1; a pipe is read to its end.
TEST(CommandLine, UnwritableOutputAndAPipe) {
    const std::string directory = freshDirectory();
    const std::string err = directory + "/err";
    const std::string command = std::string(ZARVEX_BINARY) + " --all '" + benzene + "' >/dev/full 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("zarvex: standard output: No space left on device\n", readWholeFile(err));

    const std::string out = directory + "/out";
    const std::string piped = "(cat '" + benzene + "'; sleep 1; cat '" + benzene + "') | " + ZARVEX_BINARY +
                              " --all /dev/stdin >'" + out + "' 2>'" + err + "'";
    const int pipedStatus = std::system(piped.c_str());
    ASSERT_TRUE(WIFEXITED(pipedStatus));
    EXPECT_EQ(0, WEXITSTATUS(pipedStatus)) << readWholeFile(err);
    const std::vector<Frame> once = framesOf(runProgram({"zarvex", "--all", benzene}).out);
    const std::vector<Frame> twice = framesOf(readWholeFile(out));
    EXPECT_EQ(2 * once.size(), twice.size()) << "both copies, the one after the pause too";

    // the last geometry of a pipe whose writer pauses is that of the copy after the pause
    const std::string shifted = directory + "/shifted.log";
    std::string text = readWholeFile(benzene);
    const std::string row = "    1          6           0        0.000000    1.396600    0.000000";
    ASSERT_NE(std::string::npos, text.rfind(row));
    text.replace(text.rfind(row), row.size(), "    1          6           0        0.000000    1.500000    0.000000");
    std::ofstream(shifted) << text;
    const std::string last = "(cat '" + benzene + "'; sleep 1; cat '" + shifted + "') | " + ZARVEX_BINARY +
                             " --xyz /dev/stdin >'" + out + "' 2>'" + err + "'";
    const int lastStatus = std::system(last.c_str());
    ASSERT_TRUE(WIFEXITED(lastStatus));
    EXPECT_EQ(0, WEXITSTATUS(lastStatus)) << readWholeFile(err);
    const std::vector<Frame> lastFrame = framesOf(readWholeFile(out));
    ASSERT_EQ(1u, lastFrame.size());
    ASSERT_FALSE(lastFrame[0].atoms.empty());
    EXPECT_EQ(1.5, lastFrame[0].atoms[0].y);
}

// zarvex-png is given exactly the picture's options, the output and the file.
TEST(CommandLine, PictureArgumentsHandedToTheRenderer) {
    struct Case {
        const char* name;
        std::vector<const char*> argv;
        std::vector<std::string> handed;
    };
    const Case cases[] = {
        {"plain", {"zarvex", "--png", "out.png", "a.log"}, {"out.png", "a.log"}},
        {"every option, any order",
         {"zarvex", "--labels", "--geometry", "-1", "--png", "p.png", "--size", "600x400", "a.log"},
         {"--size", "600x400", "--geometry", "-1", "--labels", "p.png", "a.log"}},
        {"a size alone", {"zarvex", "--size", "1x16384", "--png", "--p.png", "--", "--a.log"},
         {"--size", "1x16384", "--p.png", "--a.log"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char*> argv;
        for (const char* a : c.argv) argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        CommandLine line;
        ASSERT_EQ(0, parseCommandLine(int(c.argv.size()), argv.data(), &line));
        EXPECT_EQ(actionPng, line.action);
        EXPECT_EQ(c.handed, pictureRendererArguments(line));
    }
}

// The renderer found beside the program, its status the run's; without it, a refusal.
TEST(CommandLine, TheRendererBesideTheProgramRunsAndGivesItsStatus) {
    const std::string directory = freshDirectory();
    const std::string program = directory + "/zarvex";
    std::filesystem::copy_file(ZARVEX_BINARY, program);
    const std::string out = directory + "/out", err = directory + "/err";
    const std::string command = "DISPLAY= '" + program + "' --png 'my picture.png' --labels --size 300x200 '" +
                                benzene + "' >'" + out + "' 2>'" + err + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("zarvex: can't run " + directory + "/zarvex-png: No such file or directory\n", readWholeFile(err));

    std::ofstream(directory + "/zarvex-png") << "#!/bin/sh\nfor a; do echo \"[$a]\"; done\nexit 3\n";
    ASSERT_EQ(0, chmod((directory + "/zarvex-png").c_str(), 0755));
    status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(3, WEXITSTATUS(status));
    EXPECT_EQ("[--size]\n[300x200]\n[--labels]\n[my picture.png]\n[" + benzene + "]\n", readWholeFile(out));
    EXPECT_EQ("", readWholeFile(err));
}

// A gzip file writes every geometry as its plain copy does, from the states kept while it was listed.
TEST(XyzOutput, AGzipFileWritesWhatItsPlainCopyWrites) {
    const std::string source = std::string(ZARVEX_SOURCE_DIR) + "/tests/data/real";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source)) {
        const std::string path = entry.path().string();
        if (entry.path().extension() != ".gz") continue;
        SCOPED_TRACE(path);
        const std::string name = path.substr(source.size() + 1, path.size() - source.size() - 4);
        const std::string plain = realDataFile(name);
        for (const char* action : {"--all", "--xyz", "--energies"}) {
            const ProgramRun zipped = runProgram({"zarvex", action, path});
            const ProgramRun unzipped = runProgram({"zarvex", action, plain});
            ASSERT_EQ(0, zipped.status) << zipped.err;
            std::string expected = unzipped.out;
            for (size_t at = 0; (at = expected.find(plain, at)) != std::string::npos; at += path.size())
                expected.replace(at, plain.size(), path);
            EXPECT_EQ(expected, zipped.out) << action;
        }
        ++files;
    }
    EXPECT_GE(files, 20);
}

// With the renderer built beside the program: --png without a display draws
// what zarvex-png draws given the same options.
TEST(CommandLine, PngRunsTheRendererBuiltBesideIt) {
    const std::string renderer = std::filesystem::path(ZARVEX_BINARY).parent_path().string() + "/zarvex-png";
    ASSERT_EQ(0, access(renderer.c_str(), X_OK)) << "no " << renderer;
    const std::string directory = freshDirectory();
    const std::string through = directory + "/through.png", direct = directory + "/direct.png";
    const ProgramRun run = runProgram({"zarvex", "--png", through, "--size", "240x160", "--labels", benzene});
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.out);
    const std::string command = "DISPLAY= '" + renderer + "' --size 240x160 --labels '" + direct + "' '" + benzene + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    const std::string picture = readWholeFile(through);
    EXPECT_GT(picture.size(), 100u);
    EXPECT_TRUE(picture == readWholeFile(direct)) << "the same picture, byte for byte";
}

// The libraries a program is linked to, as its dynamic section names them.
static std::vector<std::string> neededLibraries(const std::string& program) {
    const std::string command = "readelf -dW '" + program + "'";
    std::vector<std::string> needed;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return needed;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        const char* name = std::strstr(line, "(NEEDED)");
        const char* open = name ? std::strchr(name, '[') : nullptr;
        const char* close = open ? std::strchr(open, ']') : nullptr;
        if (close) needed.emplace_back(open + 1, close);
    }
    pclose(pipe);
    return needed;
}

// A script's run loads none of the window's libraries; the window program has them all.
TEST(CommandLine, TheProgramScriptsRunLinksNoWindowLibrary) {
    const std::string window = std::filesystem::path(ZARVEX_BINARY).parent_path().string() + "/zarvex-window";
    const std::vector<std::string> front = neededLibraries(ZARVEX_BINARY), viewer = neededLibraries(window);
    ASSERT_FALSE(front.empty()) << "readelf gave nothing for " << ZARVEX_BINARY;
    for (const char* library :
         {"libGL.so", "libGLX.so", "libOpenGL.so", "libGLU.so", "libglut.so", "libX11.so", "libpng16.so"}) {
        for (const std::string& name : front) EXPECT_NE(0u, name.rfind(library, 0)) << "zarvex needs " << name;
    }
    for (const char* library : {"libglut.so", "libGLU.so", "libX11.so"}) {
        EXPECT_TRUE(std::any_of(viewer.begin(), viewer.end(),
                                [&](const std::string& name) { return name.rfind(library, 0) == 0; }))
            << "zarvex-window does not need " << library;
    }
}

// What zarvex hands to the window program beside it, in place of itself (the
// same pid and arguments), and what it runs without one.
TEST(CommandLine, TheWindowProgramBesideTheProgramTakesTheWindowsCommandLines) {
    const std::string directory = freshDirectory();
    const std::string program = directory + "/zarvex", window = directory + "/zarvex-window";
    std::filesystem::copy_file(ZARVEX_BINARY, program);
    const std::string out = directory + "/out", err = directory + "/err";
    struct Case {
        const char* what;
        std::string arguments;  // after the program's name, as the shell gives them
        int status;
        std::string out;        // with $$ standing for the shell's pid
    };
    const std::string quoted = "'" + benzene + "'";
    const Case cases[] = {
        {"a file", quoted, 4, "[" + benzene + "]\n"},
        {"the desktop's start", "--from-desktop " + quoted, 4, "[--from-desktop]\n[" + benzene + "]\n"},
        {"the help, which lists the window's keys", "--help", 4, "[--help]\n"},
        {"-h", "-h extra", 4, "[-h]\n[extra]\n"},
        {"the measurement, by the window's code", "--measure 1,2 " + quoted, 4, "[--measure]\n[1,2]\n[" + benzene + "]\n"},
        {"no argument", "", 4, ""},
        {"--version, served here", "--version", 0, "Zarvex 0.2.3 beta\n"},
        {"an action, served here", "--energies " + quoted, 0, "geometry\tE/Eh\tdE/kcal mol-1\n1\t-232.24841327\t0.1302\n2\t-232.24861955\t0.0007\n3\t-232.24862071\t0.0000\n"},
        {"a bad option, refused here", "--measure 1 " + quoted, 2, ""},
    };
    std::ofstream(window) << "#!/bin/sh\nfor a; do echo \"[$a]\"; done\necho \"pid $$\" >&2\nexit 4\n";
    ASSERT_EQ(0, chmod(window.c_str(), 0755));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string command = "DISPLAY= sh -c 'echo \"pid $$\" >\"$1\"; shift; exec \"$@\"' sh '" + directory +
                                    "/shell' '" + program + "' " + c.arguments + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(c.status, WEXITSTATUS(status)) << readWholeFile(err);
        EXPECT_EQ(c.out, readWholeFile(out));
        if (c.status == 4) {
            EXPECT_EQ(readWholeFile(directory + "/shell"), readWholeFile(err)) << "the same process";
        }
    }
    ASSERT_EQ(0, unlink(window.c_str()));
    const std::string command = "DISPLAY= '" + program + "' " + quoted + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("zarvex: can't run " + window + ": No such file or directory\n", readWholeFile(err));
    EXPECT_EQ("", readWholeFile(out));
}
