// The block scan: what it reports of each block does not depend on where the reads of the file end.
#include <gtest/gtest.h>

#include <string>

#include "input/blocks.h"
#include "input/filetype.h"
#include "input/index.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "support/support.h"

namespace {

std::string orientation(const char* title, int step) {
    const std::string rule = " ---------------------------------------------------------------------\n";
    return std::string("                         ") + title + "\n" + rule +
           " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
           " Number     Number      Type              X           Y           Z\n" +
           rule + "      1          6           0        0.000       0.000       " + std::to_string(step) + ".000\n" +
           "      2          8           0        0.000       0.000       1.200\n" + rule;
}

struct Seen {
    std::vector<std::string> titles;
    std::vector<long long> headers;
};

bool note(void* context, const Block& block) {
    Seen* seen = static_cast<Seen*>(context);
    seen->titles.push_back(block.title);
    seen->headers.push_back(block.headerOffset);
    return true;
}

Seen scanAll(const std::string& path) {
    BlockRules rules;
    readerRules(fileTypeGaussian, &rules);
    PieceSource source;
    Seen seen;
    if (!openPieces(&source, path.c_str(), rules.bufferSize)) return seen;
    scanBlocks(&source, rules, &seen, note);
    closePieces(&source);
    return seen;
}

}  // namespace

// A header's piece that runs past the window's end moves the window when it
// is read: its title and place are still those of the file.
TEST(BlockScan, TitlesAndPlacesDoNotDependOnWhereReadsEnd) {
    std::string text = " Gaussian, Inc.\n";
    for (int step = 1; step <= 6; ++step) text += orientation("Input orientation:", step) + orientation("Standard orientation:", step);
    const std::string path = writeFixture(text, "steps.log");
    const Seen whole = scanAll(path);
    ASSERT_EQ(12u, whole.titles.size());
    EXPECT_EQ("                         Standard orientation:", whole.titles.back());
    for (long limit = 1; limit <= 160; ++limit) {
        SCOPED_TRACE("read size " + std::to_string(limit));
        readLimits.pieceChunkLimit = limit;
        const Seen cut = scanAll(path);
        readLimits.pieceChunkLimit = pieceChunkSize;
        EXPECT_EQ(whole.titles, cut.titles);
        EXPECT_EQ(whole.headers, cut.headers);
    }
}
