// The labels through the recording double: the modes, where each label's
// raster position lands in a known view, the text, the state left as found.
#include "render/labels.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "app/coordinates.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "render/camera.h"
#include "render/frame.h"
#include "support/recorder.h"
#include "support/realdata.h"
#include "support/scene.h"
#include "support/support.h"
#include "view/selection.h"

namespace {

// One text as drawn: its colour, where it starts on the window (pixels from
// the top-left, after the bitmaps' moves), its characters.
struct DrawnText {
    std::vector<double> colour;
    double x, y;
    std::string text;
    int modelviewDepth;  // pushes beyond the frame's own matrix when placed
};

// The raster position set at an atom and moved by empty bitmaps; each run of
// characters after a move is one text. The double's characters are 7 pixels wide.
std::vector<DrawnText> drawnTexts() {
    std::vector<DrawnText> texts;
    std::vector<double> colour;
    bool modelview = true, moved = true;
    int depth = 0;
    double x = 0, y = 0;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glMatrixMode") modelview = c.args[0] == GL_MODELVIEW;
        if (modelview && c.name == "glPushMatrix") ++depth;
        if (modelview && c.name == "glPopMatrix") --depth;
        if (c.name == "glColor3fv") colour = c.args;
        if (c.name == "glRasterPos3d") {
            WindowPoint p{};
            EXPECT_TRUE(projectToWindow(c.args[0], c.args[1], c.args[2], &p));
            x = p.x, y = p.y, moved = true;
        }
        if (c.name == "glBitmap") {
            x += c.args[4];
            y -= c.args[5];  // GL counts up, the window down
            moved = true;
        }
        if (c.name == "glutBitmapCharacter") {
            if (c.args.size() == 2) {
                EXPECT_EQ(12, c.args[0]) << "HELVETICA_12";
            }
            if (moved) texts.push_back({colour, x, y, "", depth});
            moved = false;
            texts.back().text += char(static_cast<unsigned char>(c.args.back()));  // the character comes last
            x += 7;
        }
    }
    return texts;
}

// The light texts, one per label, and for each the dark ones of its outline.
struct Label {
    DrawnText text;
    std::vector<DrawnText> outline;
};
std::vector<Label> drawnLabels() {
    std::vector<Label> labels;
    std::vector<DrawnText> dark;
    for (const DrawnText& t : drawnTexts()) {
        if (t.colour == std::vector<double>{0, 0, 0}) dark.push_back(t);
        if (t.colour == std::vector<double>{1, 1, 1}) labels.push_back({t, {}});
    }
    // the outlines come first, in the labels' order, eight each
    EXPECT_EQ(8 * labels.size(), dark.size());
    for (size_t i = 0; i < labels.size() && 8 * i + 8 <= dark.size(); ++i)
        labels[i].outline.assign(dark.begin() + long(8 * i), dark.begin() + long(8 * i + 8));
    return labels;
}

// Extent 2, 600 x 600: 129.9 pixels per Å in the plane of the atoms.
const double scale = 300.0 / std::tan(3.141592653589793 / 6.0) / 4.0;

TEST(CycleLabels, NoneSymbolsNumberedSelectedNoneEachWithARedraw) {
    placeScene({{6, 0, 0, 0}}, 2.0);
    const int modes[] = {labelsSymbols, labelsNumbered, labelsSelected, labelsNone, labelsSymbols};
    for (int mode : modes) {
        clearRecordedCalls();
        cycleLabels();
        EXPECT_EQ(mode, labelMode);
        EXPECT_EQ(1, countCalls("glutPostRedisplay"));
    }
}

