// The index built on several threads against the one forward reading, field
// by field, over generated and mutated files of every kind, with shares so
// short that their ends fall everywhere.
#include "input/parallelindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input/blocks.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "support/limits.h"
#include "support/support.h"

namespace {

// Lowers the least file and share lengths for one test, so that a small file is cut into many shares.
struct TinyShares {
    ScopedReadLimits limits;
    TinyShares() {
        readLimits.parallelIndexLeastFile = 0;
        readLimits.parallelIndexLeastShare = 1;
    }
};

void expectSameIndex(const GeometryIndex& expected, const GeometryIndex& got) {
    EXPECT_EQ(expected.fileType, got.fileType);
    EXPECT_EQ(expected.built, got.built);
    EXPECT_EQ(expected.rereadable, got.rereadable);
    EXPECT_EQ(expected.droppedGeometries, got.droppedGeometries);
    EXPECT_EQ(expected.title, got.title);
    ASSERT_EQ(expected.geometries.size(), got.geometries.size());
    for (size_t i = 0; i < expected.geometries.size(); ++i) {
        SCOPED_TRACE("geometry " + std::to_string(i));
        const GeometryEntry& a = expected.geometries[i];
        const GeometryEntry& b = got.geometries[i];
        EXPECT_EQ(a.header, b.header);
        EXPECT_EQ(a.group, b.group);
        EXPECT_EQ(a.rowsOffset, b.rowsOffset);
        EXPECT_EQ(a.rowBytes, b.rowBytes);
        EXPECT_EQ(a.rowCount, b.rowCount);
        EXPECT_EQ(a.complete, b.complete);
        EXPECT_EQ(a.hasEnergy, b.hasEnergy);
        EXPECT_EQ(0, std::memcmp(&a.energy, &b.energy, sizeof a.energy)) << a.energy << " " << b.energy;
        EXPECT_EQ(a.rows, b.rows);
    }
}

// The one forward reading and the threads' index of one file, compared.
void compareIndexes(const std::string& path, int fileType, int threads, int shares) {
    GeometryIndex forwards, parallel;
    const bool expected = buildGeometryIndex(path.c_str(), fileType, &forwards);
    bool listed = false;
    ASSERT_TRUE(buildParallelIndex(path.c_str(), fileType, threads, shares, &parallel, &listed));
    ASSERT_EQ(expected, listed);
    if (expected) expectSameIndex(forwards, parallel);
}

unsigned long long seed = 0x9E3779B97F4A7C15ULL;
unsigned next(unsigned bound) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<unsigned>(seed % bound);
}

// Lines a block scan of any kind may take for a header, a skipped line, a
// row or a block's end, and the text between blocks.
std::vector<std::string> linesOf(int fileType) {
    BlockRules rules;
    std::vector<std::string> lines;
    if (!readerRules(fileType, &rules)) return lines;
    for (int i = 0; i < rules.headerCount; ++i) {
        lines.push_back(std::string(" ") + rules.headers[i].text);
        lines.push_back(std::string(" > ") + rules.headers[i].text + " and more");
    }
    const char* others[] = {
        "      1          6           0        0.000000    0.000000    0.117300",
        "      2          8           0        0.000000    0.757200   -0.469200",
        "    1  O  8  0.500  0.000  0.000  0.120",
        " C           6.0     0.1000000000    0.2000000000    0.3000000000",
        " H           1.0    -0.1000000000    0.2000000000    0.3000000000",
        " X           0.0     0.0     0.0     0.0",
        "  6    0.000    0.000    0.100",
        "  C     0.100000    0.200000    0.300000",
        "  1 C   6.0   0.1   0.2   0.3",
        "    1      C       6.0000     0.10000000     0.20000000     0.30000000",
        " ---------------------------------------------------------------------",
        " ----------------------------------------------------------",
        " -----------------------------------",
        " ------------------------------------------------------------------------------------------------------",
        "",
        " #",
        "# not the end",
        "                          Standard orientation:",
        "                          Input orientation:",
        " Center     Atomic     Atomic              Coordinates (Angstroms)",
        " Number     Number      Type              X           Y           Z",
        "   ATOM   CHARGE       X              Y              Z",
        " SCF Done:  E(RB3LYP) =  -76.4089533     A.U. after   10 cycles",
        " EUMP2 =    -0.76328716D+02",
        "                         FINAL RHF ENERGY IS      -76.0107465155 AFTER  10 ITERATIONS",
        "                   TOTAL ENERGY =     -75.9854360213",
        " eng> E=  -115.0123456",
        "FINAL SINGLE POINT ENERGY       -76.226051330",
        "    Total Energy =                        -76.0266327341",
        " !RHF STATE 1.1 Energy              -76.024038",
        " Alpha  occ. eigenvalues --  -19.13 -1.00 -0.52 -0.37 -0.29",
        "  some words 1 2 3",
    };
    for (const char* line : others) lines.push_back(line);
    return lines;
}

