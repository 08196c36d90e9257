// Start-up with a cloud too dense to search in full: the picture keeps the
// bonds found so far and standard error says so, once, where the window would open.
#include <gtest/gtest.h>

#include <string>

#include "support/support.h"

namespace {

// An XYZ file of `atoms` atoms of one element, each `step` Å along x from the last.
std::string xyzLine(int atoms, const char* element, double step) {
    std::string text = std::to_string(atoms) + "\ncloud\n";
    for (int n = 0; n < atoms; ++n) text += std::string(element) + " " + std::to_string(step * n) + " 0 0\n";
    return text;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace

TEST(StartUp, ABondSearchCutShortIsSaidOnceBeforeTheWindow) {
    const std::string warning = "Bonds were not searched in full.\n";
    struct Case {
        const char* name;
        std::string file;
        bool warned;
    };
    const Case cases[] = {
        // Every pair of the cloud is close, so the work runs out long before the end.
        {"hydrogens at one point", xyzLine(20000, "H", 0.0), true},
        {"a chain of carbons", xyzLine(20000, "C", 1.5), false},
        {"a few hydrogens at one point, tried pairwise", xyzLine(100, "H", 0.0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram({ZARVEX_BINARY, writeFixture(c.file, "cloud.xyz")}, 120);
        EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", run.out);
        EXPECT_EQ(c.warned ? 1u : 0u, occurrences(run.err, warning)) << run.err;
        // No display here: the window's refusal comes after the warning.
        const size_t display = run.err.find("display");
        ASSERT_NE(std::string::npos, display) << run.err;
        if (c.warned) {
            EXPECT_EQ(0u, run.err.find(warning)) << run.err;
        }
        EXPECT_EQ(1, run.status);
    }
}
