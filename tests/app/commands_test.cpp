// The window's commands: Reload with the file as it is now, Exit, and the numbers that do nothing.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/coordinates.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "support/recorder.h"
#include "support/support.h"
#include "view/handlers.h"
#include "view/orientation.h"

namespace {

const char* const header =
    " ---------------------------------------------------------------------\n"
    " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
    " Number     Number      Type              X           Y           Z\n"
    " ---------------------------------------------------------------------\n";
const char* const closing = " ---------------------------------------------------------------------\n";

// Water, off the origin, so that centring shows.
const std::string water = std::string(" Gaussian output\n") + header +
                          "    1          8           0        1.000000    2.000000    3.119262\n"
                          "    2          1           0        1.000000    2.763239    2.522953\n"
                          "    3          1           0        1.000000    1.236761    2.522953\n" +
                          closing + " Normal termination\n";
// A later step of the same run: a fourth atom.
const std::string laterStep = std::string(header) +
                              "    1          8           0        0.000000    0.000000    0.000000\n"
                              "    2          1           0        0.000000    0.960000    0.000000\n"
                              "    3          1           0        0.000000   -0.240000    0.930000\n"
                              "    4          8           0        3.000000    3.000000    3.000000\n" +
                              closing;

const float turned[16] = {0.6f, 0.8f, 0, 0, -0.8f, 0.6f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Start-up as far as the window: the kind, the kept path, the prepared molecule,
// then a turn, a zoom and a drag in progress as the user may leave them.
std::string startOn(const std::string& text) {
    std::string path = writeFixture(text, "run.log");
    currentFileType = fileTypeGaussian;
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    molecule = Molecule{};
    readCoordinates(inputPath);
    prepareMolecule();
    computeViewExtent();
    std::memcpy(orientationMatrix, turned, sizeof turned);
    viewExtent *= 1.2 * 1.2;
    dragState = 2;
    lastPointerX = 17;
    lastPointerY = 23;
    clearRecordedCalls();
    return path;
}

void append(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::app | std::ios::binary);
    f << text;
}

// Everything Reload must leave alone.
void expectViewKept() {
    EXPECT_EQ(0, std::memcmp(turned, orientationMatrix, sizeof turned));
    EXPECT_EQ(2, dragState);
    EXPECT_EQ(17, lastPointerX);
    EXPECT_EQ(23, lastPointerY);
    EXPECT_EQ(fileTypeGaussian, currentFileType);
    // the lights stay where the start put them, and no GL state is set again
    EXPECT_EQ(0, countCalls("glLightfv"));
    EXPECT_EQ(0, countCalls("glEnable"));
    EXPECT_EQ(0, countCalls("glMaterialfv"));
}

void expectSameAtoms(const Molecule& before) {
    ASSERT_EQ(before.atomCount, molecule.atomCount);
    for (int i = 0; i < molecule.atomCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(before.atoms[i].atomicNumber, molecule.atoms[i].atomicNumber);
        EXPECT_NEAR(before.atoms[i].x, molecule.atoms[i].x, 1e-12);
        EXPECT_NEAR(before.atoms[i].y, molecule.atoms[i].y, 1e-12);
        EXPECT_NEAR(before.atoms[i].z, molecule.atoms[i].z, 1e-12);
    }
    EXPECT_EQ(before.bondCount, molecule.bondCount);
}

// Reload as the user sees it: the file in some state, then the command.
struct ReloadRun {
    std::string printed;  // standard output and standard error together
};
ReloadRun reload(std::uintptr_t firstParameter = IDM_RELOAD) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    onCommand(1, firstParameter, 0);
    ReloadRun run;
    run.printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    return run;
}

TEST(Reload, UnchangedFileGivesTheSameMoleculeAndUndoesTheZoom) {
    startOn(water);
    ASSERT_EQ(3, molecule.atomCount);
    const Molecule before = molecule;
    EXPECT_EQ("", reload().printed);
    expectSameAtoms(before);
    EXPECT_EQ(2, molecule.bondCount);
    const double zoomed = viewExtent;
    computeViewExtent();
    EXPECT_EQ(viewExtent, zoomed) << "the view extent is computed afresh";
    expectViewKept();
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
    EXPECT_EQ(0, countCalls("glutLeaveMainLoop"));
}

TEST(Reload, ReadsTheFileAsItIsNow) {
    const std::string path = startOn(water);
    append(path, laterStep);
    EXPECT_EQ("", reload().printed);
    ASSERT_EQ(4, molecule.atomCount);
    EXPECT_EQ(8, molecule.atoms[3].atomicNumber);
    // centred again: the centroid of the four atoms is the origin
    double sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < 4; ++i) {
        sx += molecule.atoms[i].x;
        sy += molecule.atoms[i].y;
        sz += molecule.atoms[i].z;
    }
    EXPECT_NEAR(0, sx, 1e-12);
    EXPECT_NEAR(0, sy, 1e-12);
    EXPECT_NEAR(0, sz, 1e-12);
    EXPECT_EQ(2, molecule.bondCount) << "bonds found afresh; the far oxygen has none";
    expectViewKept();
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
}

TEST(Reload, DeletedFileKeepsTheMoleculeOnScreenSilently) {
    const std::string path = startOn(water);
    const Molecule before = molecule;
    ASSERT_EQ(0, std::remove(path.c_str()));
    EXPECT_EQ("", reload().printed);
    expectSameAtoms(before);
    expectViewKept();
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
}

// An empty block is no geometry: the last one with rows stays on screen.
TEST(Reload, EmptyBlockKeepsTheMolecule) {
    const std::string path = startOn(water);
    const Molecule before = molecule;
    append(path, std::string(header) + closing);
    EXPECT_EQ("", reload().printed);
    expectSameAtoms(before);
    expectViewKept();
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
}

TEST(Reload, KindIsNotDetectedAgain) {
    const std::string path = startOn(water);
    const Molecule before = molecule;
    // The file now reads as another kind; the Gaussian reader still finds no new block.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << " YRMA\n > Cartesian coordinates of all atoms (Angstroms) in principal axes:\n";
    reload();
    EXPECT_EQ(fileTypeGaussian, currentFileType);
    expectSameAtoms(before);
}

TEST(OnCommand, TakesTheCommandFromTheLow16BitsAndIgnoresOthers) {
    struct Case {
        const char* name;
        std::uintptr_t firstParameter;
        int redisplays;
        int closes;
    };
    const Case cases[] = {
        {"Exit", IDM_EXIT, 0, 1},
        {"Exit with high bits set", 0x70000u | IDM_EXIT, 0, 1},
        {"Reload with high bits set", 0x10000u | IDM_RELOAD, 1, 0},
        {"File title", IDM_FILE, 0, 0},
        {"F1", IDM_F1KEY, 0, 0},
        {"unknown", 4242, 0, 0},
        {"zero", 0, 0, 0},
        {"Exit number only above 16 bits", std::uintptr_t(IDM_EXIT) << 16, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOn(water);
        const double extent = viewExtent;
        const Molecule before = molecule;
        EXPECT_EQ("", reload(c.firstParameter).printed);
        EXPECT_EQ(c.redisplays, countCalls("glutPostRedisplay"));
        EXPECT_EQ(c.closes, countCalls("glutLeaveMainLoop"));
        if (c.redisplays == 0) {
            EXPECT_EQ(extent, viewExtent);
        }
        expectSameAtoms(before);
        expectViewKept();
    }
}

}  // namespace
