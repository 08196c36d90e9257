// Following the file as it grows: what each look at it shows, without a display.
#include "app/follow.h"

#include <GL/freeglut.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/coordinates.h"
#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/input.h"
#include "input/pipefeed.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "support/gzip.h"
#include "support/limits.h"
#include "support/recorder.h"
#include "support/support.h"
#include "view/handlers.h"
#include "view/orientation.h"
#include "view/selection.h"

namespace {

// The caption without the shown geometry's energy, which these files' SCF lines give:
// what following adds to it stands after the energy.
std::string captionWithoutEnergy() {
    std::string caption = geometryCaption();
    const std::size_t energy = caption.find(", E = ");
    if (energy == std::string::npos) return caption;
    const std::size_t end = caption.find(" Eh", energy);
    return end == std::string::npos ? caption : caption.erase(energy, end + 3 - energy);
}

const std::string rule = " ---------------------------------------------------------------------\n";

// One step of a Gaussian optimisation of water, its oxygen at x = shift.
std::string step(double shift, const char* title = "Standard orientation:") {
    char line[160];
    std::string text = std::string("                          ") + title + "\n" + rule;
    text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
    text += " Number     Number      Type              X           Y           Z\n" + rule;
    const double xyz[3][3] = {{shift, 0.0, 0.1173}, {0.0, 0.7572, -0.4692}, {0.0, -0.7572, -0.4692}};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", i + 1, i ? 1 : 8, 0, xyz[i][0],
                      xyz[i][1], xyz[i][2]);
        text += line;
    }
    return text + rule + " SCF Done:  E(RB3LYP) =  -76.4089    A.U. after   9 cycles\n";
}

const std::string opening = " Entering Gaussian System, Link 0=g16\n\n";

