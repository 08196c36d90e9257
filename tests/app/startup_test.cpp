// The start-up's console contract, on the built program: banner, messages, exit status.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "input/fileread.h"
#include "model/molecule.h"
#include "support/support.h"

namespace {

// Runs the built program with chosen arguments and compares its standard output, standard error
// and exit status with exact expected text. Fixture files and fresh directories supply the inputs,
// from a missing path to a file with a program's marker but no coordinates, and each run ends at a
// message, a help text or the version. The expected strings are put together from a few shared
// pieces, so a change of wording is made once. Tests that need a relative path change the working
// directory of the test process and restore it when their scope ends.
const std::string banner = "Starting Zarvex 0.2.3 beta\n";
const std::string incorrectType =
    "Incorrect file type.\n"
    "Supported types are: YRMA, Gaussian, (PC) GAMESS, Priroda, ORCA, NWChem, Q-Chem, Psi4, Molpro, XYZ\n";
// Used alone when a file was recognised but holds no coordinates, and as the first of two lines
// when the path could not be opened.
const std::string noCoordinates = "Can't find cartesian coordinates.\n";

// The two lines of a path that cannot be opened at all.
std::string cannotOpen(const std::string& path, const std::string& reason) {
    // An empty path leaves its place empty: cannotOpen("", "No such file or directory") ends in
    // "zarvex: : No such file or directory".
    return noCoordinates + "zarvex: " + path + ": " + reason + "\n";
}

// Changes the working directory for one scope, so a path can begin with '-'.
struct WorkingDirectory {
    // The working directory belongs to the whole process, so it has to be put back for the tests
    // that follow.
    std::string previous;
    explicit WorkingDirectory(const std::string& directory) {
        char buffer[4096];
        previous = getcwd(buffer, sizeof buffer) ? buffer : "/";
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_EQ(0, chdir(directory.c_str()));
    }
    ~WorkingDirectory() {
        // Records a failure instead of throwing, since an exception leaving a destructor would end
        // the test program.
        if (chdir(previous.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous;
    }
};

}  // namespace

TEST(Startup, ConsoleMessagesAndExitStatus) {
    const std::string missing = freshDirectory() + "/missing.log";
    const std::string directory = freshDirectory();
    const std::string noKind = writeFixture("Nothing a quantum-chemistry program wrote.\n");
    const std::string emptyFile = writeFixture("");
    const std::string prirodaOnly =
        writeFixture("Some preamble\n  program  Priroda version 2\nno coordinates here\n");
    const std::string tooLong = "/" + std::string(5000, 'a');
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string err;
    };
    const Case cases[] = {
        {"no argument, usage names the invoked program", {"/some/where/zv"},
         "Usage: /some/where/zv <inputfile> \n"},
        {"no argument, plain name", {"zarvex"}, "Usage: zarvex <inputfile> \n"},
        {"path that does not exist", {"zarvex", missing}, cannotOpen(missing, "No such file or directory")},
        {"a device", {"zarvex", "/dev/null"}, cannotOpen("/dev/null", "not a regular file or pipe")},
        {"below a file", {"zarvex", noKind + "/x.log"}, cannotOpen(noKind + "/x.log", "Not a directory")},
        {"directory", {"zarvex", directory}, cannotOpen(directory, "Is a directory")},
        {"file of no kind", {"zarvex", noKind}, incorrectType},
        {"empty file", {"zarvex", emptyFile}, incorrectType},
        {"Priroda marker without coordinates", {"zarvex", prirodaOnly}, noCoordinates},
        {"extra arguments ignored", {"zarvex", noKind, prirodaOnly, "-display", ":0"},
         incorrectType},
        {"extra arguments ignored after a missing path", {"zarvex", missing, noKind},
         cannotOpen(missing, "No such file or directory")},
        {"options after the file are not looked at", {"zarvex", missing, "--help"},
         cannotOpen(missing, "No such file or directory")},
        {"empty first argument", {"zarvex", ""}, cannotOpen("", "No such file or directory")},
        {"first argument beginning with a minus sign", {"zarvex", "-x"}, cannotOpen("-x", "No such file or directory")},
        {"near an option is no option", {"zarvex", "-help"}, cannotOpen("-help", "No such file or directory")},
        {"a name of two minus signs, given as a path", {"zarvex", "./--Help"},
         cannotOpen("./--Help", "No such file or directory")},
        {"path longer than the system accepts", {"zarvex", tooLong}, cannotOpen(tooLong, "File name too long")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram(c.argv);
        EXPECT_EQ(banner, run.out);
        EXPECT_EQ(c.err, run.err);
        EXPECT_EQ(1, run.status);
    }
}

// Every name the program writes on a terminal, its own included, has its
// control bytes escaped: none sets the terminal's title or splits a line.
TEST(Startup, NamesReachTheTerminalWithTheirControlBytesEscaped) {
    const std::string directory = freshDirectory();
    const struct {
        const char* name;
        const char* printed;
    } cases[] = {
        {"x\033]0;pwned\007\nz.log", "x\\033]0;pwned\\a\\nz.log"},
        {"tab\there\r.log", "tab\\there\\r.log"},
        {"del\177\001.log", "del\\177\\001.log"},
        {"back\\slash.log", "back\\\\slash.log"},
        {"\xc3\xa9t\xc3\xa9.log", "\xc3\xa9t\xc3\xa9.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        const ProgramRun missing = runProgram({"zarvex", directory + "/" + c.name});
        EXPECT_EQ(cannotOpen(directory + "/" + c.printed, "No such file or directory"), missing.err);
        EXPECT_EQ(1, missing.status);
        const ProgramRun usage = runProgram({std::string("/bin/") + c.name});
        EXPECT_EQ("Usage: /bin/" + std::string(c.printed) + " <inputfile> \n", usage.err);
        const ProgramRun help = runProgram({c.name, "--help"});
        EXPECT_EQ(0u, help.out.rfind("Usage: " + std::string(c.printed) + " <inputfile> \n", 0)) << help.out;
    }
}

// A first argument beginning with '-' names a file like any other: these
// files are opened and examined, not taken for options.
TEST(Startup, FirstArgumentBeginningWithMinusIsAPath) {
    const std::string directory = freshDirectory();
    const std::string noKind = writeFixture("plain text\n", "-help");
    const std::string priroda = writeFixture("  program  Priroda\n", "-priroda.out");
    {
        // Everything before the last slash is the fixture's directory; from there the bare name
        // -help reaches the file without a leading path.
        WorkingDirectory here(noKind.substr(0, noKind.rfind('/')));
        const ProgramRun run = runProgram({"zarvex", "-help"});
        EXPECT_EQ(banner, run.out);
        // The type message, not "No such file", is the proof that the file was found and read.
        EXPECT_EQ(incorrectType, run.err);
        EXPECT_EQ(1, run.status);
    }
    {
        WorkingDirectory here(priroda.substr(0, priroda.rfind('/')));
        const ProgramRun run = runProgram({"zarvex", "-priroda.out"});
        EXPECT_EQ(banner, run.out);
        EXPECT_EQ(noCoordinates, run.err);
        EXPECT_EQ(1, run.status);
    }
}

TEST(Startup, BannerComesFirstOnEveryRun) {
    const std::string noKind = writeFixture("plain text\n");
    const std::string missing = freshDirectory() + "/missing.out";
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string both;
    };
    const Case cases[] = {
        {"usage", {"zarvex"}, banner + "Usage: zarvex <inputfile> \n"},
        {"incorrect type", {"zarvex", noKind}, banner + incorrectType},
        {"no coordinates", {"zarvex", missing}, banner + cannotOpen(missing, "No such file or directory")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The final true merges the error text into out. Only one combined stream can show the
        // order: a banner left in a buffer until exit would come after the message.
        EXPECT_EQ(c.both, runProgram(c.argv, 20, true).out);
    }
}

// --help and -h, --version: on standard output, status 0, no banner; only as
// the first argument, and only spelt exactly so.
TEST(Startup, HelpAndVersionAnswerWithoutTheBanner) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        for (const std::vector<std::string>& argv :
             {std::vector<std::string>{"zarvex", option}, {"/opt/bin/zarvex", option, "input.log"}}) {
            const ProgramRun run = runProgram(argv);
            EXPECT_EQ(0, run.status);
            EXPECT_EQ("", run.err);
            EXPECT_EQ(0u, run.out.find("Usage: " + argv[0] + " <inputfile> \n")) << run.out;
            EXPECT_EQ(std::string::npos, run.out.find("Starting Zarvex"));
            // every binding, and the kinds read
            for (const char* text : {"Left, Right", "Up, Down", "z, x", "q, w", "wheel", "r ", "left or right drag",
                                     "left click", "on an atom", "Page Down", "Page Up", "Home", "End", "  l ", "  p ",
                                     "F10", "Alt+F", "Alt+V", "Alt+I", "  v ", ", .", "+ (=), -",
                                     "  a ", "Space", "  i ", "F5", "Ctrl+R", "F3", "Ctrl+Q", "Esc",
                                     "  f ", "YRMA", "Gaussian", "(PC) GAMESS", "Priroda", "ORCA", "NWChem",
                                     "Q-Chem", "Psi4", "Molpro", "XYZ", "--version", "--from-desktop", "/dev/stdin",
                                     "  s ", "Ctrl+C", "clipboard", "--xyz", "--geometry K", "--all", "--energies",
                                     "--png OUT.png", "--size WxH", "--labels", "2 a bad option"}) {
                EXPECT_NE(std::string::npos, run.out.find(text)) << text;
            }
        }
    }
    const ProgramRun version = runProgram({"zarvex", "--version"});
    EXPECT_EQ(0, version.status);
    EXPECT_EQ("Zarvex 0.2.3 beta\n", version.out);
    EXPECT_EQ("", version.err);
}

// A file named like an option opens when its path says it is a file.
TEST(Startup, AFileNamedLikeAnOptionOpensByItsPath) {
    const std::string file = writeFixture("plain text\n", "--help");
    WorkingDirectory here(file.substr(0, file.rfind('/')));
    // The leading ./ makes the argument differ from the option's exact spelling while still naming
    // the same file.
    const ProgramRun run = runProgram({"zarvex", "./--help"});
    EXPECT_EQ(banner, run.out);
    EXPECT_EQ(incorrectType, run.err);
    EXPECT_EQ(1, run.status);
}

// A read that fails part way through the file, in this process: the last
// complete block before it is shown and the window opens, with one line
// naming the error and the byte; with no such block, the refusal and that line.
TEST(Startup, AFailedReadShowsWhatCameBeforeItAndNamesTheByte) {
    const std::string rule = " ---------------------------------------------------------------------\n";
    const std::string heading = "                         Standard orientation:\n" + rule +
                                " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                                " Number     Number      Type              X           Y           Z\n" +
                                rule;
    std::string text = " Entering Gaussian System, Link 0=g16\n";
    long long rowsStart[3];
    for (int step = 1; step <= 3; ++step) {
        char row[128];
        std::snprintf(row, sizeof row, "      1          6           0        %d.000000    0.000000    0.000000\n", step);
        text += heading;
        rowsStart[step - 1] = static_cast<long long>(text.size());
        text += row + rule;
    }
    const std::string path = writeFixture(text, "job.log");
    struct Case {
        const char* name;
        long long failsAt;
        int status;
        std::string before;  // the lines before the one naming the error
    };
    const Case cases[] = {
        {"inside the third block", rowsStart[2] + 20, 0, ""},
        {"before the first block's rows", rowsStart[0], 1, noCoordinates},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        molecule = Molecule{};
        std::string argument = path;
        char program[] = "zarvex";
        char* argv[] = {program, &argument[0], nullptr};
        failingReadOffset = c.failsAt;
        testing::internal::CaptureStderr();
        const int status = runViewer(2, argv);
        const std::string err = testing::internal::GetCapturedStderr();
        failingReadOffset = -1;
        EXPECT_EQ(c.status, status);
        EXPECT_EQ(c.before + "zarvex: " + path + ": Input/output error at byte " + std::to_string(c.failsAt) + "\n", err);
        EXPECT_EQ(c.status == 0 ? 1 : 0, molecule.atomCount);
    }
    molecule = Molecule{};
}
