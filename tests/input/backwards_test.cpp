// A file read from its end, and forwards, where a read of it fails part way:
// what was read before the failure is shown, and the record says where it failed.
#include "input/backwards.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "input/detect.h"
#include "input/fileread.h"
#include "input/reading.h"
#include "support/support.h"

namespace {

const std::string rule = " ---------------------------------------------------------------------\n";

// A Gaussian step whose one carbon stands at x = step.
std::string step(int step) {
    char row[128];
    std::snprintf(row, sizeof row, "      1          6           0        %d.000000    0.000000    0.000000\n", step);
    return "                         Standard orientation:\n" + rule +
           " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
           " Number     Number      Type              X           Y           Z\n" +
           rule + row + rule + " SCF Done:  E(RB3LYP) =  -37.5    A.U. after   9 cycles\n";
}

}  // namespace

// Reads fail from a byte on, as at a damaged stretch of a disk: the last
// complete block before it is the reading's, searched from the end or read
// forwards, and the record names the error and the byte.
TEST(ReadLastBlockBackwards, AFailedReadShowsTheLastCompleteBlockBeforeIt) {
    std::string text = " Entering Gaussian System, Link 0=g16\n";
    long long blockStart[40];
    for (int i = 0; i < 40; ++i) {
        blockStart[i] = static_cast<long long>(text.size());
        text += step(i + 1);
    }
    const std::string path = writeFixture(text, "job.log");
    ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
    const long long stepBytes = blockStart[1] - blockStart[0];
    struct Case {
        const char* name;
        long long failsAt;  // the first byte that cannot be read
        double shownX;      // the carbon's x of the block shown
    };
    const Case cases[] = {
        {"inside the last block", blockStart[39] + 200, 39.0},
        {"just after the last block's closing rule", blockStart[39] + stepBytes - 56, 40.0},
        {"in the middle of the file", blockStart[20] + 100, 20.0},
        {"inside the second block", blockStart[1] + 10, 1.0},
    };
    const long long leastFile = readLimits.backwardsLeastFile;
    const long long firstSpan = readLimits.backwardsFirstSpan;
    for (const bool fromTheEnd : {true, false}) {
        // The search from the end looks at short stretches first, so that the
        // failure falls before or inside the first one by the case.
        readLimits.backwardsLeastFile = fromTheEnd ? 0 : 1LL << 40;
        readLimits.backwardsFirstSpan = 2 * stepBytes;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fromTheEnd ? ", from the end" : ", forwards"));
            failingReadOffset = c.failsAt;
            Reading reading;
            const bool read = readInput(path.c_str(), fileTypeGaussian, &reading);
            failingReadOffset = -1;
            ASSERT_TRUE(read);
            ASSERT_TRUE(reading.found);
            ASSERT_EQ(1u, reading.atoms.size());
            EXPECT_EQ(c.shownX, reading.atoms[0].x);
            EXPECT_TRUE(reading.complete);
            EXPECT_EQ(EIO, reading.readError);
            EXPECT_EQ(c.failsAt, reading.readErrorAt);
        }
    }

    // A device that stops answering: once a read near the end has failed, no
    // byte can be read again, and what the search from the end holds is shown.
    readLimits.backwardsLeastFile = 0;
    readLimits.backwardsFirstSpan = 4 * stepBytes;
    failingReadOffset = blockStart[39] + 200;
    failedReadsStay = true;
    Reading held;
    const bool read = readInput(path.c_str(), fileTypeGaussian, &held);
    failingReadOffset = -1;
    failedReadsStay = false;
    readLimits.backwardsLeastFile = leastFile;
    readLimits.backwardsFirstSpan = firstSpan;
    ASSERT_TRUE(read);
    ASSERT_EQ(1u, held.atoms.size());
    EXPECT_EQ(39.0, held.atoms[0].x);
    EXPECT_EQ(EIO, held.readError);
    EXPECT_EQ(blockStart[39] + 200, held.readErrorAt);

    // Without a failure the record names none.
    Reading whole;
    ASSERT_TRUE(readInput(path.c_str(), fileTypeGaussian, &whole));
    EXPECT_EQ(40.0, whole.atoms.at(0).x);
    EXPECT_EQ(0, whole.readError);
}