void write(const std::string& path, const std::string& text, const char* mode) {
    std::FILE* f = std::fopen(path.c_str(), mode);
    ASSERT_NE(nullptr, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The oxygen's x before centring: its offset from the hydrogens' x (0).
double oxygenShift() {
    return molecule.atoms[0].x - molecule.atoms[1].x;
}

const float turned[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Start-up on the file, a turn and a zoom, then f.
void followOn(const std::string& path) {
    stopSteppingGeometries();
    molecule = Molecule{};
    ASSERT_EQ(fileTypeGaussian, openInput(path.c_str(), &shownInput()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    readCoordinates(inputPath);
    prepareMolecule();
    computeViewExtent();
    viewExtent *= 1.44;
    std::memcpy(orientationMatrix, turned, sizeof turned);
    clearRecordedCalls();
    runKey('f');
}

::testing::AssertionResult turnAndZoomKept(double extent) {
    if (std::memcmp(orientationMatrix, turned, sizeof turned) != 0) return ::testing::AssertionFailure() << "turn lost";
    if (viewExtent != extent) return ::testing::AssertionFailure() << "zoom lost";
    return ::testing::AssertionSuccess();
}

void stopFollowing() {
    if (followingFile()) toggleFollowing();
    stopSteppingGeometries();
}

}  // namespace

// f is a step key that starts a timer; each look shows a new last geometry,
// keeps the turn and the zoom, and draws only when something changed.
TEST(Follow, EachNewGeometryReplacesTheLastKeepingTurnAndZoom) {
    const std::string path = writeFixture(opening + step(0.01) + step(0.02), "job.log");
    followOn(path);
    EXPECT_TRUE(followingFile());
    EXPECT_EQ("Geometry 2 of 2, following", captionWithoutEnergy());
    EXPECT_GE(countCalls("glutPostRedisplay"), 1);
    ASSERT_EQ(1, countCalls("glutTimerFunc"));
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glutTimerFunc") {
            EXPECT_EQ(double(followTimerPeriod), c.args[0]);
        }
    }
    const double extent = viewExtent;

    clearRecordedCalls();
    lookAtFollowedFile();
    EXPECT_EQ(0, countCalls("glutPostRedisplay")) << "no change, no redraw";

    write(path, step(0.03), "ab");
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 3 of 3, following", captionWithoutEnergy());
    EXPECT_NEAR(0.03, oxygenShift(), 1e-9);
    EXPECT_TRUE(turnAndZoomKept(extent));
    EXPECT_GE(countCalls("glutPostRedisplay"), 1);

    // Half a block is not shown; its end is.
    const std::string next = step(0.04);
    const size_t half = next.find(" Number") + 40;
    write(path, next.substr(0, half), "ab");
    clearRecordedCalls();
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 3 of 3, following", captionWithoutEnergy());
    EXPECT_NEAR(0.03, oxygenShift(), 1e-9);
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    write(path, next.substr(half), "ab");
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 4 of 4, following", captionWithoutEnergy());
    EXPECT_NEAR(0.04, oxygenShift(), 1e-9);

    // f again: the caption loses its mark and a waiting timer stops.
    toggleFollowing();
    EXPECT_FALSE(followingFile());
    EXPECT_EQ("Geometry 4 of 4", captionWithoutEnergy());
    clearRecordedCalls();
    onFollowTimer(0);
    onFollowTimer(1);
    EXPECT_EQ(0, countCalls("glutTimerFunc"));
    stopFollowing();
}

// The energy of an appended geometry shows in the caption as its line is
// written after it, and the plot's list has the earlier ones' too.
TEST(Follow, TheCaptionShowsTheEnergyOfAnAppendedGeometryAsItsLineComes) {
    auto withoutEnergy = [](double shift) {
        const std::string text = step(shift);
        return text.substr(0, text.find(" SCF Done"));
    };
    auto scf = [](const char* energy) {
        return std::string(" SCF Done:  E(RB3LYP) =  ") + energy + "    A.U. after   9 cycles\n";
    };
    const std::string path = writeFixture(opening + step(0.01) + withoutEnergy(0.02), "energies.log");
    followOn(path);
    EXPECT_EQ("Geometry 2 of 2, following", std::string(geometryCaption()));
    write(path, scf("-76.25"), "ab");
    clearRecordedCalls();
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 2 of 2, E = -76.250000 Eh, following", std::string(geometryCaption()));
    EXPECT_GE(countCalls("glutPostRedisplay"), 1) << "the caption and the plot drawn again";
    write(path, withoutEnergy(0.03) + scf("-76.3"), "ab");
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 3 of 3, E = -76.300000 Eh, following", std::string(geometryCaption()));
    EXPECT_NEAR(0.03, oxygenShift(), 1e-9);
    const std::vector<GeometryEntry>& listed = listedGeometries().geometries;
    ASSERT_EQ(3u, listed.size());
    EXPECT_EQ(-76.4089, listed[0].energy);
    EXPECT_EQ(-76.25, listed[1].energy);
    stopFollowing();
}

// Stepped back, the shown geometry stays and only N grows; End shows the newest.
TEST(Follow, SteppedBackTheShownGeometryStays) {
    const std::string path = writeFixture(opening + step(0.01) + step(0.02), "back.log");
    followOn(path);
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    EXPECT_EQ("Geometry 1 of 2, following", captionWithoutEnergy());
    write(path, step(0.03) + step(0.05), "ab");
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 1 of 4, following", captionWithoutEnergy());
    EXPECT_NEAR(0.01, oxygenShift(), 1e-9);
    onSpecialKey(GLUT_KEY_END, 0, 0);
    EXPECT_EQ("Geometry 4 of 4, following", captionWithoutEnergy());
    EXPECT_NEAR(0.05, oxygenShift(), 1e-9);
    stopFollowing();
}

// Shrunk or replaced: read again from the start, the last shown, the turn
// and the zoom kept, the selection cleared. Gone: the molecule stays and the
// caption says so, until the file comes back. Another kind: nothing new.
TEST(Follow, ShrinkReplaceGoneAndAnotherKind) {
    const std::string path = writeFixture(opening + step(0.01) + step(0.02) + step(0.03), "new.log");
    followOn(path);
    const double extent = viewExtent;
    struct Case {
        const char* name;
        std::string text;  // what the path names next; empty: nothing
        bool rename;       // a new file moved over the path, else written in place
        const char* caption;
        double shift;      // the oxygen's shown
    };
    const std::string other = std::string(ZARVEX_SOURCE_DIR) + "/examples/water.yrma.out";
    const std::vector<Case> cases = {
        {"shrunk", opening + step(0.07), false, "Geometry 1 of 1, following", 0.07},
        {"grown after", step(0.08), false, "Geometry 2 of 2, following", 0.08},
        {"replaced", opening + step(0.11) + step(0.12), true, "Geometry 2 of 2, following", 0.12},
        {"gone", "", false, "Geometry 2 of 2, following, file gone", 0.12},
        {"back", opening + step(0.21) + step(0.22) + step(0.23), false, "Geometry 3 of 3, following", 0.23},
        {"rewritten at its size", opening + step(0.41) + step(0.42) + step(0.43), false, "Geometry 3 of 3, following", 0.43},
        {"another kind", "yrma", true, "Geometry 3 of 3, following", 0.43},
        {"a new job, empty", "empty", true, "Geometry 3 of 3, following", 0.43},
        {"its first geometry", step(0.31), false, "Geometry 1 of 1, following", 0.31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectedAtoms[0] = 1;
        selectedAtomCount = 1;
        if (c.text == "empty") {
            const std::string moved = path + ".new";
            write(moved, "", "wb");
            ASSERT_EQ(0, rename(moved.c_str(), path.c_str()));
        } else if (c.text.empty()) {
            unlink(path.c_str());
        } else if (c.text == "yrma") {
            const std::string moved = path + ".new";
            write(moved, readWholeFile(other), "wb");
            ASSERT_EQ(0, rename(moved.c_str(), path.c_str()));
        } else if (c.rename) {
            const std::string moved = path + ".new";
            write(moved, c.text, "wb");
            ASSERT_EQ(0, rename(moved.c_str(), path.c_str()));
        } else if (std::string(c.name) == "rewritten at its size") {
            // Its time of change a nanosecond off, the second kept: only the whole mark tells it.
            struct stat before;
            ASSERT_EQ(0, stat(path.c_str(), &before));
            ASSERT_EQ(c.text.size(), static_cast<size_t>(before.st_size));
            write(path, c.text, "r+b");
            struct timespec times[2] = {before.st_atim, before.st_mtim};
            times[1].tv_nsec += times[1].tv_nsec > 0 ? -1 : 1;
            ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
        } else {
            const bool appended = std::string(c.name) == "grown after" || std::string(c.name) == "its first geometry";
            write(path, (std::string(c.name) == "its first geometry" ? opening : "") + c.text, appended ? "ab" : "wb");
        }
        lookAtFollowedFile();
        EXPECT_EQ(c.caption, captionWithoutEnergy());
        EXPECT_NEAR(c.shift, oxygenShift(), 1e-9);
        EXPECT_TRUE(turnAndZoomKept(extent));
        const bool readAgain = std::string(c.name) == "shrunk" || std::string(c.name) == "replaced" ||
                               std::string(c.name) == "back" || std::string(c.name) == "rewritten at its size" ||
                               std::string(c.name) == "its first geometry";
        EXPECT_EQ(readAgain ? 0 : 1, selectedAtomCount);
    }
    selectedAtomCount = 0;
    stopFollowing();
}

// Reload while following reads as before (the zoom undone); following then
// reads on after what the Reload listed, counting nothing twice.
TEST(Follow, ReloadWhileFollowingCountsNothingTwice) {
    const std::string path = writeFixture(opening + step(0.01), "reload.log");
    followOn(path);
    write(path, step(0.02) + step(0.03), "ab");
    onCommand(0, IDM_RELOAD, 0);
    EXPECT_EQ("Geometry 3 of 3, following", captionWithoutEnergy());
    EXPECT_EQ(computedViewExtent, viewExtent) << "Reload undoes the zoom, as always";
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 3 of 3, following", captionWithoutEnergy());
    write(path, step(0.04) + step(0.05), "ab");
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 5 of 5, following", captionWithoutEnergy());
    EXPECT_NEAR(0.05, oxygenShift(), 1e-9);
    stopFollowing();
}

// A growing gzip file is read again from its start as it grows, the
// stepped-back geometry kept.
TEST(Follow, AGrowingGzipFileIsReadAgainFromItsStart) {
    const std::string path = freshDirectory() + "/job.log.gz";
    auto writeGzip = [&](const std::string& text) {
        gzFile f = gzopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
        gzclose(f);
    };
    writeGzip(opening + step(0.01) + step(0.02));
    followOn(path);
    EXPECT_EQ("Geometry 2 of 2, following", captionWithoutEnergy());
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    const std::string more = opening + step(0.01) + step(0.02) + step(0.03);
    // Written again whole, the same file grown: the place stays, N grows.
    writeGzip(more);
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 1 of 3, following", captionWithoutEnergy());
    EXPECT_NEAR(0.01, oxygenShift(), 1e-9);
    stopFollowing();
}

// A gzip file that its writer flushes is read on from the inflater's state
// at the end of its last reading: only what was appended is read (the bytes
// before the last few kilobytes may turn to noise), and a half-written step
// waits for its end.
TEST(Follow, AGrowingGzipFileIsReadOnFromItsEnd) {
    const std::string path = freshDirectory() + "/job.log.gz";
    GzipStream* stream = startGzipStream();
    std::string log = opening;
    unsigned long long seed = 5;
    for (int s = 1; s <= 150; ++s) {
        log += step(0.001 * s);
        // A run's numbers between the steps, which compress as a real log's do.
        char line[80];
        for (int k = 0; k < 8; ++k) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            std::snprintf(line, sizeof line, " Alpha  occ. eigenvalues --  %.5f %.5f\n", -double(seed >> 40) / 1e5,
                          -double((seed >> 16) & 0xffffff) / 1e5);
            log += line;
        }
    }
    write(path, gzipStreamBytes(stream, log, Z_SYNC_FLUSH), "wb");
    followOn(path);
    EXPECT_EQ("Geometry 150 of 150, following", captionWithoutEnergy());
    struct stat status;
    ASSERT_EQ(0, stat(path.c_str(), &status));
    EXPECT_GT(status.st_size, 8192);
    const std::string noise(static_cast<size_t>(status.st_size > 4096 ? status.st_size - 4096 : 0), 'x');
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_EQ(static_cast<ssize_t>(noise.size()), pwrite(descriptor, noise.data(), noise.size(), 0));
    close(descriptor);
    const std::string next = step(0.5);
    const size_t half = next.size() / 2;
    write(path, gzipStreamBytes(stream, next.substr(0, half), Z_SYNC_FLUSH), "ab");
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 150 of 150, following", captionWithoutEnergy()) << "half a step is no geometry";
    write(path, gzipStreamBytes(stream, next.substr(half), Z_SYNC_FLUSH), "ab");
    lookAtFollowedFile();
    EXPECT_EQ("Geometry 151 of 151, following", captionWithoutEnergy());
    EXPECT_NEAR(0.5, oxygenShift(), 1e-9);
    gzipStreamBytes(stream, "", Z_FINISH);
    stopFollowing();
}

// At every look the list is the one the text so far gives: the geometries
// of its last complete block's title, with their energies, however the job
// was followed. A step's input orientation left last lists the input ones.
TEST(Follow, EachLookListsWhatTheTextSoFarLists) {
    auto scf = [](const char* energy) {
        return std::string(" SCF Done:  E(RB3LYP) =  ") + energy + "    A.U. after   9 cycles\n";
    };
    auto bare = [](double shift, const char* title) {
        const std::string text = step(shift, title);
        return text.substr(0, text.find(" SCF Done"));
    };
    const char* const input = "Input orientation:";
    const char* const standard = "Standard orientation:";
    struct Look {
        std::string appended;
        const char* caption;
        double shift;  // the shown oxygen's
    };
    const Look looks[] = {
        {bare(0.02, input), "Geometry 2 of 2, following", 0.02},
        {bare(0.02, standard), "Geometry 2 of 2, following", 0.02},
        {scf("-76.25"), "Geometry 2 of 2, E = -76.250000 Eh, following", 0.02},
        {bare(0.03, input), "Geometry 3 of 3, following", 0.03},
        {bare(0.03, standard) + scf("-76.3"), "Geometry 3 of 3, E = -76.300000 Eh, following", 0.03},
        {bare(0.04, input) + bare(0.04, standard) + scf("-76.35") + bare(0.05, input), "Geometry 5 of 5, following",
         0.05},
        {bare(0.05, standard), "Geometry 5 of 5, following", 0.05},
        {scf("-76.4"), "Geometry 5 of 5, E = -76.400000 Eh, following", 0.05},
    };
    const std::string path =
        writeFixture(opening + bare(0.01, input) + bare(0.01, standard) + scf("-76.2"), "stepped.log");
    followOn(path);
    EXPECT_EQ("Geometry 1 of 1, E = -76.200000 Eh, following", std::string(geometryCaption()));
    for (const Look& look : looks) {
        SCOPED_TRACE(look.caption);
        write(path, look.appended, "ab");
        lookAtFollowedFile();
        GeometryIndex whole;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &whole));
        EXPECT_EQ(whole.title, listedGeometries().title);
        ASSERT_EQ(whole.geometries.size(), listedGeometries().geometries.size());
        EXPECT_EQ(look.caption, std::string(geometryCaption()));
        EXPECT_NEAR(look.shift, oxygenShift(), 1e-9);
    }
    stopFollowing();
}

