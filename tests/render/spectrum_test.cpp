// The IR spectrum: its axis, its sticks as the GL double records them, and clicks on them.
#include "render/spectrum.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/geometries.h"
#include "app/vibrationview.h"
#include "model/animation.h"
#include "render/frame.h"
#include "render/modepanel.h"
#include "support/recorder.h"
#include "view/handlers.h"

namespace {

VibrationSection sectionOf(std::vector<double> frequencies) {
    VibrationSection s;
    s.geometryOffset = 10;
    s.geometry = {{1, 0.0, 0.0, 0.0}, {1, 0.74, 0.0, 0.0}};
    for (size_t k = 0; k < frequencies.size(); ++k) {
        Vibration v;
        v.frequency = frequencies[k];
        v.hasIntensity = true;
        v.intensity = 1.0 + static_cast<double>(k);
        v.displacement = {-0.7, 0.0, 0.0, 0.7, 0.0, 0.0};
        s.modes.push_back(v);
    }
    return s;
}

std::vector<VibrationSection> given;
bool giveSections(const char*, int, bool, std::vector<VibrationSection>* sections) {
    *sections = given;
    return !given.empty();
}

// The spectrum shown on these modes in a 600 x 600 window.
void showSpectrumOf(std::vector<double> frequencies) {
    forgetVibrations();
    if (spectrumShown()) toggleSpectrum();
    given = {sectionOf(std::move(frequencies))};
    vibrationFinder = giveSections;
    windowWidth = 600;
    windowHeight = 600;
    toggleIrSpectrum();
}

class Spectrum : public testing::Test {
    void TearDown() override {
        if (spectrumShown()) toggleSpectrum();
        forgetVibrations();
        vibrationFinder = findVibrations;
    }
};

}  // namespace

// From the highest vibration + 10%, rounded up to 100 cm-1, down to 0.
TEST_F(Spectrum, AxisRunsFromTheHighestPlusATenthRoundedUp) {
    struct Case {
        const char* name;
        std::vector<double> frequencies;
        double end;  // cm-1
    };
    const Case cases[] = {
        {"divinylbenzene's highest", {36.86, 3545.64}, 4000.0},
        {"a tenth more lands on a hundred", {3000.0}, 3300.0},
        {"exactly on a hundred", {1000.0}, 1100.0},
        {"just past one", {909.1}, 1100.0},
        {"just under one", {90.9}, 100.0},
        {"imaginary modes only", {-825.18}, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.end, spectrumAxisEnd(sectionOf(c.frequencies)));
    }
    const PlotLayout p = {0, 480, 600, 120, 64, 580, 492, 582};
    EXPECT_EQ(580.0, spectrumX(p, 0.0, 3900.0)) << "0 at the right";
    EXPECT_EQ(64.0, spectrumX(p, 3900.0, 3900.0)) << "the axis's end at the left";
}

// One stick per real mode; the imaginary one is not drawn.
TEST_F(Spectrum, SticksForRealModesOnly) {
    showSpectrumOf({-825.18, 1000.0, 2000.0, 3000.0});
    ASSERT_TRUE(spectrumShown());
    EXPECT_FALSE(plotShown()) << "one plot in the band";
    clearRecordedCalls();
    drawSpectrum();
    const PlotLayout p = plotLayout();
    int sticks = 0;
    bool inLines = false;
    std::vector<double> xs;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glBegin") inLines = c.args[0] == GL_LINES;
        if (c.name == "glEnd") inLines = false;
        if (inLines && c.name == "glVertex2d") xs.push_back(c.args[0]);
    }
    // the x axis, then two vertices a stick
    ASSERT_EQ(2u + 2u * 3u, xs.size());
    for (size_t i = 2; i < xs.size(); i += 2, ++sticks) EXPECT_EQ(xs[i], xs[i + 1]);
    EXPECT_EQ(3, sticks);
    EXPECT_DOUBLE_EQ(spectrumX(p, 1000.0, 3300.0), xs[2]);
    EXPECT_DOUBLE_EQ(spectrumX(p, 3000.0, 3300.0), xs[6]);
}

// The stick nearest in x within 8 pixels chooses its mode's line.
TEST_F(Spectrum, AClickPicksTheNearestStickWithinEightPixels) {
    struct Case {
        const char* name;
        double dx;   // pixels right of the 2000 cm-1 stick
        int line;    // chosen afterwards; -1 none
    };
    const Case cases[] = {
        {"on it", 0.0, 2},
        {"8 pixels right", 8.0, 2},
        {"8 pixels left", -8.0, 2},
        {"9 pixels away", 9.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showSpectrumOf({-825.18, 1000.0, 2000.0, 3000.0});
        const PlotLayout p = plotLayout();
        const int x = static_cast<int>(std::lround(spectrumX(p, 2000.0, 3300.0)) + std::lround(c.dx));
        EXPECT_TRUE(clickSpectrum(x, p.bandY + p.bandHeight / 2));
        EXPECT_EQ(c.line, chosenLine());
    }
    EXPECT_FALSE(clickSpectrum(300, 100)) << "above the band";
}

// The energy plot and the spectrum share the band: each key shows its plot,
// replacing the other, or hides it when it is shown.
TEST_F(Spectrum, OnePlotInTheBandAtATime) {
    showSpectrumOf({1000.0});
    runKey('e');
    EXPECT_TRUE(plotShown());
    EXPECT_FALSE(spectrumShown());
    runKey('i');
    EXPECT_FALSE(plotShown());
    EXPECT_TRUE(spectrumShown());
    runKey('i');
    EXPECT_FALSE(spectrumShown());
    EXPECT_FALSE(plotShown());
    stopSteppingGeometries();
}
