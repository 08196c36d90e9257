// Labels and picking in the real window under Xvfb: l shows the labels, two
// clicks the distance.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/harness.h"

namespace {

// Linear H-O-H along x: the oxygen on the window's centre, the hydrogens
// 130 pixels to either side (extent 2 Å, eye 4 Å away).
const std::vector<std::string> linearWater = {"8 0 0 0", "1 1.0 0 0", "1 -1.0 0 0"};
constexpr int centre = 300;
constexpr int hydrogenX = 430;

bool isWhite(uint32_t p) { return red(p) == 255 && green(p) == 255 && blue(p) == 255; }

// White pixels in a box that were not white before.
int newWhite(const Picture& before, const Picture& after, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += isWhite(after.at(x, y)) && !isWhite(before.at(x, y));
    return n;
}

// The rightmost white pixel of the measurement line's band, -1 for none.
int captionEnd(const Picture& p) {
    int end = -1;
    for (int y = 40; y <= 58; ++y)
        for (int x = 0; x < 400; ++x)
            if (isWhite(p.at(x, y)) && x > end) end = x;
    return end;
}

TEST(Labels, LShowsSymbolsNumberedNamesAndTheSelectedBesideTheSpheresThenNone) {
    Session s;
    REQUIRE_XVFB(s);
    ASSERT_TRUE(s.start(writeFile(s.directory + "/water.log", gaussianText(linearWater)))) << s.output();
    const Picture plain = s.settledPicture();

    ASSERT_TRUE(s.pressKeys({"l"}));
    const Picture symbols = s.changedPicture(plain);
    // white text starting just right of each sphere's outline (the spheres
    // 30 and 43 pixels in radius), its baseline just below the centre
    struct Place {
        int x, sphere;  // pixels
    };
    for (const Place& p : {Place{centre - 130, 30}, Place{centre, 43}, Place{hydrogenX, 30}}) {
        SCOPED_TRACE(p.x);
        const int start = p.x + p.sphere + 2;
        EXPECT_GT(newWhite(plain, symbols, start, centre - 9, start + 10, centre + 4), 8);
        EXPECT_EQ(0, newWhite(plain, symbols, p.x - 8, centre - 8, p.x + 8, centre + 5)) << "not on the centre";
    }
    EXPECT_LT(differingShare(plain, symbols), 0.01) << "only the labels are new";

    ASSERT_TRUE(s.pressKeys({"l"}));
    const Picture numbered = s.changedPicture(symbols);
    // "H2" and "H3" reach further right than "H"
    EXPECT_GT(newWhite(symbols, numbered, hydrogenX + 32 + 10, centre - 9, hydrogenX + 32 + 20, centre + 4), 4);

    // the selected atoms only: none yet, then the oxygen picked
    ASSERT_TRUE(s.pressKeys({"l"}));
    const Picture selectedOnly = s.changedPicture(numbered);
    EXPECT_EQ(0.0, differingShare(plain, selectedOnly, 0));
    ASSERT_TRUE(s.moveTo(centre, centre) && s.xdotool({"click", "1"}));
    const Picture picked = s.changedPicture(selectedOnly);
    // right of the selection ring, 46 pixels out
    EXPECT_GT(newWhite(selectedOnly, picked, centre + 49, centre - 9, centre + 62, centre + 4), 6) << "O1";
    EXPECT_EQ(0, newWhite(selectedOnly, picked, hydrogenX + 32, centre - 9, hydrogenX + 52, centre + 4)) << "no H3";
    ASSERT_TRUE(s.moveTo(20, 500) && s.xdotool({"click", "1"}));
    EXPECT_EQ(0.0, differingShare(plain, s.changedPicture(picked), 0)) << "the selection cleared";

    ASSERT_TRUE(s.pressKeys({"l"}));
    EXPECT_EQ(0.0, differingShare(plain, s.settledPicture(), 0));
}

TEST(Picking, TwoClicksShowTheDistanceAndEmptySpaceClearsIt) {
    Session s;
    REQUIRE_XVFB(s);
    ASSERT_TRUE(s.start(writeFile(s.directory + "/water.log", gaussianText(linearWater)))) << s.output();
    const Picture plain = s.settledPicture();
    EXPECT_EQ(-1, captionEnd(plain));

    ASSERT_TRUE(s.clickAt(centre, centre));
    const Picture one = s.changedPicture(plain);
    // the oxygen's ring, white, just outside its 42-pixel outline
    EXPECT_GT(newWhite(plain, one, centre - 50, centre - 50, centre + 50, centre + 50), 100);
    const int nameEnd = captionEnd(one);  // "O1"
    EXPECT_GT(nameEnd, 8);

    ASSERT_TRUE(s.clickAt(hydrogenX, centre));
    const Picture two = s.changedPicture(one);
    // "O1-H2 1.0000 A": some 80 pixels of text where "O1" took 15
    EXPECT_GT(captionEnd(two), nameEnd + 50);
    EXPECT_LT(captionEnd(two), nameEnd + 110);
    // the dashed line between the two rings, over the bond
    EXPECT_GT(newWhite(one, two, centre + 50, centre - 1, hydrogenX - 35, centre + 1), 10);

    ASSERT_TRUE(s.clickAt(100, 500));
    EXPECT_EQ(0.0, differingShare(plain, s.changedPicture(two), 0));
}

// The leftmost and rightmost lit pixels of the window's middle row.
std::pair<int, int> litRow(const Picture& p) {
    int left = -1, right = -1;
    for (int x = 0; x < p.width; ++x)
        if (p.at(x, centre) != 0) {
            if (left < 0) left = x;
            right = x;
        }
    return {left, right};
}

// A double click on the right hydrogen brings it to the middle, the centre
// of turning and zooming: a zoom keeps it there; the selection stays empty;
// r gives back the start.
TEST(Picking, ADoubleClickCentresAnAtomThatTheZoomKeepsInPlace) {
    Session s;
    REQUIRE_XVFB(s);
    ASSERT_TRUE(s.start(writeFile(s.directory + "/water.log", gaussianText(linearWater)))) << s.output();
    const Picture plain = s.settledPicture();
    const std::pair<int, int> start = litRow(plain);  // the hydrogens' outer edges, 30 pixels out
    ASSERT_TRUE(s.moveTo(hydrogenX, centre) && s.xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    const Picture centred = s.changedPicture(plain);
    const std::pair<int, int> moved = litRow(centred);
    // all three at one depth move alike; the far hydrogen, seen more
    // obliquely now, spreads a few pixels wider
    EXPECT_NEAR(start.first - 130, moved.first, 6);
    EXPECT_NEAR(start.second - 130, moved.second, 2);
    EXPECT_EQ(-1, captionEnd(centred)) << "no atom selected, as before the clicks";

    ASSERT_TRUE(s.pressKeys({"q"}));
    const Picture nearer = s.changedPicture(centred);
    // the hydrogen, 30 pixels in radius, now 1.2 times as large around the same middle
    EXPECT_NEAR(centre + 36, litRow(nearer).second, 2);
    EXPECT_NE(0u, nearer.at(centre, centre));

    ASSERT_TRUE(s.pressKeys({"r"}));
    EXPECT_EQ(0.0, differingShare(plain, s.changedPicture(nearer), 0));
}

// The white pixels of the measurement line's band.
std::vector<uint32_t> captionBand(const Picture& p) {
    std::vector<uint32_t> band;
    for (int y = 40; y <= 58; ++y)
        for (int x = 0; x < 400; ++x) band.push_back(isWhite(p.at(x, y)));
    return band;
}

// An optimisation of two steps: the O-H bonds 1.5 Å long in the last, the one
// shown at start, and 1.0 Å in the first.
TEST(Picking, TheSelectionStaysThroughTheGeometriesAndShowsTheirValues) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string text = gaussianText(linearWater) + gaussianText({"8 0 0 0", "1 1.5 0 0", "1 -1.5 0 0"});
    ASSERT_TRUE(s.start(writeFile(s.directory + "/opt.log", text))) << s.output();
    const Picture plain = s.settledPicture();
    // extent 3 Å: the hydrogen 1.5 Å out lands 130 pixels from the centre, as in the 1 Å view
    ASSERT_TRUE(s.clickAt(centre, centre));
    const Picture one = s.changedPicture(plain);
    ASSERT_TRUE(s.clickAt(hydrogenX, centre));
    const Picture last = s.changedPicture(one);
    const int end = captionEnd(last);  // "O1-H2 1.5000 A"
    ASSERT_GT(end, 60);

    ASSERT_TRUE(s.pressKeys({"Home"}));
    const Picture first = s.changedPicture(last);
    // "O1-H2 1.0000 A": as long, other digits
    EXPECT_NEAR(end, captionEnd(first), 3);
    EXPECT_NE(captionBand(last), captionBand(first));
    // the hydrogen's ring has come in with it, to 1.0 Å of 1.5 Å from the centre
    const int nearX = centre + 130 * 2 / 3;
    EXPECT_GT(newWhite(last, first, nearX - 35, centre - 35, nearX + 35, centre + 35), 50);

    ASSERT_TRUE(s.pressKeys({"End"}));
    EXPECT_EQ(captionBand(last), captionBand(s.changedPicture(first)));
}

}  // namespace
