// A reprint is found by the atoms of its rows, not by their text: rows
// written otherwise with the same values are the same geometry, and what
// one orientation's check converted never stands for another's rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/filetype.h"
#include "input/index.h"
#include "support/support.h"

namespace {

const std::string rule = " ---------------------------------------------------------------------\n";

// A Gaussian orientation table of three atoms, the first at x, its
// coordinates written with `digits` decimals.
std::string orientation(const char* title, double x, int digits) {
    std::string text = std::string("                          ") + title + "\n" + rule;
    text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
    text += " Number     Number      Type              X           Y           Z\n" + rule;
    const double xyz[3][3] = {{x, 0.0, 0.1173}, {0.0, 0.7572, -0.4692}, {0.0, -0.7572, -0.4692}};
    char line[160];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(line, sizeof line, " %6d %10d %11d %14.*f %11.*f %11.*f\n", i + 1, i ? 1 : 8, 0, digits, xyz[i][0],
                      digits, xyz[i][1], digits, xyz[i][2]);
        text += line;
    }
    return text + rule + " Rotational constants (GHZ):      1.0      2.0      3.0\n";
}

struct ReprintCase {
    const char* name;
    std::string log;
    size_t geometries;
};

}  // namespace

TEST(Reprints, TheSameAtomsWrittenOtherwiseAreOneGeometryAndNoOtherIs) {
    const ReprintCase cases[] = {
        {"a reprint with more decimals is the geometry again",
         orientation("Standard orientation:", 0.1, 6) + orientation("Standard orientation:", 0.2, 6) +
             orientation("Standard orientation:", 0.2, 7),
         2},
        // The Standard reprint's rows are converted; the Input tables that
        // follow must not be checked against them.
        {"a reprint in one orientation leaves the next orientation's check alone",
         orientation("Standard orientation:", 0.1, 6) + orientation("Standard orientation:", 0.1, 7) +
             orientation("Input orientation:", 0.5, 6) + orientation("Input orientation:", 0.1, 6),
         2},
        {"a first row written otherwise that moved is a new geometry",
         orientation("Input orientation:", 0.5, 6) + orientation("Input orientation:", 0.5, 7) +
             orientation("Input orientation:", 0.5000001, 7),
         2},
        // Numbers compare as numbers: -0 is 0.
        {"a reprint that differs only in the sign of a zero is the geometry again",
         orientation("Standard orientation:", 0.1, 6) + orientation("Standard orientation:", -0.0, 6) +
             orientation("Standard orientation:", 0.0, 6),
         2},
    };
    for (const ReprintCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFixture(c.log, "reprints.log");
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &index));
        EXPECT_EQ(c.geometries, index.geometries.size());
    }
}
