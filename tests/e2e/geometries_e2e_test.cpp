// The real viewer stepping through the geometries of a log: the picture and the caption.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

// Pixels of the caption's corner that are white text, not the black ground.
int whiteInCaptionCorner(const Picture& p) {
    int white = 0;
    for (int y = 24; y < 40 && y < p.height; ++y)
        for (int x = 4; x < 140 && x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            white += red(c) > 200 && green(c) > 200 && blue(c) > 200;
        }
    return white;
}

int differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
    return n;
}

TEST(Geometries, StepKeysShowAnotherGeometryAndTheCaptionInTheRealWindow) {
    Session s;
    REQUIRE_XVFB(s);
    // Two geometries far apart in shape: a short and a long molecule.
    const std::string path =
        writeFile(s.directory + "/run.log", gaussianText({"8 0 0 0", "1 0.96 0 0", "1 -0.3 0.9 0"}) +
                                                gaussianText({"6 -3 0 0", "6 -1.5 0 0", "6 0 0 0", "6 1.5 0 0", "6 3 0 0"}));
    ASSERT_TRUE(s.start(path)) << s.output();
    const Picture last = s.settledPicture();
    EXPECT_EQ(0, whiteInCaptionCorner(last)) << "no caption before the first step key";

    ASSERT_TRUE(s.pressKeys({"Prior"}));
    const Picture first = s.changedPicture(last);
    EXPECT_GT(differing(last, first), 1000) << "the first geometry is another picture";
    EXPECT_GT(whiteInCaptionCorner(first), 20) << "the caption is drawn";

    ASSERT_TRUE(s.pressKeys({"End"}));
    const Picture again = s.changedPicture(first);
    EXPECT_GT(whiteInCaptionCorner(again), 20);
    EXPECT_EQ(-1, s.waitForExit(0));
}

}  // namespace
