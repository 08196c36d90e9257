// The piece source: the same pieces as fgets, across any read size, plain or gzip.
#include "input/pieces.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/chunks.h"
#include "support/support.h"

namespace {

// fgets on the text as text mode reads it: a carriage return before a newline dropped.
std::vector<std::string> fgetsPieces(const std::string& path, int bufferSize) {
    std::vector<std::string> pieces;
    std::string bytes = readWholeFile(path);
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    }
    std::FILE* f = std::fopen(writeFixture(text).c_str(), "r");
    char buf[256];
    long before = 0;
    // fgets copies NUL bytes too; the file position tells how many bytes it took.
    while (std::fgets(buf, bufferSize, f)) {
        long after = std::ftell(f);
        pieces.emplace_back(buf, static_cast<size_t>(after - before));
        before = after;
    }
    std::fclose(f);
    return pieces;
}

std::vector<std::string> sourcePieces(const std::string& path, int bufferSize) {
    std::vector<std::string> pieces;
    PieceSource source;
    if (!openPieces(&source, path.c_str(), bufferSize)) return pieces;
    const char* piece;
    int length;
    while (nextPiece(&source, &piece, &length)) {
        std::string p(piece, static_cast<size_t>(length));
        if (p.size() >= 2 && p.compare(p.size() - 2, 2, "\r\n") == 0) p.erase(p.size() - 2, 1);
        pieces.push_back(p);
    }
    closePieces(&source);
    return pieces;
}

std::string randomText(unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    int lines = static_cast<int>(random() % 60);
    for (int i = 0; i < lines; ++i) {
        size_t length = random() % 4 == 0 ? random() % 450 : random() % 90;
        for (size_t j = 0; j < length; ++j) {
            unsigned r = random() % 50;
            text += r == 0 ? '\0' : r == 1 ? '\r' : static_cast<char>('a' + r % 26);
        }
        if (random() % 3 == 0) text += '\r';
        text += '\n';
    }
    if (random() % 2 && !text.empty()) text.pop_back();
    return text;
}

TEST(NextPiece, CutsThePiecesFgetsCutsAtEveryReadSize) {
    const long limits[] = {1, 3, 78, 79, 80, 99, 100, 101, 199, 200, 1000, pieceChunkSize};
    const int bufferSizes[] = {80, 100, 200};
    for (unsigned seed = 1; seed <= 120; ++seed) {
        std::string path = writeFixture(randomText(seed));
        ChunkLimit limit(limits[seed % (sizeof limits / sizeof limits[0])]);
        for (int size : bufferSizes) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " buffer " + std::to_string(size) + " read size " +
                         std::to_string(readLimits.pieceChunkLimit));
            ASSERT_EQ(fgetsPieces(path, size), sourcePieces(path, size));
        }
    }
}

TEST(NextPiece, GzipFileGivesThePiecesOfItsText) {
    std::string text = randomText(7) + randomText(8);
    std::string plain = writeFixture(text);
    std::string packed = freshDirectory() + "/text.gz";
    gzFile out = gzopen(packed.c_str(), "wb");
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    gzclose(out);
    EXPECT_EQ(fgetsPieces(plain, 100), sourcePieces(packed, 100));
}

TEST(NextPiece, EmptyFileAndDirectoryGiveNoPiece) {
    EXPECT_TRUE(sourcePieces(writeFixture(""), 100).empty());
    EXPECT_TRUE(sourcePieces(freshDirectory(), 100).empty());
}

TEST(FindText, FindsTheFirstPlaceNearEveryEnd) {
    const std::string texts[] = {"YRMA", "Pr", "Priroda ", "Center     Atomic"};
    for (const std::string& t : texts) {
        for (size_t length = t.size(); length < 70; ++length) {
            for (size_t at = 0; at + t.size() <= length; ++at) {
                std::string hay(length, 'Y');
                hay.replace(at, t.size(), t);
                SCOPED_TRACE(t + " at " + std::to_string(at) + " of " + std::to_string(length));
                const char* found = findText(hay.data(), static_cast<long>(hay.size()), t.data(), static_cast<int>(t.size()));
                ASSERT_EQ(hay.find(t), static_cast<size_t>(found - hay.data()));
            }
            std::string none(length, 'R');
            ASSERT_EQ(nullptr, findText(none.data(), static_cast<long>(none.size()), t.data(), static_cast<int>(t.size())));
        }
    }
}

