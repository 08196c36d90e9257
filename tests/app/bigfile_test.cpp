// Start-up with blocks of many atoms: up to a million show whole and without
// a warning; a longer block keeps its first million and says so.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/support.h"

namespace {

// A Gaussian output with one block of `atoms` rows, carbons on a 1.5 Å lattice.
std::string gaussianLattice(int atoms) {
    const char* rule = " ---------------------------------------------------------------------\n";
    std::string text = " Entering Gaussian System\n                         Standard orientation:\n";
    text += rule;
    text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
    text += " Number     Number      Type              X           Y           Z\n";
    text += rule;
    text.reserve(text.size() + static_cast<size_t>(atoms) * 72);
    char line[128];
    for (int n = 0; n < atoms; ++n) {
        std::snprintf(line, sizeof line, " %6d %10d %11d %15.6f %11.6f %11.6f\n", n % 1000000 + 1, 6, 0,
                      1.5 * (n % 100), 1.5 * (n / 100 % 100), 1.5 * (n / 10000));
        text += line;
    }
    text += rule;
    return text;
}

}  // namespace

TEST(StartUp, AMillionAtomsShowWholeAndMoreAreCutWithTheWarning) {
    struct Case {
        int atoms;
        bool warned;
    };
    const Case cases[] = {{20000, false}, {1000000, false}, {1000050, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atoms);
        const ProgramRun run = runProgram({ZARVEX_BINARY, writeFixture(gaussianLattice(c.atoms), "big.log")}, 120);
        EXPECT_EQ("Starting Zarvex 0.2.3 beta\n", run.out);
        const std::string warning = "Only the first 1000000 atoms are shown.\n";
        EXPECT_EQ(c.warned, run.err.find(warning) != std::string::npos) << run.err;
        // No display here: the run ends where the window would open, after the bonds.
        EXPECT_NE(std::string::npos, run.err.find("display")) << run.err;
        EXPECT_EQ(1, run.status);
    }
}
