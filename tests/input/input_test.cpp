// The input record: one open of the path, every reading through it, the file as it was listed.
#include "input/input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "input/filetype.h"
#include "input/growth.h"
#include "input/index.h"
#include "support/gzip.h"
#include "support/outputs.h"
#include "support/support.h"

namespace {

const std::string header = " Entering Gaussian System\n";

// The first atom's x of geometry `number` as the record reads it again; -1 when it cannot be had.
double firstX(const GeometryIndex& index, const Input& input, long number) {
    Reading reading;
    return loadGeometry(index, input, number, &reading) ? reading.atoms[0].x : -1.0;
}

}  // namespace

// After the listing the path may name something else: the record reads the
// file it opened, within the size it listed, and refuses one cut shorter.
TEST(InputRecord, ReadsTheFileItOpenedAsItWasListed) {
    struct Case {
        const char* change;
        size_t listed;  // geometries listed after the change; 0 when the listing is refused
        double last;    // the last listed geometry's x read again; -1 refused
    };
    const Case cases[] = {
        {"unchanged", 3, 3.0},
        {"renamed over", 3, 3.0},
        {"grown", 3, 3.0},
        {"rewritten shorter", 0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string path = writeFixture(header + gaussianStandardBlock(1) + gaussianStandardBlock(2) +
                                              gaussianStandardBlock(3), "run.log");
        Input input;
        ASSERT_EQ(fileTypeGaussian, openInput(path.c_str(), &input));
        GeometryIndex before;
        ASSERT_TRUE(listWholeInput(&input, &before));
        const std::string change = c.change;
        if (change == "renamed over") {
            const std::string other = freshDirectory() + "/other.log";
            std::ofstream(other) << header + gaussianStandardBlock(7);
            ASSERT_EQ(0, std::rename(other.c_str(), path.c_str()));
        } else if (change == "grown") {
            std::ofstream(path, std::ios::app) << gaussianStandardBlock(4);
        } else if (change == "rewritten shorter") {
            std::ofstream(path, std::ios::trunc) << header + gaussianStandardBlock(9);
        }
        GeometryIndex after;
        const bool listed = listWholeInput(&input, &after);
        EXPECT_EQ(c.listed, listed ? after.geometries.size() : 0u);
        EXPECT_EQ(c.last, firstX(before, input, 2));
        closeInput(&input);
    }
}

// Following takes what the file gained: from then on the record reads up to the new size.
TEST(InputRecord, FollowingTakesTheGrowth) {
    const std::string path = writeFixture(header + gaussianStandardBlock(1) + gaussianStandardBlock(2), "run.log");
    Input input;
    ASSERT_EQ(fileTypeGaussian, openInput(path.c_str(), &input));
    GeometryIndex index;
    ASSERT_TRUE(listWholeInput(&input, &index));
    GrowthPoint point;
    ASSERT_TRUE(growthPointAfterLast(input.source, index, input.source.listedSize, &point));
    std::ofstream(path, std::ios::app) << gaussianStandardBlock(3) + gaussianStandardBlock(4);
    struct stat status;
    ASSERT_EQ(0, stat(path.c_str(), &status));
    std::vector<GeometryEntry> added;
    EntryEnergy energy;
    ASSERT_TRUE(readOnInput(&input, index, status.st_size, &point, &added, &energy));
    ASSERT_EQ(2u, added.size());
    for (GeometryEntry& entry : added) index.geometries.push_back(std::move(entry));
    EXPECT_EQ(4.0, firstX(index, input, 3));
    GeometryIndex whole;
    ASSERT_TRUE(listWholeInput(&input, &whole));
    EXPECT_EQ(4u, whole.geometries.size());
    closeInput(&input);
}

// A pipe is opened once: what detection read is read again by the listing.
TEST(InputRecord, APipesBytesGoFromDetectionToTheListing) {
    const std::string text = header + gaussianStandardBlock(1) + gaussianStandardBlock(2);
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "gzip" : "plain");
        const std::string bytes = packed ? gzipMember(text) : text;
        ASSERT_LT(bytes.size(), 65536u);
        const std::string pipe = freshDirectory() + "/run.pipe";
        ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
        const int hold = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(writer, bytes.data(), bytes.size()));
        close(writer);
        Input input;
        EXPECT_EQ(fileTypeGaussian, openInput(pipe.c_str(), &input));
        close(hold);
        GeometryIndex index;
        ASSERT_TRUE(listWholeInput(&input, &index));
        ASSERT_EQ(2u, index.geometries.size());
        EXPECT_EQ(2.0, firstX(index, input, 1));
        closeInput(&input);
    }
}
