// zarvex-png, the picture without a display: the window's molecule pixel for
// pixel, the picture's options, and each refusal's message and status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

const std::string benzene = std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log";

struct Result {
    int status;
    std::string err;
};

// zarvex-png with these arguments, DISPLAY unset, in directory.
Result runPicture(const std::vector<std::string>& args, const std::string& directory) {
    const std::string err = directory + "/png-err";
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        if (chdir(directory.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        dup2(e, 1);
        dup2(e, 2);
        std::vector<std::string> all = {ZARVEX_PNG_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    const auto begin = std::chrono::steady_clock::now();
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(60)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream f(err);
    std::ostringstream s;
    s << f.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), s.str()};
}

// A directory of its own, removed with everything in it when the test ends.
struct FreshDirectory {
    std::string path;
    FreshDirectory() {
        char pattern[] = "/tmp/zarvex-png-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~FreshDirectory() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
};

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Pixels below the menu bar that differ by more than 2 of 255 in some channel, as a share.
double differingBelowMenuBar(const Picture& window, const Picture& drawn) {
    long differing = 0, largest = 0, compared = 0;
    for (int y = menuPlace::barHeight; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            const uint32_t p = window.at(x, y), q = drawn.at(x, y);
            const long d = std::max({std::abs(red(p) - red(q)), std::abs(green(p) - green(q)),
                                     std::abs(blue(p) - blue(q))});
            differing += d > 2;
            largest = std::max(largest, d);
            ++compared;
        }
    std::printf("# %ld of %ld pixels differ by more than 2 of 255 (%.4f%%), at most by %ld\n", differing, compared,
                100.0 * double(differing) / double(compared), largest);
    return double(differing) / double(compared);
}

// The window's own picture below its menu bar against zarvex-png's of the
// same size: the molecule is drawn over the whole window, the menu bar over
// its top rows, and at start there is no caption or other line. Then the
// window's first l against --labels.
TEST(OffscreenPicture, MatchesTheWindowsMoleculeBelowTheMenuBar) {
    Session s;
    REQUIRE_XVFB(s);
    ASSERT_TRUE(s.start(benzene)) << s.output();
    const Picture window = s.settledPicture();
    ASSERT_EQ(600, window.width);
    ASSERT_EQ(600, window.height);

    const std::vector<std::vector<std::string>> runs = {{"--size", "600x600", "benzene.png", benzene},
                                                        {"--size", "600x600", "--labels", "labels.png", benzene}};
    std::vector<Picture> drawn(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        const Result run = runPicture(runs[i], s.directory);
        ASSERT_EQ(0, run.status) << run.err;
        EXPECT_EQ("", run.err);
        ASSERT_TRUE(readPng(s.directory + "/" + runs[i][runs[i].size() - 2], &drawn[i]));
        ASSERT_EQ(600, drawn[i].width);
        ASSERT_EQ(600, drawn[i].height);
    }
    EXPECT_GT(litPixels(drawn[0]), 10000) << "the molecule is drawn";
    EXPECT_LE(differingBelowMenuBar(window, drawn[0]), 0.005);

    ASSERT_TRUE(s.pressKeys({"l"}));
    const Picture labelled = s.changedPicture(window);
    EXPECT_GT(differingBelowMenuBar(window, labelled), 0.0005) << "the window shows its labels";
    EXPECT_LE(differingBelowMenuBar(labelled, drawn[1]), 0.005);
}

// A molecule beyond 512 atoms, drawn as coarsely as its size allows from a
// display list, matches the window's as well: a cube of 8,000 atoms.
TEST(OffscreenPicture, MatchesTheWindowsBigMolecule) {
    Session s;
    REQUIRE_XVFB(s);
    std::vector<std::string> rows;
    const int side = 20;
    const char* elements[4] = {"6", "7", "8", "1"};
    for (int n = 0; n < side * side * side; ++n)
        rows.push_back(std::string(elements[n % 4]) + " " + std::to_string(1.5 * (n % side)) + " " +
                       std::to_string(1.5 * (n / side % side)) + " " + std::to_string(1.5 * (n / side / side)));
    const std::string path = writeFile(s.directory + "/cube.log", gaussianText(rows));
    ASSERT_TRUE(s.start(path)) << s.output();
    const Picture window = s.settledPicture();
    const Result run = runPicture({"--size", "600x600", "cube.png", path}, s.directory);
    ASSERT_EQ(0, run.status) << run.err;
    Picture drawn;
    ASSERT_TRUE(readPng(s.directory + "/cube.png", &drawn));
    EXPECT_GT(litPixels(drawn), 100000) << "the molecule is drawn";
    EXPECT_LE(differingBelowMenuBar(window, drawn), 0.005);
}

// --size, --geometry and --labels each change the picture as the window would.
TEST(OffscreenPicture, SizeGeometryAndLabels) {
    const FreshDirectory fresh;
    const std::string& dir = fresh.path;
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(0, runPicture({"default.png", benzene}, dir).status);
    Picture p;
    ASSERT_TRUE(readPng(dir + "/default.png", &p));
    EXPECT_EQ(1200, p.width);
    EXPECT_EQ(1200, p.height);

    const std::vector<std::string> kinds = {"first", "last", "lastByNumber", "labels"};
    const std::vector<std::vector<std::string>> options = {
        {"--geometry", "1"}, {"--geometry", "-1"}, {"--geometry", "3"}, {"--labels"}};
    std::vector<Picture> pictures;
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i]);
        std::vector<std::string> args = {"--size", "320x240"};
        args.insert(args.end(), options[i].begin(), options[i].end());
        args.push_back(kinds[i] + ".png");
        args.push_back(benzene);
        const Result run = runPicture(args, dir);
        ASSERT_EQ(0, run.status) << run.err;
        Picture q;
        ASSERT_TRUE(readPng(dir + "/" + kinds[i] + ".png", &q));
        EXPECT_EQ(320, q.width);
        EXPECT_EQ(240, q.height);
        pictures.push_back(q);
    }
    Picture start;
    ASSERT_EQ(0, runPicture({"--size", "320x240", "start.png", benzene}, dir).status);
    ASSERT_TRUE(readPng(dir + "/start.png", &start));
    // the last geometry, by -1 or by its number, is the one shown at start
    EXPECT_EQ(start.rgb, pictures[1].rgb);
    EXPECT_EQ(start.rgb, pictures[2].rgb);
    EXPECT_NE(start.rgb, pictures[0].rgb);
    // the labels are white text over the molecule
    int whiteBefore = 0, whiteAfter = 0;
    for (uint32_t v : start.rgb) whiteBefore += v == 0xFFFFFF;
    for (uint32_t v : pictures[3].rgb) whiteAfter += v == 0xFFFFFF;
    EXPECT_GT(whiteAfter, whiteBefore + 60);
}

