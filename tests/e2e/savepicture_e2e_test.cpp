// The p key: the molecule alone at twice the window's size, drawn off-screen
// by zarvex-png while the window goes on; labels and marks at twice their
// size; a folder that cannot be written said in the window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

// Linear H-O-H along x, the oxygen on the window's centre, the hydrogen right
// of it 130 pixels away.
const std::vector<std::string> linearWater = {"8 0 0 0", "1 1.0 0 0", "1 -1.0 0 0"};
constexpr int hydrogenX = 430;
constexpr int centre = 300;
constexpr int menuBandRows = 40;     // window rows of the menu bar and the caption above the molecule
constexpr int chromeRows = 2 * 70;   // picture rows where the window has its menu bar, caption and measurement line

bool isWhite(uint32_t p) { return red(p) == 255 && green(p) == 255 && blue(p) == 255; }

int whitePixels(const Picture& p, int firstRow) {
    int n = 0;
    for (int y = firstRow; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += isWhite(p.at(x, y));
    return n;
}

bool sameRows(const Picture& a, const Picture& b, int rows) {
    if (a.width != b.width || a.height < rows || b.height < rows) return false;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

bool waitFor(const std::function<bool()>& done, double seconds = 20.0) {
    const auto begin = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - begin < std::chrono::duration<double>(seconds)) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

bool printed(Session& s, const std::string& line) {
    return waitFor([&] { return s.output().find(line + "\n") != std::string::npos; });
}

TEST(SavedPicture, TheMoleculeAloneAtTwiceTheWindowsSizeAsTheOffscreenRendererDrawsIt) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string input = writeFile(s.directory + "/water.log", gaussianText(linearWater));
    ASSERT_TRUE(s.start(input, s.directory)) << s.output();
    const Picture shown = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"p"}));
    ASSERT_TRUE(printed(s, "water-geometry-1.png")) << s.output();
    Picture saved;
    ASSERT_TRUE(readPng(s.directory + "/water-geometry-1.png", &saved));
    EXPECT_EQ(2 * shown.width, saved.width);
    EXPECT_EQ(2 * shown.height, saved.height);

    const std::string alone = s.directory + "/alone.png";
    const Session::Run run = s.run({ZARVEX_BINARY, "--png", alone, "--size",
                                    std::to_string(saved.width) + "x" + std::to_string(saved.height), input});
    ASSERT_EQ(0, run.status) << run.err;
    Picture offscreen;
    ASSERT_TRUE(readPng(alone, &offscreen));
    EXPECT_TRUE(sameRows(offscreen, saved, 40)) << "no menu bar";
    EXPECT_EQ(0.0, differingShare(offscreen, saved, 0)) << "the molecule alone, as the renderer draws it";
}

TEST(SavedPicture, LabelsAndMarksAtTwiceTheirSizeAndNoCaption) {
    Session s;
    REQUIRE_XVFB(s);
    const std::string input = writeFile(s.directory + "/water.log", gaussianText(linearWater));
    ASSERT_TRUE(s.start(input, s.directory)) << s.output();
    const Picture plain = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"p"}));
    ASSERT_TRUE(printed(s, "water-geometry-1.png")) << s.output();
    Picture bare;
    ASSERT_TRUE(readPng(s.directory + "/water-geometry-1.png", &bare));

    ASSERT_TRUE(s.pressKeys({"l", "l"}));
    const Picture labelled = s.changedPicture(plain);
    ASSERT_TRUE(s.clickAt(hydrogenX, centre));
    const Picture shown = s.changedPicture(labelled);
    const Picture settled = s.settledPicture();
    ASSERT_TRUE(s.pressKeys({"p"}));
    ASSERT_TRUE(printed(s, "water-geometry-1-2.png")) << s.output();
    Picture saved;
    ASSERT_TRUE(readPng(s.directory + "/water-geometry-1-2.png", &saved));
    ASSERT_EQ(2 * shown.width, saved.width);

    EXPECT_TRUE(sameRows(bare, saved, chromeRows)) << "no menu bar, caption or measurement line";
    // the labels' text and the ring, white, cover four times the window's pixels
    const int inWindow = whitePixels(settled, menuBandRows + 30);
    const int inPicture = whitePixels(saved, 2 * (menuBandRows + 30));
    ASSERT_GT(inWindow, 50);
    EXPECT_GT(inPicture, 3 * inWindow) << inWindow << " " << inPicture;
    EXPECT_LT(inPicture, 5 * inWindow) << inWindow << " " << inPicture;
}

TEST(SavedPicture, AFolderThatCannotBeWrittenIsSaidOnStandardErrorAndInTheWindow) {
    Session s;
    REQUIRE_XVFB(s);
    // gone once the viewer runs in it: nothing can be created there, whoever runs the test
    const std::string gone = s.directory + "/gone";
    ASSERT_EQ(0, mkdir(gone.c_str(), 0700));
    ASSERT_TRUE(s.start(writeFile(s.directory + "/water.log", gaussianText(linearWater)), gone)) << s.output();
    ASSERT_EQ(0, rmdir(gone.c_str()));
    const Picture before = s.settledPicture();

    ASSERT_TRUE(s.pressKeys({"p"}));
    EXPECT_TRUE(waitFor([&] {
        return s.output().find("zarvex: can't save the picture water-geometry-1.png: No such file or directory\n") !=
               std::string::npos;
    })) << s.output();
    // in the window too, where the saved notice goes, until its timer ends it
    const Picture noticed = s.changedPicture(before);
    EXPECT_GT(whitePixels(noticed, 40) - whitePixels(before, 40), 0);
    EXPECT_GT(differingShare(before, noticed, 0), 0.0);
    EXPECT_EQ(0.0, differingShare(before, s.changedPicture(noticed, 8.0), 0));
    EXPECT_EQ(-1, s.waitForExit(0)) << "and the viewer goes on";
}

}  // namespace
