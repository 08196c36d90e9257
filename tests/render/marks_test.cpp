// The marks of the picked atoms through the recording double: rings around
// the spheres' outlines, the dashed line between them in order, nothing else.
#include "render/marks.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/frame.h"
#include "render/labels.h"
#include "support/recorder.h"
#include "support/scene.h"
#include "view/selection.h"

namespace {

// Extent 2, 600 x 600: 129.9 pixels per Å in the plane of the atoms.
const double scale = 300.0 / std::tan(3.141592653589793 / 6.0) / 4.0;

struct Strokes {
    std::vector<std::vector<double>> lines;  // x0, y0, x1, y1 of each segment
    std::vector<std::vector<double>> loops;  // the vertices of each ring, x and y in turn
    std::vector<bool> lineDashed, loopDashed;
    std::vector<double> lineColour, loopColour;  // per segment, per ring: 0 black, 1 white
    std::vector<double> loopWidth;
};

Strokes recordedStrokes() {
    Strokes s;
    double colour = -1, width = 1;
    bool dashed = false;
    int mode = -1;
    std::vector<double> points;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glColor3f") colour = c.args[0];
        if (c.name == "glLineWidth") width = c.args[0];
        if (c.name == "glEnable" && c.args[0] == GL_LINE_STIPPLE) dashed = true;
        if (c.name == "glDisable" && c.args[0] == GL_LINE_STIPPLE) dashed = false;
        if (c.name == "glBegin") {
            mode = int(c.args[0]);
            points.clear();
        }
        if (c.name == "glVertex2d") points.insert(points.end(), c.args.begin(), c.args.end());
        if (c.name == "glEnd" && mode == GL_LINES) {
            for (size_t i = 0; i + 3 < points.size(); i += 4) {
                s.lines.push_back({points[i], points[i + 1], points[i + 2], points[i + 3]});
                s.lineDashed.push_back(dashed);
                s.lineColour.push_back(colour);
            }
        }
        if (c.name == "glEnd" && mode == GL_LINE_LOOP) {
            s.loops.push_back(points);
            s.loopDashed.push_back(dashed);
            s.loopColour.push_back(colour);
            s.loopWidth.push_back(width);
        }
    }
    return s;
}

TEST(DrawSelectionMarks, RingsAroundTheOutlinesAndADashedLineInPickingOrder) {
    // oxygen at the centre, hydrogen 1 Å right, carbon 1 Å up
    placeScene({{8, 0, 0, 0}, {1, 1, 0, 0}, {6, 0, 1, 0}}, 2.0);
    selectedAtoms[0] = 2;
    selectedAtoms[1] = 1;
    selectedAtoms[2] = 3;
    selectedAtomCount = 3;
    clearRecordedCalls();
    drawSelectionMarks();
    const Strokes s = recordedStrokes();

    const double centres[3][2] = {{300 + scale, 300}, {300, 300}, {300, 300 - scale}};
    const double radii[3] = {0.5 * 0.46f, 0.5 * 0.65f, 0.5 * 0.77f};  // Å: half the element's radius
    // each segment twice: black beneath, white dashes over it
    ASSERT_EQ(4u, s.lines.size());
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(pass * 10 + i);
            const std::vector<double>& l = s.lines[size_t(pass * 2 + i)];
            EXPECT_NEAR(centres[i][0], l[0], 1e-6);
            EXPECT_NEAR(centres[i][1], l[1], 1e-6);
            EXPECT_NEAR(centres[i + 1][0], l[2], 1e-6);
            EXPECT_NEAR(centres[i + 1][1], l[3], 1e-6);
            EXPECT_EQ(pass == 1, s.lineDashed[size_t(pass * 2 + i)]);
            EXPECT_EQ(pass, s.lineColour[size_t(pass * 2 + i)]);
        }
    EXPECT_EQ(1, countCalls("glLineStipple"));

    // each ring twice: wide and black, then narrow and white within it
    ASSERT_EQ(6u, s.loops.size());
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(pass * 10 + i);
            const size_t k = size_t(pass * 3 + i);
            EXPECT_FALSE(s.loopDashed[k]);
            EXPECT_EQ(pass, s.loopColour[k]);
            EXPECT_EQ(pass == 0 ? 4.0 : 2.0, s.loopWidth[k]);
            ASSERT_EQ(size_t(2 * markRingSegments), s.loops[k].size());
            for (size_t v = 0; v < s.loops[k].size(); v += 2) {
                const double r = std::hypot(s.loops[k][v] - centres[i][0], s.loops[k][v + 1] - centres[i][1]);
                EXPECT_NEAR(radii[i] * scale + markRingGap, r, 1e-6);
            }
        }

    // the state as it was
    EXPECT_EQ("glPushAttrib", recordedCalls.front().name);
    EXPECT_EQ("glPopAttrib", recordedCalls.back().name);
}

