// The camera's projection against points worked out by hand, and the ray
// under a pixel against the projection.
#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/scene.h"
#include "view/orientation.h"

namespace {

// Eye 4 Å from the centroid (extent 2); 300 / tan(30 degrees) pixels per Å at 1 Å.
const double focal = 300.0 / std::tan(3.141592653589793 / 6.0);  // 519.6152... pixels

TEST(ProjectToWindow, PointsOfAKnownViewLandWhereThePerspectiveSays) {
    struct Case {
        const char* name;
        int width, height;
        bool turned;  // 90 degrees about y: +x comes towards the eye
        double x, y, z;
        double windowX, windowY, depth;
    };
    const Case cases[] = {
        {"centroid", 600, 600, false, 0, 0, 0, 300, 300, 4},
        {"right", 600, 600, false, 1, 0, 0, 300 + focal / 4, 300, 4},
        {"up is towards the top", 600, 600, false, 0, 1, 0, 300, 300 - focal / 4, 4},
        {"nearer is bigger", 600, 600, false, 1, 0, 2, 300 + focal / 2, 300, 2},
        {"wide window: one scale both ways", 800, 400, false, 1, -1, 0, 400 + focal / 6, 200 + focal / 6, 4},
        {"turned: +x now in front", 600, 600, true, 1, 0, 0, 300, 300, 3},
        {"turned: +z now to the left", 600, 600, true, 0, 0, 1, 300 - focal / 4, 300, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeScene({}, 2.0, c.width, c.height);
        if (c.turned) rotateOrientation(0, 1, 0, 90.0, orientationMatrix);
        WindowPoint p;
        ASSERT_TRUE(projectToWindow(c.x, c.y, c.z, &p));
        EXPECT_NEAR(c.windowX, p.x, 1e-4);
        EXPECT_NEAR(c.windowY, p.y, 1e-4);
        EXPECT_NEAR(c.depth, p.depth, 1e-6);
    }
}

TEST(ProjectToWindow, NothingNearerThanTheNearPlaneOrWithoutAWindow) {
    placeScene({}, 2.0);
    WindowPoint p;
    EXPECT_TRUE(projectToWindow(0, 0, 3.0, &p));    // 1 Å from the eye: drawn
    EXPECT_FALSE(projectToWindow(0, 0, 3.5, &p));   // 0.5 Å
    EXPECT_FALSE(projectToWindow(0, 0, 5.0, &p));   // behind the eye
    placeScene({}, 2.0, 600, 0);
    EXPECT_FALSE(projectToWindow(0, 0, 0, &p));
}

// The ray through a pixel's centre passes through every point that projects there.
TEST(PointerRay, MeetsWhatProjectsOnItsPixel) {
    placeScene({}, 3.0, 640, 480);
    rotateOrientation(1, 0, 0, 30.0, orientationMatrix);
    rotateOrientation(0, 0, 1, -50.0, orientationMatrix);
    const double points[][3] = {{0, 0, 0}, {1.3, -0.7, 2.1}, {-2.5, 1.9, -1.2}};
    for (const auto& q : points) {
        WindowPoint p;
        ASSERT_TRUE(projectToWindow(q[0], q[1], q[2], &p));
        EyePoint d;
        ASSERT_TRUE(pointerRay(int(std::floor(p.x)), int(std::floor(p.y)), &d));
        EXPECT_EQ(-1.0, d.z);
        const EyePoint e = toEyeFrame(q[0], q[1], q[2]);
        // within half a pixel at that depth
        const double slack = 0.5 / pixelsPerAngstrom(p.depth) * std::sqrt(2.0);
        EXPECT_NEAR(e.x, d.x * p.depth, slack);
        EXPECT_NEAR(e.y, d.y * p.depth, slack);
    }
    EyePoint d;
    placeScene({}, 3.0, 0, 480);
    EXPECT_FALSE(pointerRay(10, 10, &d));
}

}  // namespace