namespace {

// A named pipe held open for writing by this process, as a running job holds
// its output pipe: the reading end sees no end until the writer closes.
struct LivePipe {
    std::string path;
    int writer = -1;
    ScopedReadLimits limits;
    LivePipe() {
        readLimits.pipeOpenDelay = 50;  // start-up need not wait long for a writer this quick
        path = freshDirectory() + "/job.log";
        EXPECT_EQ(0, mkfifo(path.c_str(), 0600));
        // Read and write: opens at once, though no reader is there yet.
        writer = open(path.c_str(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(writer, 0);
    }
    void say(const std::string& text) const {
        EXPECT_EQ(static_cast<ssize_t>(text.size()), ::write(writer, text.data(), text.size()));
    }
    void end() {
        if (writer >= 0) close(writer);
        writer = -1;
    }
    ~LivePipe() { end(); }
};

// Looks at the followed pipe until the caption reads `caption`, for at most three seconds.
bool captionComes(const std::string& caption) {
    for (int i = 0; i < 300; ++i) {
        lookAtFollowedFile();
        if (captionWithoutEnergy() == caption) return true;
        usleep(10000);
    }
    return false;
}

}  // namespace

// A pipe whose writer still writes: start-up shows the last complete block
// that came soon after the first, and following reads on as it writes; a
// half-written block is not shown, and the writer's end is told.
TEST(Follow, APipeIsFollowedAsItIsRead) {
    LivePipe pipe;
    const std::string third = step(0.03);
    const size_t half = third.find(" Number") + 40;
    pipe.say(opening + step(0.01) + step(0.02) + third.substr(0, half));
    followOn(pipe.path);  // returns soon after the first complete block
    EXPECT_EQ("Geometry 2 of 2, following", captionWithoutEnergy());
    EXPECT_NEAR(0.02, oxygenShift(), 1e-9);
    const double extent = viewExtent;

    clearRecordedCalls();
    lookAtFollowedFile();
    EXPECT_EQ(0, countCalls("glutPostRedisplay")) << "nothing came, no redraw";
    pipe.say(third.substr(half));
    ASSERT_TRUE(captionComes("Geometry 3 of 3, following"));
    EXPECT_NEAR(0.03, oxygenShift(), 1e-9);
    EXPECT_TRUE(turnAndZoomKept(extent));

    // Stepped back: the shown one stays, N grows; a reprint is no new geometry.
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    pipe.say(step(0.03) + step(0.05) + step(0.04).substr(0, half));
    ASSERT_TRUE(captionComes("Geometry 2 of 4, following"));
    EXPECT_NEAR(0.02, oxygenShift(), 1e-9);
    onSpecialKey(GLUT_KEY_END, 0, 0);
    EXPECT_NEAR(0.05, oxygenShift(), 1e-9);

    // Reload meanwhile opens no second reading: the newest comes, the zoom goes.
    pipe.say(step(0.04).substr(half));
    for (int i = 0; i < 300 && std::fabs(oxygenShift() - 0.04) > 1e-9; ++i) {
        usleep(10000);
        onCommand(1, IDM_RELOAD, 0);
        EXPECT_FALSE(reloadPending());
    }
    EXPECT_NEAR(0.04, oxygenShift(), 1e-9);
    EXPECT_EQ("Geometry 5 of 5, following", captionWithoutEnergy());

    // The writer ends the pipe: what came stays, and the caption says so.
    pipe.end();
    ASSERT_TRUE(captionComes("Geometry 5 of 5, following, pipe ended"));
    EXPECT_NEAR(0.04, oxygenShift(), 1e-9);
    stopFollowing();
}

// A pipe's list is the one the text so far gives: a step's input
// orientation last lists the input ones, its standard one the standard ones
// again, and the place stepped back to stays in either.
TEST(Follow, APipesListTakesTheTitleOfItsLastBlockKeepingThePlace) {
    const char* const input = "Input orientation:";
    LivePipe pipe;
    pipe.say(opening + step(0.01, input) + step(0.01) + step(0.02, input) + step(0.02) + step(0.03, input) +
             step(0.03));
    followOn(pipe.path);
    EXPECT_EQ("Geometry 3 of 3, following", captionWithoutEnergy());
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    EXPECT_NEAR(0.02, oxygenShift(), 1e-9);
    auto titled = [](const char* title) {
        for (int i = 0; i < 300; ++i) {
            lookAtFollowedFile();
            if (listedGeometries().title.find(title) != std::string::npos) return true;
            usleep(10000);
        }
        return false;
    };
    pipe.say(step(0.04, input));
    ASSERT_TRUE(titled(input));
    EXPECT_EQ("Geometry 2 of 4, following", captionWithoutEnergy());
    EXPECT_NEAR(0.02, oxygenShift(), 1e-9);
    pipe.say(step(0.04));
    ASSERT_TRUE(titled("Standard orientation:"));
    EXPECT_EQ("Geometry 2 of 4, following", captionWithoutEnergy());
    EXPECT_NEAR(0.02, oxygenShift(), 1e-9);
    onSpecialKey(GLUT_KEY_END, 0, 0);
    EXPECT_NEAR(0.04, oxygenShift(), 1e-9);
    // The writer ends the pipe: its reading's thread ends and is joined.
    pipe.end();
    for (int i = 0; i < 300 && pipeReadOn(); ++i) {
        usleep(10000);
        lookAtFollowedFile();
    }
    EXPECT_FALSE(pipeReadOn());
    stopFollowing();
}

// Beyond the budget of kept rows the oldest geometries of a pipe go, those
// read on too, and the caption says how many; one stepped back to stays shown.
TEST(Follow, APipeFollowedBeyondTheBudgetDropsItsOldestGeometries) {
    ScopedReadLimits limits;
    readLimits.keptRowsBudget = 3 * 250;  // a little more than the rows of three geometries
    LivePipe pipe;
    pipe.say(opening + step(0.01) + step(0.02));
    followOn(pipe.path);
    EXPECT_EQ("Geometry 2 of 2, following", captionWithoutEnergy());
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    pipe.say(step(0.03) + step(0.04) + step(0.05));
    EXPECT_TRUE(captionComes("Geometry 1 of 5 (the first 2 not kept), following"));
    EXPECT_NEAR(0.01, oxygenShift(), 1e-9) << "the shown one stays";
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    EXPECT_EQ("Geometry 1 of 5 (the first 2 not kept), following", captionWithoutEnergy());
    onSpecialKey(GLUT_KEY_PAGE_DOWN, 0, 0);
    EXPECT_EQ("Geometry 3 of 5 (the first 2 not kept), following", captionWithoutEnergy());
    EXPECT_NEAR(0.03, oxygenShift(), 1e-9);
    onSpecialKey(GLUT_KEY_END, 0, 0);
    pipe.say(step(0.06));
    EXPECT_TRUE(captionComes("Geometry 6 of 6 (the first 3 not kept), following"));
    EXPECT_NEAR(0.06, oxygenShift(), 1e-9);
    pipe.end();
    EXPECT_TRUE(captionComes("Geometry 6 of 6 (the first 3 not kept), following, pipe ended"));
    stopFollowing();
}

// A pipe that its writer ended before start-up was done is read as before:
// following it says at once that nothing more comes.
TEST(Follow, APipeEndedByItsWriterSaysSoWhenFollowed) {
    LivePipe pipe;
    // A reading end held meanwhile keeps the bytes once the writer is gone.
    const int hold = open(pipe.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    pipe.say(opening + step(0.01) + step(0.02));
    pipe.end();
    followOn(pipe.path);
    EXPECT_EQ("Geometry 2 of 2, following, pipe ended", captionWithoutEnergy());
    EXPECT_NEAR(0.02, oxygenShift(), 1e-9);
    close(hold);
    stopFollowing();
}
