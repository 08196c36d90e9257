// The real viewer's normal modes: the panel at the right, the animation, and an idle window that costs no CPU.
// GoogleTest before Xlib, whose None macro would break it.
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

// A Gaussian frequency job on water: the standard orientation, then one
// 3-column block of the ordinary table (frequencies, intensities, and
// x, y, z of each atom per mode, 2 decimals), as Gaussian prints it.
std::string waterFrequencies() {
    std::string text = " Entering Gaussian System\n";
    text += gaussianBlock({"8 0.000000 0.000000 0.119262", "1 0.000000 0.763239 -0.477047",
                           "1 0.000000 -0.763239 -0.477047"});
    text += " Harmonic frequencies (cm**-1), IR intensities (KM/Mole), Raman scattering\n"
            " activities (A**4/AMU), depolarization ratios for plane and unpolarized\n"
            " incident light, reduced masses (AMU), force constants (mDyne/A),\n"
            " and normal coordinates:\n"
            "                      1                      2                      3\n"
            "                     A1                     A1                     B2\n"
            " Frequencies --   1612.3400              3657.1200              3756.8900\n"
            " Red. masses --      1.0823                 1.0455                 1.0816\n"
            " Frc consts  --      1.6577                 8.2388                 8.9946\n"
            " IR Inten    --     45.2100                 2.1400                18.3600\n"
            "  Atom  AN      X      Y      Z        X      Y      Z        X      Y      Z\n"
            "     1   8     0.00   0.00   0.07     0.00   0.00  -0.05     0.00   0.07   0.00\n"
            "     2   1     0.00   0.43  -0.56     0.00   0.58   0.40     0.00  -0.56   0.43\n"
            "     3   1     0.00  -0.43  -0.56     0.00  -0.58   0.40     0.00  -0.56  -0.43\n"
            "\n"
            " - Thermochemistry -\n"
            " Normal termination of Gaussian 09\n";
    return text;
}

// The viewer's CPU time, all its threads, from its process CPU clock.
double cpuSeconds(pid_t pid) {
    clockid_t clock;
    if (clock_getcpuclockid(pid, &clock) != 0) return -1.0;
    timespec t;
    if (clock_gettime(clock, &t) != 0) return -1.0;
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// CPU time the viewer takes over ten idle seconds.
double idleCost(const Session& s) {
    const double before = cpuSeconds(s.viewerProcess());
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double after = cpuSeconds(s.viewerProcess());
    EXPECT_GE(before, 0.0);
    return after - before;
}

int differingIn(const Picture& a, const Picture& b, int fromX, int toX, int fromY, int toY) {
    int n = 0;
    for (int y = fromY; y < toY && y < a.height && y < b.height; ++y)
        for (int x = fromX; x < toX && x < a.width && x < b.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// Hidden or paused, no timer is armed and nothing is redrawn: ten idle
// seconds cost the process less than 10 ms of CPU.
TEST(Vibrations, IdleWithThePanelHiddenOrPausedCostsNoCpu) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string path = writeFile(s.directory + "/water-freq.log", waterFrequencies());
    ASSERT_TRUE(s.start(path)) << s.output();
    s.settledPicture();
    EXPECT_LT(idleCost(s), 0.010) << "the panel hidden";
    ASSERT_TRUE(s.pressKeys({"v"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(s.pressKeys({"space"}));
    s.settledPicture();
    EXPECT_LT(idleCost(s), 0.010) << "the panel shown, the mode paused";
    ASSERT_TRUE(s.pressKeys({"v"}));
    s.settledPicture();
    EXPECT_LT(idleCost(s), 0.010) << "the panel hidden again";
    EXPECT_EQ(-1, s.waitForExit(0));
}

// `v` shows the panel at the right and animates the lowest mode: the
// molecule's pixels change from frame to frame until the space bar pauses it.
TEST(Vibrations, ThePanelShowsAndTheModeMovesUntilPaused) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string path = writeFile(s.directory + "/water-freq.log", waterFrequencies());
    ASSERT_TRUE(s.start(path)) << s.output();
    const Picture start = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"v"}));
    const Picture shown = s.changedPicture(start);
    const int panelX = shown.width - 180;
    EXPECT_GT(differingIn(start, shown, panelX, shown.width, menuPlace::barHeight, shown.height), 200)
        << "the panel at the right";
    // a quarter of a period apart the atoms stand elsewhere
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const Picture a = s.screenArea({0, 0, panelX, shown.height});
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const Picture b = s.screenArea({0, 0, panelX, shown.height});
    EXPECT_GT(differingShare(a, b, 8), 0.0005) << "the mode moves the atoms";
    writePng(b, s.directory + "/moving.png");
    ASSERT_TRUE(s.pressKeys({"space"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Picture held = s.screenArea({0, 0, panelX, shown.height});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Picture still = s.screenArea({0, 0, panelX, shown.height});
    EXPECT_EQ(0.0, differingShare(held, still, 0)) << "paused, nothing moves";
    EXPECT_EQ(-1, s.waitForExit(0));
}

}  // namespace
