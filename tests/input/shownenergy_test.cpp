// The start-up reading's energy of the shown geometry: the list's last
// entry's, bit for bit, read forwards and searched from the end alike, or
// none from the end where the bytes it reads do not settle it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "input/backwards.h"
#include "input/blocks.h"
#include "input/detect.h"
#include "input/filetype.h"
#include "input/index.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "support/gzip.h"
#include "support/limits.h"
#include "support/outputs.h"
#include "support/realdata.h"
#include "support/support.h"

namespace {

// Every real file with a reader, by its name under tests/data/real.
std::vector<std::string> realFiles() {
    std::vector<std::string> names;
    const std::filesystem::path top = realDataDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = std::filesystem::relative(entry.path(), top).string();
        if (name != "SOURCES.md") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string energyText(bool has, double energy) {
    if (!has) return "none";
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", energy);
    return text;
}

// What the readings of one file give, beside its list's last entry.
struct Energies {
    bool listed = false;
    std::string list, forward, backward;  // "none" or the energy's 17 digits
    bool searched = false;                // the search from the end answered
};

// The search from the end's energy, forced with a first stretch of `span` bytes.
void searchFromTheEnd(const std::string& path, int type, long long span, Energies* e) {
    ScopedReadLimits limits;
    readLimits.backwardsLeastFile = 1;
    readLimits.backwardsFirstSpan = span;
    Reading backward;
    e->searched = readLastBlockBackwards(path.c_str(), type, &backward);
    e->backward = energyText(backward.hasEnergy, backward.energy);
}

Energies energiesOf(const std::string& path, long long span) {
    Energies e;
    const int type = detectFileType(path.c_str());
    GeometryIndex index;
    if (type == fileTypeNone || !buildGeometryIndex(path.c_str(), type, &index)) return e;
    e.listed = true;
    e.list = energyText(index.geometries.back().hasEnergy, index.geometries.back().energy);
    Reading forward;
    readLastBlock(path.c_str(), type, &forward);
    e.forward = energyText(forward.hasEnergy, forward.energy);
    searchFromTheEnd(path, type, span, &e);
    return e;
}

// The energy the search from the end gives, where it answers, is the list's or none.
void expectNeverOther(const Energies& e) {
    if (e.searched && e.backward != "none") {
        EXPECT_EQ(e.list, e.backward) << "the search from the end gives another energy";
    }
}

// Files whose shown energy the search from the end leaves out at a 64 KiB
// first stretch, though the list has one: the block of the geometry before
// the shown one stands more than the stretch before the last block (a long
// step of output between), and the last block reprints the shown geometry
// (Gaussian's "Optimization completed" and the scan's last point) or NWChem
// prints it again after the optimisation, so the geometry before it must be
// met to tell which block is the shown one.
const std::set<std::string> unsettledAt64KiB = {
    "gaussian/g03_heterocycle_opt.g03",
    "gaussian/g16_dvb_gopt.out",
    "nwchem/nwchem60_dvb_gopt_ks.out",
    "scan/gaussian/g16_dvb_scan_relaxed.log",
};

}  // namespace

// Every real file of every kind: the forward reading gives the list's last
// entry's energy exactly; the search from the end, forced through stretches
// of 16 KiB to the start-up's 256 KiB, never another one, leaves none out at
// 256 KiB and only the files above at 64 KiB.
TEST(ShownEnergy, EveryRealFileGivesTheListsLastEnergy) {
    const std::vector<std::string> names = realFiles();
    ASSERT_GE(names.size(), 50u) << "no real output files in " << realDataDir();
    int withEnergy = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = realDataDir() + "/" + name;
        Energies e = energiesOf(path, 256LL << 10);
        if (!e.listed) continue;
        EXPECT_EQ(e.list, e.forward);
        for (const long long span : {16LL << 10, 64LL << 10, 256LL << 10}) {
            SCOPED_TRACE(span);
            searchFromTheEnd(path, detectFileType(path.c_str()), span, &e);
            expectNeverOther(e);
            if (!e.searched || e.list == "none") continue;
            const bool unsettled = e.backward == "none";
            if (span == (64LL << 10)) {
                EXPECT_EQ(unsettledAt64KiB.count(name) > 0, unsettled);
            }
            if (span == (256LL << 10)) {
                EXPECT_FALSE(unsettled);
            }
            withEnergy += span == (256LL << 10);
        }
    }
    EXPECT_GE(withEnergy, 40);
}

