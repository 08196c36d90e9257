// The labels through the recording double: the modes, where each label's
// raster position lands in a known view, the text, the state left as found.
#include "render/labels.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/camera.h"
#include "render/frame.h"
#include "support/recorder.h"
#include "support/scene.h"

namespace {

// One label as drawn: its colour, where its raster position lands on the
// window (pixels from the top-left, after the bitmap's move), its text.
struct DrawnLabel {
    std::vector<double> colour;
    double x, y;
    std::string text;
    int modelviewDepth;  // pushes beyond the frame's own matrix when placed
};

std::vector<DrawnLabel> drawnLabels() {
    std::vector<DrawnLabel> labels;
    std::vector<double> colour;
    bool modelview = true;
    int depth = 0;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glMatrixMode") modelview = c.args[0] == GL_MODELVIEW;
        if (modelview && c.name == "glPushMatrix") ++depth;
        if (modelview && c.name == "glPopMatrix") --depth;
        if (c.name == "glColor3fv") colour = c.args;
        if (c.name == "glRasterPos3d") {
            WindowPoint p{};
            EXPECT_TRUE(projectToWindow(c.args[0], c.args[1], c.args[2], &p));
            labels.push_back({colour, p.x, p.y, "", depth});
        }
        if (c.name == "glBitmap" && !labels.empty()) {
            labels.back().x += c.args[4];
            labels.back().y -= c.args[5];  // GL counts up, the window down
        }
        if (c.name == "glutBitmapCharacter" && !labels.empty()) {
            if (c.args.size() == 2) {
                EXPECT_EQ(12, c.args[0]) << "HELVETICA_12";
            }
            labels.back().text += char(c.args.back());  // the character comes last
        }
    }
    return labels;
}

// Extent 2, 600 x 600: 129.9 pixels per Å in the plane of the atoms.
const double scale = 300.0 / std::tan(3.141592653589793 / 6.0) / 4.0;

TEST(CycleLabels, NoneSymbolsNumberedNoneEachWithARedraw) {
    placeScene({{6, 0, 0, 0}}, 2.0);
    const int modes[] = {labelsSymbols, labelsNumbered, labelsNone, labelsSymbols};
    for (int mode : modes) {
        clearRecordedCalls();
        cycleLabels();
        EXPECT_EQ(mode, labelMode);
        EXPECT_EQ(1, countCalls("glutPostRedisplay"));
    }
}

TEST(DrawAtomLabels, EachLabelBesideItsAtomsCentreInAKnownView) {
    // water in the plane of the screen, a carbon 2 Å nearer the eye, and an
    // atom the frame does not draw
    placeScene({{8, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, -1, 0}, {6, 1, 1, 2}, {7, NAN, 0, 0}}, 2.0);
    struct Expected {
        const char* symbol;
        const char* numbered;
        double x, y;  // pixels from the top-left: the centre plus the label's offset
    };
    const Expected expected[] = {
        {"O", "O1", 300 + 3, 300 + 4},
        {"H", "H2", 300 + scale + 3, 300 + 4},
        {"H", "H3", 300 + 3, 300 + scale + 4},
        {"C", "C4", 300 + 2 * scale + 3, 300 - 2 * scale + 4},  // 2 Å from the eye: twice the scale
    };
    for (int mode : {labelsSymbols, labelsNumbered}) {
        SCOPED_TRACE(mode);
        labelMode = mode;
        clearRecordedCalls();
        drawAtomLabels();
        const std::vector<DrawnLabel> labels = drawnLabels();
        ASSERT_EQ(2u * 4u, labels.size()) << "a shadow and the text for each drawn atom";
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const DrawnLabel& shadow = labels[2 * i];
            const DrawnLabel& text = labels[2 * i + 1];
            const char* want = mode == labelsSymbols ? expected[i].symbol : expected[i].numbered;
            EXPECT_EQ(want, text.text);
            EXPECT_EQ(want, shadow.text);
            EXPECT_EQ((std::vector<double>{1, 1, 1}), text.colour);
            EXPECT_EQ((std::vector<double>{0, 0, 0}), shadow.colour);
            EXPECT_NEAR(expected[i].x, text.x, 1e-6);
            EXPECT_NEAR(expected[i].y, text.y, 1e-6);
            EXPECT_NEAR(text.x + 1, shadow.x, 1e-6);
            EXPECT_NEAR(text.y + 1, shadow.y, 1e-6);
            EXPECT_EQ(0, text.modelviewDepth) << "placed by the frame's own matrices";
        }
    }
}

// Lighting would colour the raster position and the depth test hide the
// text behind spheres: both are off while the labels are drawn, and every
// state is given back.
TEST(DrawAtomLabels, NeverHiddenAndLeavesTheStateAsItWas) {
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

    setAtomCount(maxLabelledAtoms);
    for (int i = 0; i < maxLabelledAtoms; ++i) molecule.atoms[i] = {6, 0.01 * i, 0, 0};
    labelMode = labelsSymbols;
    clearRecordedCalls();
    drawAtomLabels();
    EXPECT_EQ(2 * maxLabelledAtoms, countCalls("glRasterPos3d"));
}

}  // namespace