// A file of `count` lines: blocks (a header, a few lines, rows, an end) among other lines.
std::string generatedText(const std::vector<std::string>& lines, int headers, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (next(6) == 0) {
            text += lines[next(static_cast<unsigned>(headers))] + "\n";
            const int rows = static_cast<int>(next(7));
            for (int r = 0; r < rows + 3; ++r) text += lines[static_cast<size_t>(headers) + next(10)] + "\n";
            text += lines[static_cast<size_t>(headers) + 10 + next(6)] + "\n";
        } else {
            text += lines[next(static_cast<unsigned>(lines.size()))] + "\n";
        }
    }
    return text;
}

// One change that the block scan must take as the forward reading does.
void mutate(std::string* text) {
    if (text->empty()) return;
    const size_t at = next(static_cast<unsigned>(text->size()));
    size_t lineStart = text->rfind('\n', at == 0 ? 0 : at - 1);
    lineStart = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
    const int pieceLengths[] = {79, 99, 199, 255};
    switch (next(7)) {
        case 0: {  // a line about as long as a piece, or longer
            const int piece = pieceLengths[next(4)];
            const int length = piece - 2 + static_cast<int>(next(5)) + (next(3) == 0 ? piece : 0);
            std::string filler(static_cast<size_t>(length), next(2) ? ' ' : 'x');
            text->insert(lineStart, filler);
            break;
        }
        case 1:  // a carriage return before every newline
            for (size_t i = text->find('\n'); i != std::string::npos; i = text->find('\n', i + 2)) text->insert(i, 1, '\r');
            break;
        case 2:  // a carriage return before one newline
            if (text->find('\n', at) != std::string::npos) text->insert(text->find('\n', at), 1, '\r');
            break;
        case 3:  // a NUL byte
            (*text)[at] = '\0';
            break;
        case 4:  // cut at any byte
            text->resize(at);
            break;
        case 5:  // a reprint of a stretch of lines
            text->insert(lineStart, text->substr(lineStart, next(2000)));
            break;
        default:  // a newline dropped, so that two lines run together
            if (text->find('\n', at) != std::string::npos) text->erase(text->find('\n', at), 1);
            break;
    }
}

// The kinds whose blocks the header scan finds.
std::vector<int> headerKinds() {
    std::vector<int> kinds;
    for (int kind = 1; kind < 32; ++kind) {
        BlockRules rules;
        if (readerRules(kind, &rules) && !rules.scan) kinds.push_back(kind);
    }
    return kinds;
}

TEST(ParallelIndex, GeneratedAndMutatedFilesOfEveryKindGiveTheForwardIndex) {
    TinyShares tiny;
    const std::vector<int> kinds = headerKinds();
    ASSERT_GE(kinds.size(), 4u);
    const std::string directory = freshDirectory();
    for (int kind : kinds) {
        BlockRules rules;
        ASSERT_TRUE(readerRules(kind, &rules));
        const std::vector<std::string> lines = linesOf(kind);
        for (int round = 0; round < 12; ++round) {
            std::string text = generatedText(lines, 2 * rules.headerCount, 60 + static_cast<int>(next(200)));
            const int mutations = static_cast<int>(next(4));
            for (int m = 0; m < mutations; ++m) mutate(&text);
            const std::string path = directory + "/kind" + std::to_string(kind) + "-" + std::to_string(round);
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(nullptr, f);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            SCOPED_TRACE(path);
            const int shares = 2 + static_cast<int>(next(static_cast<unsigned>(std::min<size_t>(text.size() / 40, 80) + 1)));
            compareIndexes(path, kind, 1 + static_cast<int>(next(3)), shares);
        }
    }
}

