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
        {"path that does not exist", {"zarvex", missing}, noCoordinates},
        {"directory", {"zarvex", directory}, incorrectType},
        {"file of no kind", {"zarvex", noKind}, incorrectType},
        {"empty file", {"zarvex", emptyFile}, incorrectType},
        {"Priroda marker without coordinates", {"zarvex", prirodaOnly}, noCoordinates},
        {"extra arguments ignored", {"zarvex", noKind, prirodaOnly, "-display", ":0"},
         incorrectType},
        {"extra arguments ignored after a missing path", {"zarvex", missing, noKind},
         noCoordinates},
        {"empty first argument", {"zarvex", ""}, noCoordinates},
        {"first argument beginning with a minus sign", {"zarvex", "-h"}, noCoordinates},
        {"path longer than the system accepts", {"zarvex", tooLong}, noCoordinates},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram(c.argv);
        EXPECT_EQ(banner, run.out);
        EXPECT_EQ(c.err, run.err);
        EXPECT_EQ(1, run.status);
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
        {"no coordinates", {"zarvex", missing}, banner + noCoordinates},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.both, runProgram(c.argv, 20, true).out);
    }
}
