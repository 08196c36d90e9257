// The window's view as a file: every field and coordinate back exactly, and
// a file that is not one whole view refused.
#include "view/viewfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "model/molecule.h"
#include "support/support.h"

namespace {

ViewState sampleView() {
    ViewState view;
    view.width = 600;
    view.height = 451;
    for (int i = 0; i < 16; ++i) view.orientation[i] = 1.0f / float(i + 3) - 0.25f;
    view.extent = 7.123456789012345;
    view.panX = -0.1;
    view.panY = 1e-300;
    view.centreAtom = 3;
    view.labelMode = 3;
    view.selected[0] = 3;
    view.selected[1] = 1;
    view.selected[2] = 2;
    view.selectedCount = 3;
    view.wholeTable = true;
    return view;
}

void placeAtoms() {
    setAtomCount(3);
    molecule.atoms[0] = {8, 0.1, -0.0, 1.0 / 3.0};
    molecule.atoms[1] = {0, 1e-310, -7.5e300, 2.0};
    molecule.atoms[2] = {118, std::numeric_limits<double>::infinity(), 0.7, -1.25};
}

TEST(ViewFile, EveryFieldAndCoordinateComesBackExactly) {
    const std::string path = freshDirectory() + "/view";
    const ViewState view = sampleView();
    placeAtoms();
    ASSERT_TRUE(writeViewFile(path.c_str(), view));
    const Molecule written = molecule;
    setAtomCount(0);

    ViewState read;
    ASSERT_TRUE(readViewFile(path.c_str(), &read));
    EXPECT_EQ(view.width, read.width);
    EXPECT_EQ(view.height, read.height);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(view.orientation[i], read.orientation[i]) << i;
    EXPECT_EQ(view.extent, read.extent);
    EXPECT_EQ(view.panX, read.panX);
    EXPECT_EQ(view.panY, read.panY);
    EXPECT_EQ(view.centreAtom, read.centreAtom);
    EXPECT_EQ(view.labelMode, read.labelMode);
    ASSERT_EQ(view.selectedCount, read.selectedCount);
    for (int i = 0; i < view.selectedCount; ++i) EXPECT_EQ(view.selected[i], read.selected[i]);
    EXPECT_EQ(view.wholeTable, read.wholeTable);
    ASSERT_EQ(3, molecule.atomCount);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(written.atoms[i].atomicNumber, molecule.atoms[i].atomicNumber);
        EXPECT_EQ(written.atoms[i].x, molecule.atoms[i].x);
        EXPECT_EQ(written.atoms[i].y, molecule.atoms[i].y);
        EXPECT_EQ(written.atoms[i].z, molecule.atoms[i].z);
    }
    EXPECT_TRUE(std::signbit(molecule.atoms[0].y)) << "-0.0 stays negative";
}

TEST(ViewFile, AnExistingFileIsNeverWrittenOver) {
    const std::string path = freshDirectory() + "/view";
    { std::ofstream(path) << "kept"; }
    placeAtoms();
    errno = 0;
    EXPECT_FALSE(writeViewFile(path.c_str(), sampleView()));
    EXPECT_EQ(EEXIST, errno);
    std::ifstream f(path);
    std::string text;
    f >> text;
    EXPECT_EQ("kept", text);
}

// Cut anywhere, or with a byte too many, the file is no view and leaves no atoms.
TEST(ViewFile, APartOfAViewOrMoreIsRefused) {
    const std::string directory = freshDirectory();
    const std::string path = directory + "/view";
    placeAtoms();
    ASSERT_TRUE(writeViewFile(path.c_str(), sampleView()));
    std::ifstream in(path, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string cutPath = directory + "/cut";
    for (size_t length = 0; length < whole.size(); length += 7) {
        SCOPED_TRACE(length);
        std::ofstream(cutPath, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
        placeAtoms();
        ViewState read;
        EXPECT_FALSE(readViewFile(cutPath.c_str(), &read));
        EXPECT_EQ(0, molecule.atomCount);
    }
    std::ofstream(cutPath, std::ios::binary | std::ios::trunc) << whole << "x";
    ViewState read;
    EXPECT_FALSE(readViewFile(cutPath.c_str(), &read));
    const std::string manySelected = "zarvex-view 1\nsize 1 1\norientation" + std::string(16 * 2, ' ') +
                                     "\nextent 0x1p+0\npan 0x0p+0 0x0p+0\ncentre 0\nlabels 0\nstyles 0\nselected 5\n";
    std::ofstream(cutPath, std::ios::binary | std::ios::trunc) << manySelected;
    EXPECT_FALSE(readViewFile(cutPath.c_str(), &read));
}

}  // namespace