// Runs of reprints in two groups, with rows whose text differs but whose
// atoms do not (-0.0 and 0.0, 1.50 and 1.5) and rows whose atoms differ only
// in the last row: every share's first block, its middle ones and its last
// one are told against the group's last geometry of every cut.
TEST(ParallelIndex, RunsOfReprintsAcrossEveryShareCutGiveTheForwardIndex) {
    TinyShares tiny;
    const std::string rule = " ---------------------------------------------------------------------\n";
    const char* const lastRows[] = {"      2          1           0        0.000000    0.000000    1.500000\n",
                                    "      2          1           0        0.000000   -0.000000    1.50\n",
                                    "      2          1           0        0.000000    0.000000    1.600000\n"};
    std::string text = " Entering Gaussian System, Link 0=g16\n";
    for (int step = 0; step < 40; ++step) {
        for (const char* title : {"Input orientation:", "Standard orientation:"}) {
            if (next(5) == 0) continue;  // a group that skips a step
            text += std::string("                          ") + title + "\n" + rule +
                    " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                    " Number     Number      Type              X           Y           Z\n" + rule +
                    "      1          8           0        0.000000    0.000000    0.000000\n" + lastRows[next(3)] + rule;
            if (next(3) == 0) text += " SCF Done:  E(RB3LYP) =  -76.4089533     A.U. after   10 cycles\n";
        }
    }
    const std::string path = writeFixture(text, "reprints.log");
    GeometryIndex whole;
    ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &whole));
    for (int shares = 2; shares < 120; shares += 3) {
        SCOPED_TRACE(shares);
        compareIndexes(path, fileTypeGaussian, 1 + shares % 4, shares);
    }
}

// The header piece of a titled block cut by the window's end: reading it
// moves the window, and its title and place are those of the bytes above it.
TEST(ParallelIndex, AHeaderAtTheWindowsEndKeepsItsTitle) {
    const long chunk = readLimits.pieceChunkLimit;
    const std::string rule = " ---------------------------------------------------------------------\n";
    std::string text = " Entering Gaussian System\n";
    for (int step = 0; step < 3; ++step) {
        for (const char* title : {"Input orientation:", "Standard orientation:"}) {
            text += std::string("                          ") + title + "\n" + rule +
                    " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                    " Number     Number      Type              X           Y           Z\n" + rule;
            char line[100];
            std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", 1, 8, 0, 0.1 * step, 0.0, title[0] == 'I' ? 1.0 : 0.0);
            text += line + rule;
        }
    }
    const std::string path = writeFixture(text, "titles.log");
    GeometryIndex whole;
    ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &whole));
    ASSERT_EQ(3u, whole.geometries.size());
    for (long limit = 120; limit < 700; limit += 7) {
        SCOPED_TRACE(limit);
        readLimits.pieceChunkLimit = limit;
        GeometryIndex cut;
        const bool listed = buildGeometryIndex(path.c_str(), fileTypeGaussian, &cut);
        readLimits.pieceChunkLimit = chunk;
        ASSERT_TRUE(listed);
        expectSameIndex(whole, cut);
    }
}

// Real files, mutated: their own blocks, titles and energy lines, with the
// faults of the generated ones.
// Reads too short for a line, so that every piece, header text and title
// falls across the window's ends somewhere, in both readings.
TEST(ParallelIndex, ShortReadsGiveTheForwardIndex) {
    TinyShares tiny;
    const long chunk = readLimits.pieceChunkLimit;
    const std::string directory = freshDirectory();
    for (int kind : headerKinds()) {
        BlockRules rules;
        ASSERT_TRUE(readerRules(kind, &rules));
        const std::vector<std::string> lines = linesOf(kind);
        for (int round = 0; round < 4; ++round) {
            std::string text = generatedText(lines, 2 * rules.headerCount, 60 + static_cast<int>(next(200)));
            const int mutations = static_cast<int>(next(4));
            for (int m = 0; m < mutations; ++m) mutate(&text);
            const std::string path = directory + "/kind" + std::to_string(kind) + "-" + std::to_string(round);
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(nullptr, f);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            SCOPED_TRACE(path);
            readLimits.pieceChunkLimit = 400 + static_cast<long>(next(900));
            const int shares = 2 + static_cast<int>(next(static_cast<unsigned>(std::min<size_t>(text.size() / 40, 80) + 1)));
            compareIndexes(path, kind, 1 + static_cast<int>(next(3)), shares);
            readLimits.pieceChunkLimit = chunk;
        }
    }
}

