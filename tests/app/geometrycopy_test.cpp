// The s key's file: the text --xyz --geometry K writes for the geometry shown,
// the file's coordinates and not the centred ones on screen, named as the
// picture is, never over a file that exists.
#include "app/geometrycopy.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/coordinates.h"
#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "support/outputs.h"
#include "support/recorder.h"
#include "support/support.h"
#include "view/handlers.h"

namespace {

// Three geometries of one carbon atom away from the origin, at x = 5, 6, 7 Å:
// centred on screen, the file's coordinates in the text.
std::string threeSteps() {
    static const std::string path = writeFixture(" Entering Gaussian System\n" + gaussianStandardBlock(5) +
                                                 gaussianStandardBlock(6) + gaussianStandardBlock(7) +
                                                 " Normal termination of Gaussian\n",
                                                 "steps.log");
    return path;
}

// The program's own --xyz --geometry K of the fixture.
std::string writtenFor(const char* geometry) {
    const ProgramRun run = runProgram({"zarvex", "--xyz", "--geometry", geometry, threeSteps()});
    EXPECT_EQ(0, run.status) << run.err;
    return run.out;
}

// Start-up on the example, in a fresh working folder.
class SaveGeometry : public ::testing::Test {
protected:
    char before[4096] = "";
    std::string directory;
    void SetUp() override {
        ASSERT_NE(nullptr, getcwd(before, sizeof before));
        directory = freshDirectory();
        ASSERT_EQ(0, chdir(directory.c_str()));
        stopSteppingGeometries();
        molecule = Molecule{};
        ASSERT_NE(fileTypeNone, detectFileType(threeSteps().c_str()));
        std::snprintf(inputPath, sizeof inputPath, "%s", threeSteps().c_str());
        readCoordinates(inputPath);
        ASSERT_GT(molecule.atomCount, 0);
        prepareMolecule();
    }
    void TearDown() override {
        stopSteppingGeometries();
        EXPECT_EQ(0, chdir(before));
    }
};

}  // namespace

TEST_F(SaveGeometry, TheShownGeometryAsXyzWritesIt) {
    const std::string last = writtenFor("3");
    std::string text;
    ASSERT_TRUE(shownGeometryText(&text));
    EXPECT_EQ(last, text) << "the file's coordinates, not the centred ones";
    EXPECT_NE(std::string::npos, text.find("\nC       7.00000000      0.00000000      0.00000000\n")) << text;
    EXPECT_EQ(0.0, molecule.atoms[0].x) << "the table on screen stays centred";

    saveGeometry();
    EXPECT_EQ(last, readWholeFile(directory + "/steps-geometry-3.xyz"));
    saveGeometry();
    EXPECT_EQ(last, readWholeFile(directory + "/steps-geometry-3-2.xyz")) << "never over a file";

    onSpecialKey(GLUT_KEY_HOME, 0, 0);
    ASSERT_TRUE(shownGeometryText(&text));
    EXPECT_EQ(writtenFor("1"), text);
    saveGeometry();
    EXPECT_EQ(writtenFor("1"), readWholeFile(directory + "/steps-geometry-1.xyz"));
}
