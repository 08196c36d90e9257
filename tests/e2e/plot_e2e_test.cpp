// The real viewer's energy plot: the band over the molecule, the molecule unchanged outside it, a click on it.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/harness.h"

namespace {

int differingIn(const Picture& a, const Picture& b, int fromY, int toY) {
    int n = 0;
    for (int y = fromY; y < toY && y < a.height && y < b.height; ++y)
        for (int x = 0; x < a.width && x < b.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

std::string scfDone(const char* energy) {
    return std::string(" SCF Done:  E(RB3LYP) =  ") + energy + "     A.U. after    8 cycles\n";
}

TEST(EnergyPlot, ThePlotCoversOnlyItsBandAndAClickOnItShowsAGeometry) {
    Session s;
    REQUIRE_XVFB(s);
    // Two geometries far apart in shape, each with its energy after its block.
    const std::string path = writeFile(
        s.directory + "/run.log",
        gaussianText({"6 -3 0 0", "6 -1.5 0 0", "6 0 0 0", "6 1.5 0 0", "6 3 0 0"}) + scfDone("-190.100000") +
            gaussianText({"8 0 0 0", "1 0.96 0 0", "1 -0.3 0.9 0"}) + scfDone("-76.400000"));
    ASSERT_TRUE(s.start(path)) << s.output();
    const Picture start = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"End"}));  // the caption, as the plot's key also brings it
    const Picture without = s.changedPicture(start);
    const int bandHeight = without.height / 5 > 48 ? without.height / 5 : 48;
    const int bandY = without.height - bandHeight;

    ASSERT_TRUE(s.pressKeys({"e"}));
    const Picture with = s.changedPicture(without);
    EXPECT_EQ(0, differingIn(without, with, 0, bandY)) << "the molecule's pixels above the band are the same";
    EXPECT_GT(differingIn(without, with, bandY, with.height), 100) << "the plot is drawn in the band";
    writePng(with, s.directory + "/with-plot.png");

    ASSERT_TRUE(s.pressKeys({"e"}));
    const Picture hidden = s.changedPicture(with);
    EXPECT_EQ(0, differingIn(without, hidden, 0, hidden.height)) << "hidden again, the picture is as before";

    // A click at the x axis's left end shows the first geometry: another molecule above the band.
    ASSERT_TRUE(s.pressKeys({"e"}));
    const Picture shownAgain = s.changedPicture(hidden);
    ASSERT_TRUE(s.clickAt(64, bandY + bandHeight / 2));
    const Picture first = s.changedPicture(shownAgain);
    EXPECT_GT(differingIn(shownAgain, first, menuPlace::barHeight + 24, bandY), 1000);
    EXPECT_EQ(-1, s.waitForExit(0));
}

}  // namespace