namespace {

constexpr int optimisationSteps = 12;

// A Gaussian optimisation: each step's block, its SCF energy and some
// output after it; the converged geometry printed again after
// "Optimization completed", with no energy after it, then other output.
std::string reprintingOptimisation(int steps = optimisationSteps) {
    std::string text = " Entering Gaussian System, Link 0=g16\n";
    for (int step = 1; step <= steps; ++step) {
        text += gaussianStandardBlock(step);
        char line[96];
        std::snprintf(line, sizeof line, " SCF Done:  E(RB3LYP) =  -%d.25000000     A.U. after   12 cycles\n", 100 + step);
        text += line;
        for (int i = 0; i < 40; ++i) text += " Berny optimization step output, no energy here.\n";
    }
    text += "    -- Stationary point found.\n Optimization completed.\n";
    text += gaussianStandardBlock(steps);
    for (int i = 0; i < 40; ++i) text += " Population analysis using the SCF density.\n";
    return text;
}

}  // namespace

// The last block reprints the converged geometry: the shown energy is the
// one after its first print. From the end that is settled once the stretch
// holds the step before it, from a synchronising piece before that step's block; with less, none.
TEST(ShownEnergy, AReprintAtTheEndShowsTheEnergyAfterItsFirstPrint) {
    const std::string text = reprintingOptimisation();
    const std::string path = writeFixture(text, "opt.log");
    const long long stepBytes = static_cast<long long>(text.size()) / (optimisationSteps + 1);
    const Energies far = energiesOf(path, 5 * stepBytes);
    EXPECT_EQ("-112.25", far.list);
    EXPECT_EQ("-112.25", far.forward);
    EXPECT_TRUE(far.searched);
    EXPECT_EQ("-112.25", far.backward);
    const Energies near = energiesOf(path, 64);
    EXPECT_TRUE(near.searched);
    EXPECT_EQ("none", near.backward) << "the stretch holds the reprint only";
}

// The search's stretch starts just before the last step's block, so that
// the bytes it holds from its first synchronising piece on hold the reprint
// alone: the shown energy is settled from the file before the stretch, as
// far back as a stretch's length before the piece after the answering one.
TEST(ShownEnergy, AnAnswerAtTheStretchsStartIsSettledFromTheFileBeforeIt) {
    constexpr long long span = 256LL << 10;
    std::string text = reprintingOptimisation();
    const size_t lastStep = text.rfind("Standard orientation:", text.rfind("Optimization completed"));
    ASSERT_NE(std::string::npos, lastStep);
    // Rules and other output with no header: synchronising pieces that no block follows.
    const std::string tail = " Population analysis using the SCF density.\n"
                             " ---------------------------------------------------------------------\n";
    while (text.size() + tail.size() < lastStep + span - 64) text += tail;
    const std::string path = writeFixture(text, "opt.log");
    const Energies e = energiesOf(path, span);
    EXPECT_EQ("-112.25", e.list);
    EXPECT_EQ("-112.25", e.forward);
    EXPECT_TRUE(e.searched);
    EXPECT_EQ("-112.25", e.backward);
}

// Stretches of output after the last block, with rules but no header, hold
// no candidate: their energy lines still come after the shown block's, the
// last of them, near the file's end, winning.
TEST(ShownEnergy, TheLinesOfStretchesWithoutABlockFollowTheShownOne) {
    std::string text = reprintingOptimisation(3);
    text.erase(text.find("    -- Stationary point found."));
    for (int i = 0; i < 2000; ++i)
        text += " Population analysis using the SCF density.\n"
                " ---------------------------------------------------------------------\n";
    text += " SCF Done:  E(RB3LYP) =  -999.50000000     A.U. after   12 cycles\n";
    for (int i = 0; i < 40; ++i) text += " ---------------------------------------------------------------------\n";
    const std::string path = writeFixture(text, "opt.log");
    for (const long long span : {8LL << 10, 16LL << 10}) {
        SCOPED_TRACE(span);
        const Energies e = energiesOf(path, span);
        EXPECT_EQ("-999.5", e.list);
        EXPECT_EQ("-999.5", e.forward);
        EXPECT_TRUE(e.searched);
        EXPECT_EQ("-999.5", e.backward);
    }
}