// Every refusal: its lines on standard error, its status, and no file left.
TEST(OffscreenPicture, RefusalsSayWhyAndLeaveNoFile) {
    const FreshDirectory fresh;
    const std::string& dir = fresh.path;
    ASSERT_FALSE(dir.empty());
    {
        std::ofstream f(dir + "/notes.txt");
        f << "nothing a program printed\n";
    }
    {
        std::ofstream f(dir + "/empty.log");
        // a Gaussian block of no rows
        const char* rule = " ---------------------------------------------------------------------\n";
        f << " Entering Gaussian System, Link 0=g16\n                         Standard orientation:\n"
          << rule << " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
          << " Number     Number      Type              X           Y           Z\n"
          << rule << rule;
    }
    mkdir((dir + "/locked").c_str(), 0555);
    const std::string usage =
        "Usage: zarvex-png [--size WxH] [--geometry K] [--labels] OUT.png FILE | --view STATE OUT.png\n";
    const std::string supported =
        "Supported types are: YRMA, Gaussian, (PC) GAMESS, Priroda, ORCA, NWChem, Q-Chem, Psi4, Molpro, XYZ\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"unknown option", {"--colour", "out.png", benzene}, 2, "zarvex: unknown option --colour\n" + usage, "out.png"},
        {"no file", {"out.png"}, 2, "zarvex: OUT.png and FILE are needed\n" + usage, "out.png"},
        {"three names", {"out.png", benzene, benzene}, 2, "zarvex: only OUT.png and FILE are taken\n" + usage,
         "out.png"},
        {"size without a value", {"out.png", benzene, "--size"}, 2, "zarvex: --size needs a value\n" + usage,
         "out.png"},
        {"size not WxH", {"--size", "600", "out.png", benzene}, 2,
         "zarvex: --size 600: not WxH, each from 1 to 16384 pixels\n" + usage, "out.png"},
        {"size of no pixels", {"--size", "0x600", "out.png", benzene}, 2,
         "zarvex: --size 0x600: not WxH, each from 1 to 16384 pixels\n" + usage, "out.png"},
        {"geometry 0", {"--geometry", "0", "out.png", benzene}, 2,
         "zarvex: --geometry 0: not a geometry number (1 the first, -1 the last)\n" + usage, "out.png"},
        {"not an output", {"out.png", "notes.txt"}, 1, "Incorrect file type.\n" + supported, "out.png"},
        {"no coordinates", {"out.png", "empty.log"}, 1, "Can't find cartesian coordinates.\n", "out.png"},
        {"no such file", {"out.png", "missing.log"}, 1,
         "Can't find cartesian coordinates.\nzarvex: missing.log: No such file or directory\n", "out.png"},
        {"geometry beyond the last", {"--geometry", "4", "out.png", benzene}, 1,
         "zarvex: " + benzene + ": no geometry 4 of 3\n", "out.png"},
        {"geometry before the first", {"--geometry", "-4", "out.png", benzene}, 1,
         "zarvex: " + benzene + ": no geometry -4 of 3\n", "out.png"},
        {"no such directory", {"absent/out.png", benzene}, 1,
         "zarvex: absent/out.png: No such file or directory\n", "absent/out.png"},
        {"a directory", {"locked", benzene}, 1, "zarvex: locked: Is a directory\n", nullptr},
        {"a view and a file", {"--view", "notes.txt", "out.png", benzene}, 2,
         "zarvex: --view takes OUT.png alone\n" + usage, "out.png"},
        {"a view that is not one", {"--view", "notes.txt", "out.png"}, 1,
         "zarvex: notes.txt: not a view of the window\n", "out.png"},
        {"a view that is not there", {"--view", "missing.view", "out.png"}, 1,
         "zarvex: missing.view: not a view of the window\n", "out.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result run = runPicture(c.args, dir);
        EXPECT_EQ(c.status, run.status);
        EXPECT_EQ(c.err, run.err);
        if (c.out) {
            EXPECT_FALSE(exists(dir + "/" + c.out));
        }
    }
    // a picture that is not drawn leaves the OUT there as it was; one drawn replaces it
    {
        std::ofstream f(dir + "/kept.png");
        f << "kept";
    }
    EXPECT_EQ(1, runPicture({"--geometry", "7", "kept.png", benzene}, dir).status);
    std::ifstream kept(dir + "/kept.png");
    std::string keptText;
    kept >> keptText;
    EXPECT_EQ("kept", keptText);
    ASSERT_EQ(0, runPicture({"--size", "8x8", "kept.png", benzene}, dir).status);
    Picture replaced;
    EXPECT_TRUE(readPng(dir + "/kept.png", &replaced));
    std::remove((dir + "/kept.png").c_str());
    // root writes into a read-only directory; anyone else is refused
    if (geteuid() != 0) {
        const Result run = runPicture({"locked/out.png", benzene}, dir);
        EXPECT_EQ(1, run.status);
        EXPECT_EQ("zarvex: locked/out.png: Permission denied\n", run.err);
    }
    // nothing of a picture is left beside where it was to go, nor in the directory
    std::string names;
    if (FILE* ls = popen(("ls -A " + dir + " " + dir + "/locked").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, ls)) names += line;
        pclose(ls);
    }
    EXPECT_EQ(std::string::npos, names.find(".png")) << names;
}

}  // namespace