TEST(DrawAtomLabels, EachLabelBesideItsSphereWithAOnePixelOutline) {
    // water in the plane of the screen, a carbon 2 Å nearer the eye, and an
    // atom the frame does not draw
    placeScene({{8, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, -1, 0}, {6, 1, 1, 2}, {7, NAN, 0, 0}}, 2.0);
    struct Expected {
        const char* symbol;
        const char* numbered;
        double x, y;           // pixels from the top-left of the atom's centre
        double spherePixels;   // the sphere's radius on the screen
    };
    const Expected expected[] = {
        {"O", "O1", 300, 300, 0.5 * 0.65f * scale},
        {"H", "H2", 300 + scale, 300, 0.5 * 0.46f * scale},
        {"H", "H3", 300, 300 + scale, 0.5 * 0.46f * scale},
        {"C", "C4", 300 + 2 * scale, 300 - 2 * scale, 0.5 * 0.77f * 2 * scale},  // 2 Å from the eye: twice the scale
    };
    for (int mode : {labelsSymbols, labelsNumbered}) {
        SCOPED_TRACE(mode);
        labelMode = mode;
        clearRecordedCalls();
        drawAtomLabels();
        const std::vector<Label> labels = drawnLabels();
        ASSERT_EQ(4u, labels.size());
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const DrawnText& text = labels[i].text;
            const char* want = mode == labelsSymbols ? expected[i].symbol : expected[i].numbered;
            EXPECT_EQ(want, text.text);
            // right of the sphere's outline by the gap, the baseline 4 pixels below the centre
            EXPECT_NEAR(expected[i].x + std::ceil(expected[i].spherePixels) + labelGap, text.x, 1e-6);
            EXPECT_NEAR(expected[i].y + 4, text.y, 1e-6);
            EXPECT_EQ(0, text.modelviewDepth) << "placed by the frame's own matrices";
            std::vector<std::pair<int, int>> around;
            for (const DrawnText& d : labels[i].outline) {
                EXPECT_EQ(want, d.text);
                around.push_back({int(std::lround(d.x - text.x)), int(std::lround(d.y - text.y))});
                EXPECT_NEAR(0.0, std::fabs(d.x - text.x - around.back().first), 1e-6) << "whole pixels";
            }
            std::sort(around.begin(), around.end());
            const std::vector<std::pair<int, int>> eight = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                                            {0, 1},   {1, -1}, {1, 0},  {1, 1}};
            EXPECT_EQ(eight, around) << "one pixel all round";
        }
    }
}

