// XYZ frames: a row is told by masks where its numbers are plain, else field
// by field; both must take the same rows, in and out of a long window.
#include "input/kinds/xyz.h"

#include <gtest/gtest.h>

#include <string>

#include "input/filetype.h"
#include "input/readers.h"
#include "support/support.h"

// One frame of one row: it is read as a geometry exactly where the row test takes the row.
TEST(XyzFrames, ARowIsReadWhereTheRowTestTakesIt) {
    const std::string rows[] = {
        "C 0.0 0.0 0.0",
        "N   5.435   3.248   -0.916",
        "Cl\t-1.5\t+2.25\t.5",
        "C 1e-3 2.0 3.0",
        "C 1.0E+2 2 3",
        "C 1.2.3 2.0 3.0",
        "C - 2.0 3.0",
        "C 1.0 2.0",
        "C 1.0 2.0 3.0 extra columns 7",
        "Xx 1.0 2.0 3.0",
        "c 1.0 2.0 3.0",
        "6 1.0 2.0 3.0",
        "C1 1.0 2.0 3.0",
        "C 1.0- 2.0 3.0",
        "C 1.0 2.0 3.0x",
        "   He        -0.000000000000     0.000000000000     1.234567890123   0.25",
        "C " + std::string(70, '1') + " 2.0 3.0",
        "C 1.0 2.0 3.0" + std::string(80, ' '),
        std::string(70, ' ') + "O 1.0 2.0 3.0",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        for (const std::string& padding : {std::string(), std::string(1 << 12, '\n')}) {
            // The frame, then blank lines, so that the row stands in the window with many bytes after it.
            const std::string path = writeFixture("1\ncomment\n" + row + "\n" + padding, "frame.xyz");
            Reading reading;
            ASSERT_TRUE(readLastBlock(path.c_str(), fileTypeXyz, &reading));
            EXPECT_EQ(!endsXyzFrame(row.c_str(), static_cast<int>(row.size())), reading.found);
        }
    }
}
