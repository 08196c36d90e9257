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
    std::vector<long long> ends;  // per block: rows' offset, bytes and count, complete
};

bool note(void* context, const Block& block) {
    Seen* seen = static_cast<Seen*>(context);
    seen->titles.push_back(block.title);
    seen->headers.push_back(block.headerOffset);
    // A block taken whole leaves its rows uncounted: counted here, as the index counts them.
    const long long rows = block.rowCount >= 0 ? block.rowCount : countRows(fileTypeGaussian, block.rows, block.rowBytes);
    seen->ends.insert(seen->ends.end(), {block.rowsOffset, block.rowBytes, rows, block.complete ? 1 : 0});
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

// A block's end in a line far longer than a piece, at every distance from
// where the newlines are looked for a stretch at a time: the pieces, and so
// the end, are those of reads too short to hold more than a few pieces.
TEST(BlockScan, AnEndInsideALongLineIsWhereShortReadsFindIt) {
    const std::string rule = " ---------------------------------------------------------------------\n";
    const std::string row = "      1          6           0        0.000000    0.000000    1.000000\n";
    const std::string header = "                          Input orientation:\n" + rule +
                               " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                               " Number     Number      Type              X           Y           Z\n" + rule;
    std::string text = " Gaussian, Inc.\n";
    // Each block's rows run into a long line of words; its 69 dashes stand
    // at places on both sides of 16 KiB and of a piece's reach from the rows.
    const long places[] = {0, 1, 9, 10, 11, 78, 79, 80, 16383, 16384, 16385, 16384 + 79, 16384 + 80, 40000};
    for (long place : places) {
        text += header + row + row;
        std::string line;
        while (static_cast<long>(line.size()) < place) line += "words and 1.0 -2.0 ";
        line.resize(static_cast<size_t>(place));
        text += line + std::string(69, '-') + " more words\n";
        text += std::string(200, 'x') + "\r\n";
    }
    text += header + row + rule;
    const std::string path = writeFixture(text, "longline.log");
    const Seen whole = scanAll(path);
    ASSERT_EQ(sizeof places / sizeof places[0] + 1, whole.headers.size());
    for (long limit : {100L, 160L, 400L, 5000L}) {
        SCOPED_TRACE("read size " + std::to_string(limit));
        readLimits.pieceChunkLimit = limit;
        const Seen cut = scanAll(path);
        readLimits.pieceChunkLimit = pieceChunkSize;
        EXPECT_EQ(whole.headers, cut.headers);
        EXPECT_EQ(whole.ends, cut.ends);
    }
}