TEST(DrawSelectionMarks, NothingWithoutASelectionAndNoLineToAnAtomOutOfSight) {
    placeScene({{8, 0, 0, 0}, {1, 0, 0, 3.5}}, 2.0);  // the hydrogen 0.5 Å from the eye
    clearRecordedCalls();
    drawSelectionMarks();
    EXPECT_TRUE(recordedCalls.empty());

    selectedAtoms[0] = 1;
    selectedAtoms[1] = 2;
    selectedAtomCount = 2;
    clearRecordedCalls();
    drawSelectionMarks();
    const Strokes s = recordedStrokes();
    EXPECT_TRUE(s.lines.empty());
    EXPECT_EQ(2u, s.loops.size()) << "the oxygen's ring, black and white";
}

// In the frame's overlay pass: the labels while the molecule's matrices are
// still set, then in the pixel projection the marks, the measurement line
// and, on top, the menu bar; nothing of them with nothing to show.
TEST(OverlayLayers, LabelsMarksAndTheMeasurementLineUnderTheMenuBar) {
    placeScene({{8, 0, 0, 0}, {1, 1, 0, 0}}, 2.0);
    reshapeWindow(600, 600);
    clearRecordedCalls();
    displayFrame();
    const std::vector<RecordedCall> bare = recordedCalls;
    EXPECT_EQ(0, countCalls("glRasterPos3d") + countCalls("glLineStipple") + countCalls("glLineWidth"));

    labelMode = labelsNumbered;
    selectedAtoms[0] = 1;
    selectedAtoms[1] = 2;
    selectedAtomCount = 2;
    clearRecordedCalls();
    displayFrame();
    int ortho = -1, firstLabel = -1, lastLabel = -1, firstMark = -1, line = -1, menuBar = -1;
    std::string caption;
    for (size_t i = 0; i < recordedCalls.size(); ++i) {
        const RecordedCall& c = recordedCalls[i];
        const int at = int(i);
        if (c.name == "glOrtho" && ortho < 0) ortho = at;
        if (c.name == "glRasterPos3d") {
            if (firstLabel < 0) firstLabel = at;
            lastLabel = at;
        }
        if (c.name == "glVertex2d" && firstMark < 0) firstMark = at;
        if (c.name == "glRasterPos2i" && line < 0 &&
            c.args == std::vector<double>{measurementLineX, measurementLineY})
            line = at;
        if (c.name == "glRecti" && menuBar < 0) menuBar = at;
        if (line >= 0 && menuBar < 0 && c.name == "glutBitmapCharacter") caption += char(static_cast<unsigned char>(c.args.back()));
    }
    EXPECT_LT(lastLabel, ortho) << "labels under the molecule's own matrices";
    EXPECT_GE(firstLabel, 0);
    EXPECT_LT(ortho, firstMark);
    EXPECT_LT(firstMark, line);
    EXPECT_LT(line, menuBar);
    EXPECT_EQ("O1-H2 1.0000 \xC5", caption);
}

}  // namespace
