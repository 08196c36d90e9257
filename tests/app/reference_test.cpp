// The reference geometry: the b key, the RMSD on the caption's last line and
// the reference's bonds drawn in grey over the shown geometry.
#include "app/coordinates.h"
#include "app/reference.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "model/superpose.h"
#include "render/frame.h"
#include "support/realdata.h"
#include "support/recorder.h"
#include "support/support.h"
#include "view/keys.h"

namespace {

// an optimisation of 34 geometries of 9 atoms
const std::string optimisation = realDataFile("gaussian/g98_ch2chfme_opt.gal");

void startOn(const std::string& path) {
    dropReference();
    stopSteppingGeometries();
    molecule = Molecule{};
    ASSERT_NE(fileTypeNone, detectFileType(path.c_str()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    readCoordinates(inputPath);
    ASSERT_GT(molecule.atomCount, 0);
    prepareMolecule();
    computeViewExtent();
}

void pressB() { keyAction(false, 'b', 0)(); }

std::vector<Atom> shownAtoms() {
    std::vector<Atom> atoms;
    for (int i = 0; i < molecule.atomCount; ++i) atoms.push_back(molecule.atoms[i]);
    return atoms;
}

std::string rmsdCaption(const std::vector<Atom>& reference, long long number) {
    const std::vector<Atom> shown = shownAtoms();
    const Superposition s = superpose(reference.data(), shown.data(), static_cast<int>(shown.size()));
    char text[96];
    std::snprintf(text, sizeof text, "RMSD %.4f \xC5 to geometry %lld", s.rmsd, number);
    return text;
}

TEST(Reference, BMarksLetsGoAndMovesTheReferenceAndTheCaptionSaysTheRmsd) {
    ASSERT_TRUE(std::ifstream(optimisation).good()) << "no real output file " << optimisation;
    startOn(optimisation);
    EXPECT_STREQ("", comparisonCaption()) << "no reference";
    pressB();  // at start-up the last geometry is shown: the list is made for it
    ASSERT_TRUE(haveReference());
    const long long count = static_cast<long long>(listedGeometries().geometries.size());
    ASSERT_GE(count, 3);
    EXPECT_EQ(count, referenceNumber());
    const std::vector<Atom> last = shownAtoms();
    EXPECT_STREQ("", comparisonCaption()) << "the reference itself";

    ASSERT_TRUE(showListedGeometry(0));
    EXPECT_EQ(rmsdCaption(last, count), comparisonCaption());
    ASSERT_TRUE(showListedGeometry(1));
    EXPECT_EQ(rmsdCaption(last, count), comparisonCaption()) << "worked out again for another geometry";
    EXPECT_NE(std::string::npos, std::string(comparisonCaption()).find("RMSD 0."));

    pressB();  // on another geometry: that one becomes the reference
    EXPECT_EQ(2, referenceNumber());
    const std::vector<Atom> second = shownAtoms();
    EXPECT_STREQ("", comparisonCaption());
    ASSERT_TRUE(showListedGeometry(0));
    EXPECT_EQ(rmsdCaption(second, 2), comparisonCaption());

    // another atom count is said, not compared
    const int atoms = molecule.atomCount;
    molecule.atomCount = atoms - 1;
    EXPECT_STREQ("RMSD: other atoms than geometry 2", comparisonCaption());
    molecule.atomCount = atoms;

    ASSERT_TRUE(showListedGeometry(1));
    pressB();  // on the reference: it goes
    EXPECT_FALSE(haveReference());
    ASSERT_TRUE(showListedGeometry(0));
    EXPECT_STREQ("", comparisonCaption());
    stopSteppingGeometries();
}

TEST(Reference, AGeometryOfAnotherAtomCountIsSaidNotCompared) {
    const std::string path = writeFixture("3\nfirst\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n"
                                          "2\nsecond\nO 0 0 0\nH 0.97 0 0\n"
                                          "3\nthird\nO 0 0 0\nH 0.95 0 0\nH -0.25 0.92 0\n",
                                          "three.xyz");
    startOn(path);
    ASSERT_TRUE(listGeometries());
    ASSERT_TRUE(showListedGeometry(0));
    pressB();
    ASSERT_TRUE(showListedGeometry(1));
    EXPECT_STREQ("RMSD: other atoms than geometry 1", comparisonCaption());
    ReferenceShape shape;
    EXPECT_FALSE(referenceShape(&shape)) << "nothing to draw";
    ASSERT_TRUE(showListedGeometry(2));
    EXPECT_EQ(0u, std::string(comparisonCaption()).find("RMSD 0.0")) << comparisonCaption();
    EXPECT_TRUE(referenceShape(&shape));
    dropReference();
    stopSteppingGeometries();
}

// The grey lines the frame draws: the vertices of GL_LINES drawn in the reference's colour and width.
std::vector<RecordedCall> greyLineVertices() {
    std::vector<RecordedCall> vertices;
    bool grey = false, wide = false, inLines = false;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glColor3f")
            grey = c.args[0] == referenceColour[0] && c.args[1] == referenceColour[1] && c.args[2] == referenceColour[2];
        else if (c.name == "glLineWidth") wide = c.args[0] == referenceLineWidth;
        else if (c.name == "glBegin") inLines = c.args[0] == GL_LINES;
        else if (c.name == "glEnd") inLines = false;
        else if (c.name == "glVertex3d" && inLines && grey && wide) vertices.push_back(c);
    }
    return vertices;
}

TEST(Reference, TheFrameDrawsTheReferencesBondsMovedOntoTheShownGeometry) {
    startOn(optimisation);
    reshapeWindow(600, 600);
    ASSERT_TRUE(listGeometries());
    ASSERT_TRUE(showListedGeometry(0));
    pressB();
    const std::vector<Atom> first = shownAtoms();
    std::vector<Bond> bonds;
    for (int i = 0; i < molecule.bondCount; ++i) bonds.push_back(molecule.bonds[i]);
    ASSERT_GT(bonds.size(), 0u);

    clearRecordedCalls();
    displayFrame();
    EXPECT_TRUE(greyLineVertices().empty()) << "none over the reference itself";

    const long last = static_cast<long>(listedGeometries().geometries.size()) - 1;
    ASSERT_TRUE(showListedGeometry(last));
    const std::vector<Atom> shown = shownAtoms();
    const Superposition s = superpose(first.data(), shown.data(), static_cast<int>(shown.size()));
    clearRecordedCalls();
    displayFrame();
    const std::vector<RecordedCall> vertices = greyLineVertices();
    ASSERT_EQ(2 * bonds.size(), vertices.size());
    for (size_t i = 0; i < bonds.size(); ++i) {
        SCOPED_TRACE(i);
        const Atom a = superposedAtom(s, first[static_cast<size_t>(bonds[i].first - 1)]);
        const Atom b = superposedAtom(s, first[static_cast<size_t>(bonds[i].second - 1)]);
        EXPECT_EQ(a.x, vertices[2 * i].args[0]);
        EXPECT_EQ(a.y, vertices[2 * i].args[1]);
        EXPECT_EQ(a.z, vertices[2 * i].args[2]);
        EXPECT_EQ(b.x, vertices[2 * i + 1].args[0]);
        EXPECT_EQ(b.y, vertices[2 * i + 1].args[1]);
        EXPECT_EQ(b.z, vertices[2 * i + 1].args[2]);
    }
    // moved onto the shown geometry: each end near the shown atom, not the reference's place
    for (size_t i = 0; i < bonds.size(); ++i) {
        const Atom& target = shown[static_cast<size_t>(bonds[i].first - 1)];
        const double dx = vertices[2 * i].args[0] - target.x, dy = vertices[2 * i].args[1] - target.y,
                     dz = vertices[2 * i].args[2] - target.z;
        EXPECT_LT(std::sqrt(dx * dx + dy * dy + dz * dz), 0.5);
    }
    // the caption's last line says it
    bool said = false;
    std::string text;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glRasterPos2i") {
            said = said || text == rmsdCaption(first, 1);
            text.clear();
        } else if (c.name == "glutBitmapCharacter") {
            text += static_cast<char>(static_cast<unsigned char>(c.args[1]));
        }
    }
    EXPECT_TRUE(said || text == rmsdCaption(first, 1));
    dropReference();
    stopSteppingGeometries();
}

}  // namespace
