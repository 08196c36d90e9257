// Ctrl+C and s in the real window: another X client reads the CLIPBOARD, a
// large geometry by INCR, and again once the window has closed; s writes the
// same text to a file named as the picture is.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

const char* const xclip = "/usr/bin/xclip";  // installed by the test command
constexpr long incrAbove = 256 * 1024;       // bytes the server hands over in one property

// The CLIPBOARD as xclip reads it, once an owner answers (or the time is up).
std::string clipboardText(Session& s, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    Session::Run run{-1, "", ""};
    while (std::chrono::steady_clock::now() < end) {
        run = s.run({xclip, "-o", "-selection", "clipboard"});
        if (run.status == 0 && !run.out.empty()) return run.out;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return run.out;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// A Gaussian output of `count` carbon atoms on a grid, 1.5 Å apart.
std::string gridText(int count) {
    std::vector<std::string> rows;
    char row[96];
    for (int i = 0; i < count; ++i) {
        std::snprintf(row, sizeof row, "6 %.6f %.6f %.6f", 1.5 * (i % 30), 1.5 * (i / 30 % 30), 1.5 * (i / 900));
        rows.push_back(row);
    }
    return gaussianText(rows);
}

struct Case {
    const char* name;
    std::string file;
    std::string text;
};

}  // namespace

TEST(Clipboard, CtrlCPutsTheShownGeometryOnTheClipboardAndItOutlivesTheWindow) {
    ASSERT_EQ(0, access(xclip, X_OK)) << "xclip is missing (tools/dev test installs it)";
    const Case cases[] = {
        {"benzene", std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log", ""},
        {"20,000 atoms, by INCR", "grid.log", gridText(20000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        REQUIRE_XVFB(s);
        const std::string path = c.text.empty() ? c.file : writeFile(s.directory + "/" + c.file, c.text);
        const Session::Run expected = s.run({ZARVEX_BINARY, "--xyz", "--geometry", "-1", path});
        ASSERT_EQ(0, expected.status) << expected.err;
        if (!c.text.empty()) {
            EXPECT_GT(long(expected.out.size()), incrAbove) << "large enough to go by INCR";
        }
        ASSERT_TRUE(s.start(path, s.directory)) << s.output();
        s.settledPicture();
        ASSERT_TRUE(s.moveTo(300, 300));
        ASSERT_TRUE(s.pressKeys({"ctrl+c"}));
        EXPECT_EQ(expected.out, clipboardText(s));
        const Session::Run targets = s.run({xclip, "-o", "-selection", "clipboard", "-t", "TARGETS"});
        EXPECT_EQ("TARGETS\nUTF8_STRING\nSTRING\nTEXT\n", targets.out);
        const Session::Run asString = s.run({xclip, "-o", "-selection", "clipboard", "-t", "STRING"});
        EXPECT_EQ(expected.out, asString.out);

        // s: the same text in a file of the picture's name, the name on standard output
        ASSERT_TRUE(s.pressKeys({"s"}));
        // the file's name without its last extension
        const std::string base = c.text.empty() ? "benzene.gaussian" : "grid";
        const std::string saved = s.directory + "/" + base + "-geometry-" + (c.text.empty() ? "3" : "1") + ".xyz";
        for (int i = 0; i < 100 && slurp(saved).size() < expected.out.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(expected.out, slurp(saved));

        ASSERT_TRUE(s.pressKeys({"Escape"}));
        ASSERT_EQ(0, s.waitForExit(5));
        EXPECT_NE(std::string::npos, s.output().find(base + "-geometry-")) << s.output();
        EXPECT_EQ(expected.out, clipboardText(s)) << "after the window has closed";
    }
}

// A second copy takes the CLIPBOARD from the first: the geometry shown then is the one read.
TEST(Clipboard, ASecondCopyReplacesTheFirst) {
    ASSERT_EQ(0, access(xclip, X_OK)) << "xclip is missing (tools/dev test installs it)";
    Session s;
    REQUIRE_XVFB(s);
    const std::string path = std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log";
    const Session::Run first = s.run({ZARVEX_BINARY, "--xyz", "--geometry", "1", path});
    const Session::Run last = s.run({ZARVEX_BINARY, "--xyz", "--geometry", "3", path});
    ASSERT_EQ(0, first.status) << first.err;
    ASSERT_NE(first.out, last.out);
    ASSERT_TRUE(s.start(path, s.directory)) << s.output();
    s.settledPicture();
    ASSERT_TRUE(s.moveTo(300, 300));
    ASSERT_TRUE(s.pressKeys({"ctrl+c"}));
    EXPECT_EQ(last.out, clipboardText(s));
    ASSERT_TRUE(s.pressKeys({"Home", "ctrl+c"}));
    std::string now;
    for (int i = 0; i < 100 && (now = clipboardText(s)) != first.out; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(first.out, now);
}
