// The mode panel: its box, its lines and note as the GL double records them, clicks and the wheel on it.
#include "render/modepanel.h"

#include <gtest/gtest.h>

#include <string>

#include "app/vibrationview.h"
#include "render/frame.h"
#include "support/recorder.h"
#include "view/menubar.h"

namespace {

struct Text {
    int x, y;
    std::string chars;
};

// Each run of bitmap characters after a raster position.
std::vector<Text> textsDrawn() {
    std::vector<Text> texts;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glRasterPos2i") texts.push_back({int(c.args[0]), int(c.args[1]), ""});
        if (c.name == "glutBitmapCharacter" && !texts.empty()) texts.back().chars += char(int(c.args[1]));
    }
    return texts;
}

std::vector<VibrationSection> given;
bool giveSections(const char*, int, bool, std::vector<VibrationSection>* sections) {
    *sections = given;
    return !given.empty();
}

// `count` modes of H2, the first imaginary, in a 600 x 600 window, the panel shown.
void showPanelOf(int count) {
    forgetVibrations();
    given.clear();
    if (count > 0) {
        VibrationSection s;
        s.geometry = {{1, 0.0, 0.0, 0.0}, {1, 0.74, 0.0, 0.0}};
        for (int k = 0; k < count; ++k) {
            Vibration v;
            v.frequency = k == 0 ? -825.18 : 100.0 * k;
            v.hasIntensity = true;
            v.intensity = 45.21;
            v.displacement = {-0.7, 0.0, 0.0, 0.7, 0.0, 0.0};
            s.modes.push_back(v);
        }
        given.push_back(s);
    }
    vibrationFinder = giveSections;
    windowWidth = 600;
    windowHeight = 600;
    toggleModePanel();
}

class ModePanel : public testing::Test {
    void TearDown() override {
        forgetVibrations();
        vibrationFinder = findVibrations;
    }
};

}  // namespace

TEST_F(ModePanel, ALineForEachModeImaginaryMarkedAndTheModesCaption) {
    showPanelOf(3);
    const PanelBox b = modePanelBox();
    EXPECT_EQ(420, b.x);
    EXPECT_EQ(modePanelWidth, b.width);
    EXPECT_EQ(menuBarHeight, b.y);
    EXPECT_EQ(600 - menuBarHeight, b.height) << "to the window's bottom with no plot";
    clearRecordedCalls();
    drawModePanel();
    const std::vector<Text> texts = textsDrawn();
    ASSERT_EQ(5u, texts.size());
    EXPECT_EQ("Mode 1 of 3: 825.18i cm-1, IR 45.21 km/mol", texts[0].chars);
    EXPECT_EQ(54, texts[0].y) << "under the caption's first line";
    EXPECT_EQ("  1   825.18i   45.21", texts[2].chars);
    EXPECT_EQ("  2    100.00   45.21", texts[3].chars);
    EXPECT_EQ("  3    200.00   45.21", texts[4].chars);
    for (size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(420 + modePanelPadding, texts[i].x);
}

TEST_F(ModePanel, NoVibrationsForThisGeometry) {
    showPanelOf(0);
    clearRecordedCalls();
    drawModePanel();
    const std::vector<Text> texts = textsDrawn();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("No vibrations for this geometry", texts[0].chars);
    EXPECT_EQ(0, modeCaptionShift());
}

// Its clicks are its own: on a line they choose it, elsewhere in the panel nothing.
TEST_F(ModePanel, AClickChoosesTheLineUnderIt) {
    showPanelOf(3);
    const PanelBox b = modePanelBox();
    const int firstLineTop = b.y + modePanelPadding + modeLineHeight;
    EXPECT_TRUE(clickModePanel(b.x + 10, firstLineTop + 2 * modeLineHeight + 1));
    EXPECT_EQ(2, chosenLine());
    EXPECT_TRUE(clickModePanel(b.x + 10, b.y + 2)) << "on the header: taken, nothing chosen";
    EXPECT_EQ(2, chosenLine());
    EXPECT_TRUE(clickModePanel(b.x + 10, b.y + b.height - 2)) << "below the last line";
    EXPECT_EQ(2, chosenLine());
    EXPECT_FALSE(clickModePanel(b.x - 1, firstLineTop)) << "left of the panel";
}

// The wheel scrolls it while the pointer is over it; a chosen line scrolls into view.
TEST_F(ModePanel, TheWheelScrollsAndTheChosenLineStaysInView) {
    showPanelOf(100);
    const PanelBox b = modePanelBox();
    EXPECT_EQ(0, modePanelTop);
    EXPECT_TRUE(scrollModePanel(b.x + 5, b.y + 100, true));
    EXPECT_EQ(3, modePanelTop);
    EXPECT_TRUE(scrollModePanel(b.x + 5, b.y + 100, false));
    EXPECT_TRUE(scrollModePanel(b.x + 5, b.y + 100, false));
    EXPECT_EQ(0, modePanelTop) << "never above the first line";
    EXPECT_FALSE(scrollModePanel(b.x - 5, b.y + 100, true)) << "beside the panel the wheel zooms";
    chooseLine(99);
    const int visible = (b.height - modePanelPadding) / modeLineHeight - 1;
    EXPECT_EQ(100 - visible, modePanelTop);
    chooseLine(5);
    EXPECT_EQ(5, modePanelTop);
}
