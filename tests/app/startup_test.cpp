// The start-up's console contract, on the built program: banner, messages, exit status.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

const std::string banner = "Starting Zarvex 0.2.3 beta\n";
const std::string incorrectType =
    "Incorrect file type.\n"
    "Supported types are: YRMA, Gaussian, (PC) GAMESS, Priroda, ORCA, NWChem, Q-Chem, Psi4, Molpro, XYZ\n";
const std::string noCoordinates = "Can't find cartesian coordinates.\n";

// The two lines of a path that cannot be opened at all.
std::string cannotOpen(const std::string& path, const std::string& reason) {
    return noCoordinates + "zarvex: " + path + ": " + reason + "\n";
}

// Changes the working directory for one scope, so a path can begin with '-'.
struct WorkingDirectory {
    std::string previous;
    explicit WorkingDirectory(const std::string& directory) {
        char buffer[4096];
        previous = getcwd(buffer, sizeof buffer) ? buffer : "/";
        EXPECT_EQ(0, chdir(directory.c_str()));
    }
    ~WorkingDirectory() {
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
        {"directory", {"zarvex", directory}, incorrectType},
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
        {"an option's other case is no option", {"zarvex", "--Help"}, cannotOpen("--Help", "No such file or directory")},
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
        WorkingDirectory here(noKind.substr(0, noKind.rfind('/')));
        const ProgramRun run = runProgram({"zarvex", "-help"});
        EXPECT_EQ(banner, run.out);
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
                                     "Q-Chem", "Psi4", "Molpro", "XYZ", "--version", "--from-desktop", "/dev/stdin"}) {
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
    const ProgramRun run = runProgram({"zarvex", "./--help"});
    EXPECT_EQ(banner, run.out);
    EXPECT_EQ(incorrectType, run.err);
    EXPECT_EQ(1, run.status);
}