// A label is left out where a nearer sphere covers its atom's centre; a ghost,
// a wire frame, covers nothing; selected mode labels only the selected atoms.
TEST(DrawAtomLabels, HiddenWhereANearerSphereCoversTheAtom) {
    struct Case {
        const char* name;
        std::vector<Atom> atoms;
        int mode;
        std::vector<int> selected;  // 1-based
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"a hydrogen straight behind the oxygen", {{8, 0, 0, 0}, {1, 0, 0, -1}}, labelsSymbols, {}, {"O"}},
        {"a hydrogen straight in front", {{8, 0, 0, 0}, {1, 0, 0, 1}}, labelsSymbols, {}, {"H"}},
        {"behind, but beside the oxygen's outline", {{8, 0, 0, 0}, {1, 0.5, 0, -1}}, labelsSymbols, {}, {"O", "H"}},
        {"behind, just inside its outline", {{8, 0, 0, 0}, {1, 0.35, 0, -1}}, labelsSymbols, {}, {"O"}},
        {"off the axis, behind", {{8, 1, 0.8, 0}, {1, 1, 0.8, -1}, {6, -1, -0.8, 0}}, labelsSymbols, {}, {"O", "C"}},
        {"a ghost in front covers nothing", {{8, 0, 0, 0}, {0, 0, 0, 1}}, labelsNumbered, {}, {"O1", "X2"}},
        {"a carbon inside the oxygen is covered", {{8, 0, 0, 0}, {6, 0, 0, -0.1}}, labelsSymbols, {}, {"O"}},
        {"selected only", {{8, 0, 0, 0}, {1, 1, 0, 0}, {1, -1, 0, 0}}, labelsSelected, {3, 1}, {"O1", "H3"}},
        {"selected only, none selected", {{8, 0, 0, 0}}, labelsSelected, {}, {}},
        {"selected but covered", {{8, 0, 0, 0}, {1, 0, 0, -1}}, labelsSelected, {2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeScene({}, 2.0);
        setAtomCount(int(c.atoms.size()));
        for (size_t i = 0; i < c.atoms.size(); ++i) molecule.atoms[int(i)] = c.atoms[i];
        labelMode = c.mode;
        selectedAtomCount = 0;
        for (int number : c.selected) selectedAtoms[selectedAtomCount++] = number;
        clearRecordedCalls();
        drawAtomLabels();
        std::vector<std::string> shown;
        for (const Label& l : drawnLabels()) shown.push_back(l.text.text);
        EXPECT_EQ(c.labels, shown);
    }
}

// A ghost's label gives the element its file says it stands for (Psi4
// "Gh(O)", Q-Chem "@O"), else X: read through the program's own reading.
TEST(DrawAtomLabels, GhostsAreLabelledAsTheElementTheirFileNames) {
    const std::string psi4 = realDataFile("psi4/psi419_water_dimer_bsse.out");
    ASSERT_TRUE(std::filesystem::exists(psi4)) << psi4;
    const std::string qchem = writeFixture(
        " Welcome to Q-Chem\n"
        "             Standard Nuclear Orientation (Angstroms)\n"
        "    I     Atom           X                Y                Z\n"
        " ----------------------------------------------------\n"
        "    1      O      -1.5000000000     0.0000000000     0.0000000000\n"
        "    2      H      -1.5000000000     0.9600000000     0.0000000000\n"
        "    3      @O      1.5000000000     0.0000000000     0.0000000000\n"
        "    4      @H      1.5000000000     0.9600000000     0.0000000000\n"
        " ----------------------------------------------------\n",
        "qchem-ghost-water.out");
    const std::string gamess = writeFixture(
        " GAMESS VERSION = 30 SEP 2018 (R3)\n"
        " ATOM      ATOMIC                      COORDINATES (BOHR)\n"
        "           CHARGE         X                   Y                   Z\n"
        " C           6.0     2.6400000000        0.0000000000        0.0000000000\n"
        " X           0.0     0.0000000000        0.0000000000        0.0000000000\n"
        "\n",
        "gamess-dummy-centre.out");
    struct Case {
        const char* name;
        std::string path;
        long geometry;  // 0 the first of the file
        int ghosts;
        std::vector<std::string> labels;  // numbered, in table order
    };
    const Case cases[] = {
        {"Psi4, ghosts first", psi4, 0, 3, {"O1", "H2", "H3", "O4", "H5", "H6"}},
        {"Psi4, ghosts after", psi4, 1, 3, {"O1", "H2", "H3", "O4", "H5", "H6"}},
        {"Q-Chem @O", qchem, 0, 2, {"O1", "H2", "O3", "H4"}},
        {"GAMESS charge 0 names none", gamess, 0, 1, {"C1", "X2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeScene({}, 2.0);
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(c.path.c_str(), detectFileType(c.path.c_str()), &index));
        Reading reading;
        ASSERT_TRUE(loadGeometry(index, c.path.c_str(), c.geometry, &reading));
        showReading(reading);
        prepareMolecule();
        computeViewExtent();
        int ghosts = 0;
        for (int i = 0; i < molecule.atomCount; ++i) ghosts += molecule.atoms[i].atomicNumber == 0;
        EXPECT_EQ(c.ghosts, ghosts);
        ASSERT_EQ(int(c.labels.size()), molecule.atomCount);
        labelMode = labelsNumbered;
        clearRecordedCalls();
        drawAtomLabels();
        std::vector<std::string> shown;
        for (const Label& l : drawnLabels()) shown.push_back(l.text.text);
        EXPECT_EQ(c.labels, shown);
    }
}

// Lighting would colour the raster position and the depth test cut the
// text where it runs over spheres: both are off while the labels are drawn,
// and every state is given back.
TEST(DrawAtomLabels, DrawnOverTheMoleculeAndLeavesTheStateAsItWas) {
    placeScene({{8, 0, 0, 0}}, 2.0);
    labelMode = labelsSymbols;
    clearRecordedCalls();
    drawAtomLabels();
    ASSERT_GE(recordedCalls.size(), 5u);
    EXPECT_EQ("glPushAttrib", recordedCalls.front().name);
    EXPECT_EQ(double(GL_ENABLE_BIT | GL_CURRENT_BIT), recordedCalls.front().args[0]);
    EXPECT_EQ("glPopAttrib", recordedCalls.back().name);
    bool lighting = true, depth = true;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glDisable" && c.args[0] == GL_LIGHTING) lighting = false;
        if (c.name == "glDisable" && c.args[0] == GL_DEPTH_TEST) depth = false;
        if (c.name == "glRasterPos3d") {
            EXPECT_FALSE(lighting);
            EXPECT_FALSE(depth);
        }
        EXPECT_NE("glEnable", c.name);
    }
    EXPECT_EQ(0, countCalls("glPushMatrix") + countCalls("glMatrixMode"));
}

TEST(DrawAtomLabels, NoneWhenOffAndNoneBeyond2000Atoms) {
    placeScene({{8, 0, 0, 0}}, 2.0);
    clearRecordedCalls();
    drawAtomLabels();
    EXPECT_TRUE(recordedCalls.empty());
    EXPECT_FALSE(labelsWithheld());

    labelMode = labelsNumbered;
    setAtomCount(maxLabelledAtoms + 1);
    clearRecordedCalls();
    drawAtomLabels();
    EXPECT_TRUE(recordedCalls.empty());
    EXPECT_TRUE(labelsWithheld());
    labelMode = labelsNone;
    EXPECT_FALSE(labelsWithheld());

    // the selected atoms' labels are never withheld
    labelMode = labelsSelected;
    molecule.atoms[maxLabelledAtoms] = {6, 1, 0, 0};
    selectedAtoms[0] = maxLabelledAtoms + 1;
    selectedAtomCount = 1;
    EXPECT_FALSE(labelsWithheld());
    clearRecordedCalls();
    drawAtomLabels();
    EXPECT_EQ(2, countCalls("glRasterPos3d"));

    // atoms side by side, none covering another
    setAtomCount(maxLabelledAtoms);
    for (int i = 0; i < maxLabelledAtoms; ++i) molecule.atoms[i] = {6, 0.01 * (i % 50) - 0.25, 0.01 * (i / 50) - 0.2, 0};
    labelMode = labelsSymbols;
    clearRecordedCalls();
    drawAtomLabels();
    EXPECT_LT(0, countCalls("glRasterPos3d"));
    EXPECT_GE(2 * maxLabelledAtoms, countCalls("glRasterPos3d"));
}

}  // namespace

