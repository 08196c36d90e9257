// The energy plot as the GL double records it: the band, the points, the mark, the notes; clicks on it.
#include "render/plot.h"

#include <GL/gl.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/coordinates.h"
#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "support/outputs.h"
#include "support/recorder.h"
#include "support/support.h"
#include "view/clicks.h"
#include "view/handlers.h"

namespace {

// A run whose geometries have these energies, kcal/mol above -100 Eh; a negative one has none.
std::string run(const std::vector<double>& kcal) {
    std::string text = " Entering Gaussian System\n";
    for (size_t i = 0; i < kcal.size(); ++i) {
        text += gaussianStandardBlock(static_cast<int>(i) + 1);
        if (kcal[i] < 0) continue;
        char line[128];
        std::snprintf(line, sizeof line, " SCF Done:  E(RHF) =  %.12f     A.U. after    7 cycles\n",
                      -100.0 + kcal[i] / kcalPerHartree);
        text += line;
    }
    return text;
}

// Puts the viewer on a fresh run. A plot or geometry list left by an earlier test is dropped
// first, so the next 'e' turns the plot on, not off. The geometries are not listed yet: that 'e'
// does it as well. The function returns void because the ASSERT macros need it.
void startOn(const std::string& text) {
    if (plotShown()) togglePlot();
    stopSteppingGeometries();
    molecule = Molecule{};
    const std::string path = writeFixture(text, "run.log");
    ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    readCoordinates(inputPath);
    ASSERT_GT(molecule.atomCount, 0);
}

struct Point {
    double x, y;
};

// The vertices of every glBegin(mode) .. glEnd in order.
std::vector<Point> verticesOf(GLenum mode) {
    std::vector<Point> points;
    bool inside = false;
    for (const RecordedCall& c : recordedCalls) {
        // Primitives of the same mode run together in the result, so separate GL_LINES appear as
        // consecutive pairs of points.
        if (c.name == "glBegin") inside = c.args[0] == mode;
        if (c.name == "glEnd") inside = false;
        if (inside && c.name == "glVertex2d") points.push_back({c.args[0], c.args[1]});
    }
    return points;
}

std::vector<std::string> textsDrawn() {
    std::vector<std::string> texts;
    for (const RecordedCall& c : recordedCalls) {
        // Each raster position starts a new text, and the characters that follow belong to it.
        if (c.name == "glRasterPos2i") texts.emplace_back();
        if (c.name == "glutBitmapCharacter" && !texts.empty()) texts.back() += char(c.args.back());
    }
    return texts;
}

// Compares whole texts, so "1" is not found inside "10.00".
bool drew(const std::string& text) {
    for (const std::string& t : textsDrawn())
        if (t == text) return true;
    return false;
}

// Calls the plot's own drawing, not the whole frame, so molecule and menu bar leave nothing in the
// recording.
void drawPlot() {
    clearRecordedCalls();
    drawEnergyPlot();
}

TEST(EnergyPlot, PointsLineAndMarkForASmallKnownRun) {
    reshapeWindow(600, 500);
    // The third geometry has no energy, which tests that x goes by the geometry's number and not
    // by its place among the energies.
    startOn(run({10.0, 0.0, -1, 5.0}));
    runKey('e');
    ASSERT_TRUE(plotShown());
    // The run opens on its last geometry, number 4 of 4.
    EXPECT_STREQ("Geometry 4 of 4, E = -99.992032 Eh", geometryCaption()) << "e lists the geometries";
    drawPlot();
    // band 0..600 x 400..500; axes x 64..580, y 412 (highest) .. 482 (lowest)
    const PlotLayout p = plotLayout();
    EXPECT_EQ(400, p.bandY);
    EXPECT_EQ(100, p.bandHeight);
    const std::vector<Point> line = verticesOf(GL_LINE_STRIP);
    ASSERT_EQ(3u, line.size()) << "only the geometries with energies";
    // Four geometries over 64 to 580 are 516 / 3 = 172 pixels apart, so the fourth stays at 580
    // though it is the third point. The 10 kcal/mol between highest and lowest span 70 pixels,
    // which puts 5 at 482 - 35 = 447.
    const Point expected[] = {{64, 412}, {236, 482}, {580, 447}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(expected[i].x, line[i].x, 1e-6) << i;
        EXPECT_NEAR(expected[i].y, line[i].y, 1e-6) << i;
    }
    EXPECT_EQ(3u, verticesOf(GL_POINTS).size());
    // The mark: the last geometry shown, a square on its point.
    bool marked = false;
    // The square reaches 3 pixels before the point (580, 447) and 4 past it, which fills 7 x 7
    // pixels centred on it.
    for (const RecordedCall& c : callsNamed("glRecti"))
        if (c.args == std::vector<double>({577, 444, 584, 451})) marked = true;
    EXPECT_TRUE(marked);
    // Energies are labelled relative to the lowest one, which reads 0.00.
    EXPECT_TRUE(drew("10.00"));
    EXPECT_TRUE(drew("0.00"));
    EXPECT_TRUE(drew("kcal/mol"));
    EXPECT_TRUE(drew("1"));
    EXPECT_TRUE(drew("4"));
    // Paging moves the mark; on a geometry without energy only the line across the plot marks it.
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    drawPlot();
    const std::vector<Point> lines = verticesOf(GL_LINES);
    ASSERT_EQ(6u, lines.size());  // two axes and the mark
    // Geometry 3 is now shown, at 64 + 2 * 172 = 408.
    EXPECT_NEAR(408, lines[4].x, 1e-6);
    EXPECT_NEAR(408, lines[5].x, 1e-6);
    runKey('e');
    EXPECT_FALSE(plotShown());
    drawPlot();
    EXPECT_TRUE(recordedCalls.empty()) << "hidden, nothing is drawn";
    stopSteppingGeometries();
}

TEST(EnergyPlot, TheBandIsBlendedAloneAndFollowsTheWindowSize) {
    startOn(run({1.0, 0.0}));
    runKey('e');
    // The band takes a fifth of the height, 100 of 500 and 200 of 1000. In the window 100 high a
    // fifth would be 20, but the band gets 48 and starts at 52.
    struct Size {
        int width, height;
        std::vector<double> band;
    } sizes[] = {{600, 500, {0, 400, 600, 500}}, {800, 1000, {0, 800, 800, 1000}}, {300, 100, {0, 52, 300, 100}}};
    for (const Size& s : sizes) {
        reshapeWindow(s.width, s.height);
        drawPlot();
        ASSERT_FALSE(callsNamed("glRecti").empty());
        // The band is the first box drawn; the mark's square comes after it.
        EXPECT_EQ(s.band, callsNamed("glRecti").front().args) << s.width << "x" << s.height;
        // blending goes on for the band and off right after it, inside the saved state
        std::vector<std::string> order;
        for (const RecordedCall& c : recordedCalls) {
            if ((c.name == "glEnable" || c.name == "glDisable") && c.args[0] == GL_BLEND) order.push_back(c.name);
            // Notes a box just when blending was switched on immediately before. Once "band" is
            // the last entry, further boxes add nothing, and neither do those drawn after the
            // glDisable.
            if (c.name == "glRecti" && !order.empty() && order.back() == "glEnable") order.push_back("band");
            if (c.name == "glPushAttrib" || c.name == "glPopAttrib") order.push_back(c.name);
        }
        EXPECT_EQ(std::vector<std::string>({"glPushAttrib", "glEnable", "band", "glDisable", "glPopAttrib"}), order);
    }
    runKey('e');
    stopSteppingGeometries();
}

TEST(EnergyPlot, NotesWithFewerThanTwoEnergies) {
    reshapeWindow(600, 500);
    const struct {
        std::vector<double> kcal;
        const char* note;
    } cases[] = {{{-1, -1}, "No energies in this file"}, {{-1, 3.0}, "Only one energy in this file"}};
    for (const auto& c : cases) {
        startOn(run(c.kcal));
        runKey('e');
        drawPlot();
        EXPECT_TRUE(drew(c.note));
        EXPECT_TRUE(verticesOf(GL_LINE_STRIP).empty());
        // (300, 450) lies inside the band, so it's the lack of a curve that refuses the click, not
        // the position.
        EXPECT_FALSE(clickEnergyPlot(300, 450)) << "no plot to click: the click goes on to the scene";
        runKey('e');
    }
    stopSteppingGeometries();
}

// The shown geometry changes halfway between neighbours: between 64 and 236 that is 150, so 149
// gives the first and 151 the second. Clicks left of the first point or right of the last take the
// end ones. A geometry without an energy can be chosen too, as 400 does with the one at 408.
TEST(EnergyPlot, AClickOnThePlotShowsTheGeometryNearestInX) {
    reshapeWindow(600, 500);
    startOn(run({10.0, 0.0, -1, 5.0}));
    runKey('e');
    // x of the geometries: 64, 236, 408, 580
    const struct {
        int x, y;
        // What clickEnergyPlot returns: true when the plot used the click, false when it is left
        // to the scene.
        bool taken;
        long shown;  // afterwards, 0 the first
    } clicks[] = {
        {70, 450, true, 0},  {149, 490, true, 0}, {151, 410, true, 1}, {400, 499, true, 2},
        {10, 450, true, 0},  {599, 400, true, 3}, {300, 399, false, 3},
    };
    // The clicks build on each other. The last one, at y 399, is one pixel above the band, so it's
    // refused and index 3 from the click before stays.
    for (const auto& c : clicks) {
        EXPECT_EQ(c.taken, clickEnergyPlot(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(c.shown, shownGeometryIndex()) << c.x << "," << c.y;
    }
    // the scene's click asks the plot first
    onSceneClick(236, 450);
    EXPECT_EQ(1, shownGeometryIndex());
    EXPECT_STREQ("Geometry 2 of 4, E = -100.000000 Eh", geometryCaption());
    runKey('e');
    EXPECT_FALSE(clickEnergyPlot(236, 450)) << "hidden, the plot takes no click";
    stopSteppingGeometries();
}

// Energies far apart: every point stays in the plot, and the span has a number
// only where a double holds it.
TEST(EnergyPlot, EnergiesFarApartArePlottedAndASpanBeyondADoubleHasNoNumber) {
    reshapeWindow(600, 500);
    const struct {
        const char* name;
        std::vector<const char*> energies;  // Eh, as the SCF lines print them
        const char* span;                   // the number atop the axis; null for none
        std::vector<double> ys;             // pixels, as in the small known run
    } cases[] = {
        {"a span of 2e300 Eh", {"1e300", "-1e300", "0.0"}, "1.26e+303", {412, 482, 447}},
        {"a span beyond a double", {"1e308", "-1e308", "0.0"}, nullptr, {412, 482, 447}},
        {"the largest doubles", {"-1.7976931348623157e308", "1.7976931348623157e308"}, nullptr, {482, 412}},
        {"a span below a billion kcal/mol", {"0.0", "1000000.0"}, "627509474.00", {482, 412}},
        {"a span above a billion kcal/mol", {"0.0", "2000000.0"}, "1.26e+09", {482, 412}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = " Entering Gaussian System\n";
        for (size_t i = 0; i < c.energies.size(); ++i)
            text += gaussianStandardBlock(static_cast<int>(i) + 1) + " SCF Done:  E(RHF) =  " + c.energies[i] + "     A.U. after    7 cycles\n";
        startOn(text);
        runKey('e');
        drawPlot();
        const std::vector<Point> points = verticesOf(GL_POINTS);
        ASSERT_EQ(c.ys.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(c.ys[i], points[i].y, 1e-6) << i;
        const std::vector<std::string> texts = textsDrawn();
        if (c.span) {
            EXPECT_TRUE(drew(c.span));
        }
        for (const std::string& t : texts) {
            EXPECT_EQ(std::string::npos, t.find("inf")) << t;
            EXPECT_EQ(std::string::npos, t.find("nan")) << t;
            EXPECT_LE(t.size(), 16u) << t;
        }
        // the span, the unit, the zero and the two geometry numbers; no span beyond a double
        EXPECT_EQ(c.span ? 5u : 4u, texts.size());
        EXPECT_TRUE(drew("kcal/mol"));
        EXPECT_TRUE(drew("0.00"));
        runKey('e');
    }
    stopSteppingGeometries();
}

}  // namespace
