// What the real renderer draws: background, a lit oxygen, a bond, the highlight; and the screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

// Linear H-O-H along x: the oxygen sits at the centroid, on the window's centre.
// View extent 2 Å, eye 4 Å away, 60 degrees: about 130 pixels per Å in the plane of the atoms.
const std::vector<std::string> linearWater = {"8 0 0 0", "1 1.0 0 0", "1 -1.0 0 0"};
constexpr int centre = 300;          // pixels
constexpr int hydrogenOffset = 130;  // pixels from the centre
constexpr int oxygenRadius = 42;     // pixels: half of 0.65 Å

// Lit red: the oxygen's diffuse colour under white light; the bond's pale blue.
bool isRed(uint32_t p) { return red(p) > 100 && red(p) > green(p) + 60 && red(p) > blue(p) + 60; }
bool isBondBlue(uint32_t p) { return blue(p) > red(p) + 40 && green(p) > red(p) + 20; }

bool inDisc(int x, int y, int radius) {
    return (x - centre) * (x - centre) + (y - centre) * (y - centre) <= radius * radius;
}

// The centre of the near-white pixels on the oxygen, as x, y in pixels: where
// the lights' highlights are, robust to a pixel more or less.
std::pair<double, double> highlight(const Picture& p, int radius) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = centre - radius; y <= centre + radius; ++y)
        for (int x = centre - radius; x <= centre + radius; ++x) {
            uint32_t v = p.at(x, y);
            if (!inDisc(x, y, radius) || red(v) + green(v) + blue(v) < 600) continue;
            sx += x;
            sy += y;
            ++n;
        }
    return n ? std::make_pair(sx / n, sy / n) : std::make_pair(-1.0, -1.0);
}

TEST(Picture, BlackGroundLitRedOxygenBlueBondsSteadyHighlight) {
    Session s;
    REQUIRE_XVFB(s);
    ASSERT_TRUE(s.start(writeFile(s.directory + "/water.log", gaussianText(linearWater)))) << s.output();
    const Picture first = s.settledPicture();
    ASSERT_EQ(600, first.width);
    ASSERT_EQ(600, first.height);

    // below the menu bar
    const int blackPoints[][2] = {{5, 25}, {594, 25}, {5, 594}, {594, 594}, {300, 120}, {300, 480}, {60, 300}};
    for (const auto& b : blackPoints) {
        SCOPED_TRACE(std::to_string(b[0]) + "," + std::to_string(b[1]));
        EXPECT_EQ(0u, first.at(b[0], b[1]));
    }

    int reds = 0, samples = 0;
    for (int y = centre - 30; y <= centre + 30; ++y)
        for (int x = centre - 30; x <= centre + 30; ++x)
            if (inDisc(x, y, 30)) {
                ++samples;
                reds += isRed(first.at(x, y));
            }
    EXPECT_GT(reds, samples / 2) << "the oxygen, lit red, covers the centre";

    // Between the oxygen's edge and the hydrogen's, on both sides, the bond.
    for (int side : {-1, 1}) {
        SCOPED_TRACE(side);
        int blue = 0;
        for (int d = oxygenRadius + 8; d < hydrogenOffset - 40; ++d) blue += isBondBlue(first.at(centre + side * d, centre));
        EXPECT_GT(blue, 30);
    }

    // The lights stay with the viewer: turning the molecule about its centre
    // moves the hydrogens but leaves the oxygen's highlight where it was.
    const std::pair<double, double> before = highlight(first, oxygenRadius - 4);
    ASSERT_GE(before.first, 0) << "the oxygen shows a highlight";
    ASSERT_TRUE(s.pressKeys({"Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Left",
                             "Up", "Up", "Up", "Up", "Up"}));
    const Picture turned = s.changedPicture(first);
    EXPECT_GT(differingShare(first, turned), 0.002);
    const std::pair<double, double> after = highlight(turned, oxygenRadius - 4);
    EXPECT_NEAR(before.first, after.first, 2);
    EXPECT_NEAR(before.second, after.second, 2);
}

// Not a test but the README's picture, so it runs only when asked for:
//   ZARVEX_SCREENSHOT=$PWD/docs/screenshot.png build/tests/e2e_tests
//       --gtest_also_run_disabled_tests --gtest_filter=Picture.DISABLED_Screenshot
// writes the window on the benzene example as a PNG.
TEST(Picture, DISABLED_Screenshot) {
    const char* path = std::getenv("ZARVEX_SCREENSHOT");
    if (!path || !*path) GTEST_SKIP() << "set ZARVEX_SCREENSHOT to the PNG to write";
    Session s;
    REQUIRE_XVFB(s);
    ASSERT_TRUE(s.start(std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log")) << s.output();
    // turned a little, so that the ring shows its depth
    ASSERT_TRUE(s.pressKeys({"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Left", "Left", "Left",
                             "Left", "Left"}));
    const Picture p = s.changedPicture(s.settledPicture());
    EXPECT_TRUE(writePng(p, path));
}

// Not a test but a look at the menu bar, open or closed, when asked for:
//   ZARVEX_MENU_SCREENSHOT=/tmp/menu build/tests/e2e_tests --gtest_also_run_disabled_tests
//       --gtest_filter=Picture.DISABLED_MenuScreenshot
// writes /tmp/menu-closed.png, /tmp/menu-file.png and /tmp/menu-view.png.
TEST(Picture, DISABLED_MenuScreenshot) {
    const char* prefix = std::getenv("ZARVEX_MENU_SCREENSHOT");
    if (!prefix || !*prefix) GTEST_SKIP() << "set ZARVEX_MENU_SCREENSHOT to the PNGs' prefix";
    Session s;
    REQUIRE_XVFB(s);
    ASSERT_TRUE(s.start(std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log")) << s.output();
    const Picture closed = s.settledPicture();
    EXPECT_TRUE(writePng(closed, std::string(prefix) + "-closed.png"));
    ASSERT_TRUE(s.pressKeys({"F10", "Down"}));
    const Picture file = s.changedPicture(closed);
    EXPECT_TRUE(writePng(file, std::string(prefix) + "-file.png"));
    ASSERT_TRUE(s.pressKeys({"Right"}));
    EXPECT_TRUE(writePng(s.changedPicture(file), std::string(prefix) + "-view.png"));
}

}  // namespace
