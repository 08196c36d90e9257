// The list of a file's geometries where memory runs out while it is made:
// each case in a forked child under a limit of its address space.
#include "input/index.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "input/detect.h"
#include "input/parallelindex.h"
#include "support/limits.h"
#include "support/support.h"

namespace {

// What the child found, written back to the parent through a pipe.
struct Outcome {
    bool found;
    bool cut;
    long long count;
    bool inOrder;  // the listed geometries are the file's first ones, in file order
};

// Bytes of address space the process maps.
long long mappedBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long long pages = 0;
    if (statm) {
        if (std::fscanf(statm, "%lld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return pages * sysconf(_SC_PAGESIZE);
}

// Lists the file in a child whose address space may grow by `room` bytes at
// most; geometry i's rows start at firstRows + i * stride. A child ended by
// a signal (an uncaught std::bad_alloc) gives found = false.
Outcome listUnderLimit(const std::string& path, int fileType, long long room, long long firstRows, long long stride) {
    int ends[2];
    Outcome outcome = {false, false, 0, false};
    if (pipe(ends) != 0) return outcome;
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const long long limit = mappedBytes() + room;
        const struct rlimit space = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        setrlimit(RLIMIT_AS, &space);
        Outcome found = {false, false, 0, true};
        // An exception escaping the listing must not reach the test runner in the child.
        try {
            GeometryIndex index;
            found.found = buildGeometryIndex(path.c_str(), fileType, &index);
            found.cut = index.cut;
            found.count = static_cast<long long>(index.geometries.size());
            for (long long i = 0; i < found.count; ++i) {
                if (index.geometries[static_cast<size_t>(i)].rowsOffset != firstRows + i * stride) found.inOrder = false;
            }
        } catch (...) {
            _exit(2);
        }
        const ssize_t written = write(ends[1], &found, sizeof found);
        _exit(written == static_cast<ssize_t>(sizeof found) ? 0 : 1);
    }
    close(ends[1]);
    if (child > 0) {
        if (read(ends[0], &outcome, sizeof outcome) != static_cast<ssize_t>(sizeof outcome)) outcome = Outcome{};
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) outcome = Outcome{};
    }
    close(ends[0]);
    return outcome;
}

}  // namespace

// Memory running out while listing ends no program: the list keeps the
// geometries found before, in file order, and says that it was cut. XYZ is
// listed on the calling thread; a large Gaussian file on several threads.
TEST(BuildGeometryIndex, MemoryRunningOutKeepsTheGeometriesListedSoFar) {
    const ScopedReadLimits limits;
    readLimits.parallelIndexLeastFile = 1 << 20;
    readLimits.parallelIndexLeastShare = 1 << 18;

    // One-atom XYZ frames of one length, each atom elsewhere: none is a reprint.
    constexpr long long frames = 300000;
    constexpr int frameBytes = 17;
    std::string xyz;
    xyz.reserve(static_cast<size_t>(frames) * frameBytes);
    for (long long i = 0; i < frames; ++i) {
        char frame[frameBytes + 1];
        std::snprintf(frame, sizeof frame, "1\n\nH %07d 0 0\n", static_cast<int>(i % 10000000));
        xyz += frame;
    }

    // One-atom Gaussian blocks, each of one length.
    const std::string rule = " ---------------------------------------------------------------------\n";
    const std::string block = "                          Standard orientation:\n" + rule +
                              " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                              " Number     Number      Type              X           Y           Z\n" +
                              rule;
    const std::string opening = " Entering Gaussian System, Link 0=g16\n";
    constexpr long long blocks = 60000;
    constexpr int rowBytes = 71;
    std::string gaussian = opening;
    gaussian.reserve(opening.size() + static_cast<size_t>(blocks) * (block.size() + rowBytes + rule.size()));
    for (long long i = 0; i < blocks; ++i) {
        char row[rowBytes + 1];
        std::snprintf(row, sizeof row, "      1          1           0        %.6f    0.000000    0.000000\n", i * 1e-6);
        gaussian += block + row + rule;
    }

    // Far less than either list needs: 40 bytes and more a geometry.
    constexpr long long room = 8LL << 20;
    struct Case {
        const char* name;
        std::string text;
        int fileType;
        long long count;      // geometries in the file
        long long firstRows;  // where the first one's rows start
        long long stride;     // bytes from one geometry to the next
        long long room;       // bytes the address space may grow by
    };
    const Case cases[] = {
        {"XYZ frames", xyz, fileTypeXyz, frames, 3, frameBytes, room},
        {"Gaussian blocks on threads", gaussian, fileTypeGaussian, blocks,
         static_cast<long long>(opening.size() + block.size()),
         static_cast<long long>(block.size() + rowBytes + rule.size()), room / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFixture(c.text, "many.out");
        ASSERT_EQ(c.fileType, detectFileType(path.c_str()));
        const Outcome outcome = listUnderLimit(path, c.fileType, c.room, c.firstRows, c.stride);
        EXPECT_TRUE(outcome.found);
        EXPECT_TRUE(outcome.cut);
        EXPECT_GT(outcome.count, 0);
        EXPECT_LT(outcome.count, c.count);
        EXPECT_TRUE(outcome.inOrder);
    }
}