TEST(ParallelIndex, MutatedRealFilesGiveTheForwardIndex) {
    TinyShares tiny;
    const char* files[] = {
        "examples/benzene.gaussian.log",        "examples/water.yrma.out",
        "examples/ammonia.gamess-bohr.out",     "examples/methanol.gamess-angstrom.out",
        "examples/ethylene.priroda.out",        "tests/data/g16c01_water_pcm.log",
        "tests/data/g98_h2o_sp.gal",            "tests/data/wingamess2003_water.log",
        "tests/data/priroda17_methanol_field.out", "tests/data/orca26_water_mp2_sp.out",
        "tests/data/qchem42_water_mp2.out",
    };
    const std::string directory = freshDirectory();
    for (const char* name : files) {
        const std::string original = readWholeFile(std::string(ZARVEX_SOURCE_DIR) + "/" + name);
        const std::string source = std::string(ZARVEX_SOURCE_DIR) + "/" + name;
        const int kind = detectFileType(source.c_str());
        ASSERT_NE(fileTypeNone, kind) << name;
        for (int round = 0; round < 6; ++round) {
            std::string text = original;
            // Several steps of the run, each its own geometry or a reprint.
            const int copies = 1 + static_cast<int>(next(3));
            for (int c = 1; c < copies; ++c) text += original;
            const int mutations = round == 0 ? 0 : static_cast<int>(next(5));
            for (int m = 0; m < mutations; ++m) mutate(&text);
            const std::string path = directory + "/real" + std::to_string(round) + "-" + std::to_string(kind);
            std::FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(nullptr, f);
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
            const int shares = 2 + static_cast<int>(next(static_cast<unsigned>(std::min<size_t>(text.size() / 60, 80) + 1)));
            compareIndexes(path, kind, 1 + static_cast<int>(next(3)), shares);
        }
    }
}

// Blocks far longer than a share: the scan of a later share starts inside
// one, takes a header text among its rows for a header, and must be read
// again from the block's end.
TEST(ParallelIndex, HeaderTextsInsideLongBlocksAreNoHeaders) {
    TinyShares tiny;
    const std::string header = " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
    const std::string rule = " ---------------------------------------------------------------------\n";
    std::string text = " Entering Gaussian System\n";
    for (int block = 0; block < 6; ++block) {
        text += "                          Standard orientation:\n" + rule + header +
                " Number     Number      Type              X           Y           Z\n" + rule;
        for (int row = 0; row < 40; ++row) {
            char line[100];
            std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", row + 1, 6, 0, 0.1 * block, 0.01 * row, 0.0);
            text += row % 7 == 3 ? header : line;
        }
        text += rule + " SCF Done:  E(RB3LYP) =  -76.4089533     A.U. after   10 cycles\n";
    }
    const std::string path = writeFixture(text, "long-blocks.log");
    for (int shares : {2, 5, 17, 60, 200}) {
        SCOPED_TRACE(shares);
        compareIndexes(path, fileTypeGaussian, 3, shares);
    }
}

// buildGeometryIndex itself takes the threads for a file above the least length.
TEST(ParallelIndex, TheIndexOfALargeFileComesFromTheThreads) {
    const std::string path = std::string(ZARVEX_SOURCE_DIR) + "/tests/data/g16c01_water_pcm.log";
    TinyShares tiny;
    readLimits.parallelIndexLeastFile = LLONG_MAX;
    GeometryIndex forwards, threads;
    ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &forwards));
    readLimits.parallelIndexLeastFile = 0;
    ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &threads));
    expectSameIndex(forwards, threads);
    EXPECT_GE(parallelIndexThreads(), 1);
    EXPECT_LE(parallelIndexThreads(), 4);
}

TEST(ParallelIndex, GzipAndSmallFilesAreLeftToTheForwardReading) {
    GeometryIndex index;
    bool listed = true;
    const std::string small = writeFixture(readWholeFile(std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log"));
    EXPECT_FALSE(buildParallelIndex(small.c_str(), fileTypeGaussian, 4, 16, &index, &listed));
    TinyShares tiny;
    const std::string gzip = writeFixture(std::string("\x1f\x8b\x08\x00", 4) + "not really", "input.log.gz");
    EXPECT_FALSE(buildParallelIndex(gzip.c_str(), fileTypeGaussian, 4, 16, &index, &listed));
    EXPECT_FALSE(buildParallelIndex("/nonexistent/input.log", fileTypeGaussian, 4, 16, &index, &listed));
    EXPECT_TRUE(index.geometries.empty());
}

}  // namespace
