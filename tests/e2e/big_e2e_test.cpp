// The real viewer with long and big molecules: nothing is cut off at the back,
// however long the molecule or far the eye, and 20,000 atoms show whole.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

#define START_OR_FAIL(session, path) \
    REQUIRE_XVFB(session);           \
    ASSERT_TRUE((session).start(path)) << (session).output()

const std::string banner = "Starting Zarvex 0.2.3 beta\n";

// Atoms of one element on a line along x, 1.5 Å apart.
std::vector<std::string> chain(int atoms, int element) {
    std::vector<std::string> rows;
    for (int i = 0; i < atoms; ++i) rows.push_back(std::to_string(element) + " " + std::to_string(1.5 * i) + " 0 0");
    return rows;
}

// Pixels of the scene, below the menu bar, that are like this.
int pixelsLike(const Picture& p, bool (*like)(uint32_t)) {
    int n = 0;
    for (int y = menuPlace::barHeight; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += like(p.at(x, y));
    return n;
}

bool lit(uint32_t v) { return (v & 0xFFFFFF) != 0; }
int sceneLitPixels(const Picture& p) { return pixelsLike(p, lit); }

bool reddish(uint32_t v) { return red(v) > 90 && red(v) > 2 * green(v) && red(v) > 2 * blue(v); }
bool bluish(uint32_t v) { return blue(v) > 90 && blue(v) > 2 * red(v) && blue(v) > 2 * green(v); }

}  // namespace

// A chain of 39 Å puts the eye 78 Å from its middle, beyond a far plane of
// 50: it must show all the same, turned along the view and zoomed away.
TEST(LongMolecule, A40AngstromChainShowsTurnedAndZoomedOut) {
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/chain.log", gaussianText(chain(27, 26))));
    Picture p = s.settledPicture();
    EXPECT_GT(sceneLitPixels(p), 2000);
    ASSERT_TRUE(s.pressKeys(std::vector<std::string>(45, "Left")));  // 90 degrees: along the view
    p = s.changedPicture(p);
    EXPECT_GT(sceneLitPixels(p), 100);
    ASSERT_TRUE(s.pressKeys(std::vector<std::string>(45, "Right")));
    ASSERT_TRUE(s.pressKeys(std::vector<std::string>(5, "w")));
    p = s.changedPicture(p);
    EXPECT_GT(sceneLitPixels(p), 200);
    EXPECT_EQ(banner, s.output());
}

// Twenty presses of `w` move the eye 38 times as far: the molecule shrinks
// but stays in the picture.
TEST(LongMolecule, TwentyPressesOfWKeepTheMoleculeInThePicture) {
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/iron.log",
                               gaussianText({"26 0 0 0", "26 1.5 0 0", "26 0 1.5 0", "26 0 0 1.5", "26 1.5 1.5 1.5"})));
    Picture p = s.settledPicture();
    const int near = sceneLitPixels(p);
    ASSERT_TRUE(s.pressKeys(std::vector<std::string>(20, "w")));
    p = s.changedPicture(p);
    EXPECT_GT(sceneLitPixels(p), 10);
    EXPECT_LT(sceneLitPixels(p), near);
}

// A block of 20,000 atoms, a cube of layers: nitrogen first, oxygen last,
// carbon between. The last layer faces the eye; turned half round, the first.
TEST(BigMolecule, TwentyThousandAtomsShowWholeWithoutAWarning) {
    std::vector<std::string> rows;
    const int side = 25, layers = 32;  // 25 x 25 x 32 = 20,000
    for (int n = 0; n < side * side * layers; ++n) {
        const int layer = n / (side * side);
        const int element = layer == 0 ? 7 : layer == layers - 1 ? 8 : 6;
        rows.push_back(std::to_string(element) + " " + std::to_string(1.5 * (n % side)) + " " +
                       std::to_string(1.5 * (n / side % side)) + " " + std::to_string(1.5 * layer));
    }
    Session s;
    START_OR_FAIL(s, writeFile(s.directory + "/big.log", gaussianText(rows)));
    Picture p = s.settledPicture();
    EXPECT_GT(pixelsLike(p, reddish), 2000) << "the last atoms, nearest the eye";
    EXPECT_EQ(0, pixelsLike(p, bluish));
    // A right-button drag of 180 pixels turns half round about the y axis.
    ASSERT_TRUE(s.xdotool({"mousemove", "300", "400", "mousedown", "3", "mousemove", "310", "400", "mousemove", "490",
                           "400", "mouseup", "3"}));
    p = s.changedPicture(p, 10);
    p = s.settledPicture();
    EXPECT_GT(pixelsLike(p, bluish), 2000) << "the first atoms, now nearest";
    EXPECT_EQ(banner, s.output()) << "no warning";
}