// The first piece of the text, cut as a bounded line read of `most`
// characters cuts it, whose text (up to a NUL byte) wholly holds one of the
// texts: its start, or -1.
long firstPieceHolding(const std::string& text, long most, const std::vector<std::string>& texts) {
    for (size_t start = 0; start < text.size();) {
        size_t end = start;
        while (end < text.size() && static_cast<long>(end - start) < most && text[end] != '\n') ++end;
        if (end < text.size() && text[end] == '\n') ++end;
        std::string piece = text.substr(start, end - start);
        piece = piece.substr(0, piece.find('\0'));
        for (const std::string& t : texts) {
            if (piece.find(t) != std::string::npos) return static_cast<long>(start);
        }
        start = end;
    }
    return -1;
}

// Lines that hold the anchor without a text, many of them and long stretches
// of them, before a text, which stands wholly in a piece or runs past it.
TEST(FindPieceText, FindsTheFirstPieceHoldingATextAmongLinesThatHoldOnlyItsAnchor) {
    const char* anchor = "Coordinates (Angstroms)";
    const std::vector<std::string> texts = {"Center     Atomic     Atomic              Coordinates (Angstroms)",
                                            "Center     Atomic              Coordinates (Angstroms)"};
    SearchText search[2];
    for (int i = 0; i < 2; ++i) {
        search[i] = {texts[static_cast<size_t>(i)].c_str(), static_cast<int>(texts[static_cast<size_t>(i)].size()),
                     static_cast<int>(texts[static_cast<size_t>(i)].find(anchor))};
    }
    std::mt19937 random(11);
    const std::string directory = freshDirectory();
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int lines = round >= 150 ? 1 : static_cast<int>(random() % (round % 3 == 0 ? 200 : 8));
        for (int i = 0; i < lines; ++i) {
            text += std::string(random() % 50, ' ') + std::to_string(i) + (random() % 4 == 0 ? " Atomic " : " ") + anchor;
            if (random() % 9 == 0) text += '\0';
            text += " of nothing\n";
        }
        // Past an anchor that is no text, the search looks near it first:
        // the next text around where that stretch ends.
        if (round >= 150) text += std::string(4000 + static_cast<size_t>(round - 150), 'x') + "\n";
        if (round % 5 != 4) text += std::string(random() % 30, ' ') + texts[random() % 2] + "\n";
        text += " after\n";
        const std::string path = directory + "/lines" + std::to_string(round);
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        PieceSource source;
        ASSERT_TRUE(openPieces(&source, path.c_str(), 80));
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(firstPieceHolding(text, 79, texts), findPieceText(&source, 0, anchor, 23, search, 2));
        closePieces(&source);
    }
}

}  // namespace

namespace {

// Counting the pieces of a span gives what cutting them one by one gives:
// over lines of every length around the piece's, empty ones in long runs
// among them, every start and end of the span.
TEST(CountPieces, CountsThePiecesNextPieceCuts) {
    std::mt19937 random(11);
    const std::string directory = freshDirectory();
    for (int round = 0; round < 300; ++round) {
        std::string text;
        while (text.size() < 700) {
            unsigned r = random() % 6;
            if (r == 0) text += std::string(random() % 40, '\n');
            else text += std::string(random() % (r == 1 ? 250 : 90), 'x') + (random() % 4 ? "" : "\r") + "\n";
        }
        const long most = round % 3 == 0 ? 79 : round % 3 == 1 ? 99 : 199;
        const long from = random() % 100, length = random() % (text.size() - from);
        for (bool complete : {false, true}) {
            long long expected = 0;
            long at = 0;
            for (;;) {
                if (at >= length) break;
                long taken = pieceBytes(text.data() + from + at, length - at, most, complete);
                if (taken == 0) break;
                ++expected;
                at += taken;
            }
            long used = -1;
            ASSERT_EQ(expected, countPieces(text.data() + from, length, most, complete, &used)) << round;
            ASSERT_EQ(at, used) << round;
        }
    }
}

}  // namespace
