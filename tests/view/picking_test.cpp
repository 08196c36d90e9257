// Picking against a table of clicks and views: the sphere under the pointer,
// the nearer of two, just outside a sphere, the near plane.
#include "view/picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/scene.h"
#include "view/orientation.h"

namespace {

// Extent 2: the eye 4 Å from the centroid, 519.6 pixels per Å at 1 Å. An
// oxygen (radius 0.325 Å) at the centre shows as a disc of 42.36 pixels,
// r / sqrt(d^2 - r^2) times that scale; a hydrogen (0.23 Å) at x = 1 as one
// stretched away from the centre to run from x = 399.5 to 460.3; in front of
// the oxygen at 3 Å, the hydrogen shows as 39.95 pixels.
TEST(AtomUnderPointer, TableOfClicksAndViews) {
    struct Case {
        const char* name;
        double turnAboutY;  // degrees
        double extent;      // Å
        int x, y;           // pixels from the top-left
        int atom;           // table index, -1 none
    };
    const Case cases[] = {
        {"oxygen's centre", 0, 2, 300, 300, 0},
        {"oxygen, just inside its right edge", 0, 2, 341, 300, 0},
        {"just outside the oxygen, right", 0, 2, 343, 300, -1},
        {"just outside the oxygen, above", 0, 2, 300, 256, -1},
        {"oxygen, just inside the top", 0, 2, 300, 258, 0},
        {"hydrogen's centre", 0, 2, 429, 300, 1},
        {"hydrogen's left edge", 0, 2, 401, 300, 1},
        {"just left of the hydrogen", 0, 2, 398, 300, -1},
        {"hydrogen's right edge", 0, 2, 459, 300, 1},
        {"just right of the hydrogen", 0, 2, 461, 300, -1},
        {"empty corner", 0, 2, 5, 5, -1},
        // turned by +90 about y the hydrogen comes in front of the oxygen: the nearer wins
        {"hydrogen in front, drawn later", 90, 2, 300, 300, 1},
        {"hydrogen behind", -90, 2, 300, 300, 0},
        // at the oxygen's rim the hydrogen in front is smaller: only the oxygen is there
        {"rim of the oxygen beside the hydrogen in front", 90, 2, 341, 300, 0},
        {"edge of the hydrogen in front", 90, 2, 339, 300, 1},
        // zoomed in until the eye is 0.8 Å from the oxygen's centre: the near plane cuts
        // it, and its inside beyond the plane is what shows
        {"sphere cut by the near plane", 0, 0.4, 300, 300, 0},
        // eye 0.4 Å away: all of the oxygen nearer than the near plane; the hydrogen is
        // far off to the right, out of the window
        {"sphere wholly nearer than the near plane", 0, 0.2, 300, 300, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeScene({{8, 0, 0, 0}, {1, 1, 0, 0}}, c.extent);
        if (c.turnAboutY != 0) rotateOrientation(0, 1, 0, c.turnAboutY, orientationMatrix);
        EXPECT_EQ(c.atom, atomUnderPointer(c.x, c.y));
    }
}

TEST(AtomUnderPointer, OverlapOnTheLineOfSightGoesToTheNearerWhateverTheOrder) {
    // two carbons 0.2 Å apart along the line of sight; the one at larger z is nearer
    placeScene({{6, 0, 0, 0}, {6, 0, 0, 0.2}}, 2.0);
    EXPECT_EQ(1, atomUnderPointer(300, 300));
    placeScene({{6, 0, 0, 0.2}, {6, 0, 0, 0}}, 2.0);
    EXPECT_EQ(0, atomUnderPointer(300, 300));
    // the same point twice: the one drawn first, as the depth test keeps it
    placeScene({{6, 0, 0, 0}, {8, 0, 0, 0}}, 2.0);
    EXPECT_EQ(0, atomUnderPointer(300, 300));
}

TEST(AtomUnderPointer, AtomsThatAreNotDrawnCannotBeHit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    placeScene({{6, nan, 0, 0}, {6, 0, inf, 0}, {8, 0, 0, 0}}, 2.0);
    EXPECT_EQ(2, atomUnderPointer(300, 300));
    placeScene({{8, 0, 0, 0}}, 2.0, 0, 0);
    EXPECT_EQ(-1, atomUnderPointer(0, 0));
    placeScene({}, 2.0);
    EXPECT_EQ(-1, atomUnderPointer(300, 300));
}

}  // namespace