namespace {

// Pixels of a mask of `width` columns, rows bottom first, as strings of '#' and '.'.
std::vector<unsigned char> maskOf(const std::vector<std::string>& rows, int width) {
    const int stride = (width + 7) / 8;
    std::vector<unsigned char> mask(size_t(stride) * rows.size(), 0);
    for (size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; x < width; ++x)
            if (rows[y][size_t(x)] == '#') mask[y * size_t(stride) + size_t(x) / 8] |= (0x80 >> (x % 8));
    return mask;
}

// The outline reaches one pixel every way, across the bytes' edges, and no farther.
TEST(DilateMask, EveryPixelWithinOneOfASetOne) {
    struct Case {
        const char* name;
        int width;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"one pixel", 10, {"..........", "....#.....", ".........."}, {"...###....", "...###....", "...###...."}},
        {"across a byte's edge", 18,
         {"..................", ".......#..........", ".................."},
         {"......###.........", "......###.........", "......###........."}},
        {"the next byte's first", 18,
         {"..................", "........#.........", ".................."},
         {".......###........", ".......###........", ".......###........"}},
        {"at the edges, cut", 9, {"#........", "........#"}, {"##.....##", "##.....##"}},
        {"nothing", 12, {"............"}, {"............"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> in = maskOf(c.in, c.width);
        std::vector<unsigned char> out(in.size(), 0xAA);
        dilateMask(in.data(), out.data(), c.width, int(c.in.size()));
        const std::vector<unsigned char> want = maskOf(c.out, c.width);
        // bits past the width are no pixels
        const int stride = (c.width + 7) / 8;
        for (size_t y = 0; y < c.in.size(); ++y)
            for (int x = 0; x < c.width; ++x) {
                const size_t at = y * size_t(stride) + size_t(x) / 8;
                EXPECT_EQ(bool(want[at] & (0x80 >> (x % 8))), bool(out[at] & (0x80 >> (x % 8)))) << x << ", " << y;
            }
    }
}

// Many labels: two bitmaps over the whole window, outline then text, the
// glyphs read from the frame once and the pixels read over given back.
TEST(DrawAtomLabels, ManyLabelsAsTwoBitmapsOverTheWindow) {
    placeScene({}, 12.0);
    setAtomCount(maskedLabels);
    for (int i = 0; i < maskedLabels; ++i) molecule.atoms[i] = {6, 1.2 * (i % 20) - 12, 1.2 * (i / 20) - 6, 0};
    labelMode = labelsNumbered;
    clearRecordedCalls();
    drawAtomLabels();
    const bool readNow = countCalls("glReadPixels") > 0;
    EXPECT_EQ(readNow ? 1 : 0, countCalls("glDrawPixels")) << "what the glyphs covered, put back";
    clearRecordedCalls();
    drawAtomLabels();
    EXPECT_EQ(0, countCalls("glReadPixels")) << "read once";
    EXPECT_EQ(0, countCalls("glutBitmapCharacter"));
    EXPECT_EQ(0, countCalls("glRasterPos3d"));
    const std::vector<RecordedCall> bitmaps = callsNamed("glBitmap");
    ASSERT_EQ(2u, bitmaps.size());
    for (const RecordedCall& b : bitmaps) EXPECT_EQ((std::vector<double>{600, 600, 0, 0, 0, 0}), b.args);
    const std::vector<RecordedCall> colours = callsNamed("glColor3fv");
    ASSERT_EQ(2u, colours.size());
    EXPECT_EQ((std::vector<double>{0, 0, 0}), colours[0].args);
    EXPECT_EQ((std::vector<double>{1, 1, 1}), colours[1].args);
    EXPECT_EQ(countCalls("glPushMatrix"), countCalls("glPopMatrix"));
    EXPECT_EQ(countCalls("glPushClientAttrib"), countCalls("glPopClientAttrib"));

    // one label fewer: each its own, as for a small molecule
    setAtomCount(maskedLabels - 1);
    clearRecordedCalls();
    drawAtomLabels();
    EXPECT_EQ(2 * (maskedLabels - 1), countCalls("glRasterPos3d"));
}

}  // namespace
