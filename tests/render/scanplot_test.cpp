// The energy plot of a scan: its points in the file's order, evenly spaced,
// the x axis labelled with the first and last values; a click shows a point.
#include <GL/gl.h>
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
#include "render/plot.h"
#include "support/realdata.h"
#include "support/recorder.h"
#include "view/handlers.h"

namespace {

void startOn(const std::string& path) {
    if (plotShown()) togglePlot();
    stopSteppingGeometries();
    molecule = Molecule{};
    ASSERT_NE(fileTypeNone, detectFileType(path.c_str()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    readCoordinates(inputPath);
    ASSERT_GT(molecule.atomCount, 0);
}

std::vector<double> stripXs() {
    std::vector<double> xs;
    bool inside = false;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glBegin") inside = c.args[0] == GL_LINE_STRIP;
        if (c.name == "glEnd") inside = false;
        if (inside && c.name == "glVertex2d") xs.push_back(c.args[0]);
    }
    return xs;
}

// The texts drawn on the baseline at pixel row `y`, as the x axis's end labels are.
std::vector<std::string> textsAt(int y) {
    std::vector<std::string> texts;
    bool on = false;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glRasterPos2i") {
            on = static_cast<int>(c.args[1]) == y;
            if (on) texts.emplace_back();
        }
        if (on && c.name == "glutBitmapCharacter") texts.back() += char(c.args.back());
    }
    return texts;
}

TEST(ScanPlot, PointsEvenlySpacedLabelledWithTheirFirstAndLastValues) {
    struct Case {
        const char* file;
        size_t points;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"scan/gaussian/g16_dvb_scan_relaxed.log", 13, "180.00", "180.00"},  // 180 through -150 to 180, not folded
        {"scan/orca/orca60_dvb_scan_unrelaxed.out", 12, "0.00", "360.00"},
        {"orca/orca29_dvb_relaxed_scan.out", 13, "-180.00", "180.00"},
    };
    reshapeWindow(600, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        startOn(realDataFile(c.file));
        runKey('e');
        ASSERT_TRUE(plotShown());
        clearRecordedCalls();
        drawEnergyPlot();
        const PlotLayout p = plotLayout();
        const std::vector<double> xs = stripXs();
        ASSERT_EQ(c.points, xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(p.left + (p.right - p.left) * static_cast<double>(i) / (c.points - 1), xs[i], 1e-9) << i;
        }
        EXPECT_EQ((std::vector<std::string>{c.first, c.last}), textsAt(p.bottom + 14));
        // A click at the third point's x shows it.
        const int third = static_cast<int>(p.left + (p.right - p.left) * 2.0 / (c.points - 1));
        EXPECT_TRUE(clickEnergyPlot(third, p.bandY + 10));
        EXPECT_EQ(0u, std::string(geometryCaption()).find("Scan point 3 of " + std::to_string(c.points)))
            << geometryCaption();
        // Every geometry again: the plot numbers them.
        runKey('g');
        clearRecordedCalls();
        drawEnergyPlot();
        EXPECT_EQ(listedGeometries().geometries.size(), stripXs().size());
        EXPECT_EQ((std::vector<std::string>{"1", std::to_string(listedGeometries().geometries.size())}),
                  textsAt(p.bottom + 14));
        runKey('e');
        stopSteppingGeometries();
    }
}

}  // namespace