// A gzip file gives the energy its plain copy gives read forwards: its text
// from a late header is inflated again from the last point its inflater
// kept before that header (of the latest ones, or of the sparse ones before
// them), or from the file's start where none was kept.
TEST(ShownEnergy, AGzipFileGivesItsPlainCopysEnergy) {
    struct Case {
        const char* name;
        int steps;         // of the optimisation, its last one reprinted
        int members;       // gzip members the text is cut into, joined as cat joins files
        long long tail;    // bytes of output with no block after it
    };
    const Case cases[] = {
        {"one step, no point before its header", 1, 1, 0},
        {"twelve steps, no point before their headers", 12, 1, 0},
        {"several MiB, points before the last headers", 2400, 1, 0},
        {"several MiB in three members", 2400, 3, 0},
        {"a long output after the blocks", 2400, 1, 7LL << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = reprintingOptimisation(c.steps);
        const long long blocksEnd = static_cast<long long>(text.size());
        while (static_cast<long long>(text.size()) < blocksEnd + c.tail)
            text += " Population analysis using the SCF density.\n";
        std::string packed;
        size_t at = 0;
        for (int m = 1; m <= c.members; ++m) {
            size_t end = m == c.members ? text.size() : text.find('\n', text.size() * m / c.members) + 1;
            packed += gzipMember(text.substr(at, end - at));
            at = end;
        }
        const std::string plain = writeFixture(text, "opt.log");
        const std::string zipped = writeFixture(packed, "opt.log.gz");
        const Energies e = energiesOf(plain, 256LL << 10);
        char shown[32];
        std::snprintf(shown, sizeof shown, "-%d.25", 100 + c.steps);
        EXPECT_EQ(shown, e.list);
        EXPECT_EQ(shown, e.forward);
        Reading read;
        ASSERT_TRUE(readLastBlock(zipped.c_str(), fileTypeGaussian, &read));
        EXPECT_TRUE(read.found);
        EXPECT_EQ(e.forward, energyText(read.hasEnergy, read.energy));
    }
}

namespace {

struct BlockPlace {
    long long headerOffset;
    long long rowsOffset;
};

bool notePlace(void* context, const Block& block) {
    static_cast<std::vector<BlockPlace>*>(context)->push_back({block.headerOffset, block.rowsOffset});
    return true;
}

// The starts of the lines from the header of the file's last-but-one block on, up to `most` of them.
std::vector<size_t> lineStartsOfLastBlocks(const std::string& path, const std::string& text, size_t most) {
    std::vector<BlockPlace> places;
    BlockRules rules;
    PieceSource source;
    const int type = detectFileType(path.c_str());
    if (readerRules(type, &rules) && openPieces(&source, path.c_str(), rules.bufferSize)) {
        scanBlocks(&source, rules, &places, notePlace, false);
        closePieces(&source);
    }
    std::vector<size_t> cuts;
    if (places.size() < 2) return cuts;
    for (size_t at = static_cast<size_t>(places[places.size() - 2].headerOffset); at < text.size() && cuts.size() < most;) {
        cuts.push_back(at);
        const size_t newline = text.find('\n', at);
        if (newline == std::string::npos) break;
        at = newline + 1;
    }
    return cuts;
}

}  // namespace

// A file cut at every line of its last blocks (the job still writing, or
// killed): the readings still give the list's energy, or none from the end.
TEST(ShownEnergy, CutsAtEveryLineOfTheLastBlocks) {
    const char* files[] = {
        "gaussian/g16_dvb_gopt.out",   // ends in a reprint
        "nwchem/nwchem60_dvb_gopt_ks.out",  // an energy that stands before its block, the first after others
        "qchem/qchem70_dvb_gopt.out",  // the optimiser's blocks, whose energy stands before them
        "orca/orca60_dvb_gopt.out",
        "gamess/gamess2018_dvb_gopt.out",
    };
    const std::string cutPath = freshDirectory() + "/cut.out";
    int settledFromTheEnd = 0;
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string path = realDataFile(name);
        const std::string text = readWholeFile(path);
        ASSERT_FALSE(text.empty()) << "no real output file " << path;
        const std::vector<size_t> cuts = lineStartsOfLastBlocks(path, text, 400);
        ASSERT_GE(cuts.size(), 20u);
        for (size_t i = 0; i < cuts.size(); i += caseDivisor) {
            SCOPED_TRACE(cuts[i]);
            std::ofstream(cutPath, std::ios::binary | std::ios::trunc) << text.substr(0, cuts[i]);
            const Energies e = energiesOf(cutPath, 16LL << 10);
            if (!e.listed) continue;
            EXPECT_EQ(e.list, e.forward);
            expectNeverOther(e);
            settledFromTheEnd += e.backward != "none" && e.backward == e.list;
        }
    }
    EXPECT_GT(settledFromTheEnd, 0);
}
