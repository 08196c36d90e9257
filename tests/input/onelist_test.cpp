// One text, one list: a real optimisation followed as it is appended at
// every block boundary, read from a pipe, reloaded meanwhile and read in
// threaded shares lists what reading the whole text lists, title,
// geometries and energies alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "input/blocks.h"
#include "input/detect.h"
#include "input/growth.h"
#include "input/index.h"
#include "input/parallelindex.h"
#include "input/pieces.h"
#include "input/pipefeed.h"
#include "input/readers.h"
#include "support/limits.h"
#include "support/realdata.h"
#include "support/support.h"

namespace {

struct RealRun {
    const char* name;   // in tests/data/real, or from the checkout's top when it starts with a folder of it
    size_t geometries;  // of the whole file
};

// Optimisations and runs whose blocks come in more than one title or unit,
// or whose reprints differ only in the sign of a zero.
const RealRun runs[] = {
    {"gaussian/g03_cyanine_pm3_opt.gal", 11},
    {"gaussian/g16_dvb_gopt.out", 5},
    {"psi4/psi4_131_dvb_gopt_rhf.out", 5},
    {"gaussian/g03_benzene_opt.g03", 2},
    {"gaussian/g98_ch2chfme_opt.gal", 33},
    {"gamess/gamess2018_dvb_gopt.out", 7},
    {"nwchem/nwchem60_dvb_gopt_ks.out", 4},
    {"qchem/qchem70_dvb_gopt.out", 5},
    {"orca/orca60_dvb_gopt.out", 4},
    // A table that ends at a line that is no row: 68 dashes, then the normal modes.
    {"gaussian/xtb661_dvb_ir_g98.out", 1},
    // Each kind's example, and a GAMESS run of another build.
    {"examples/benzene.gaussian.log", 3},
    {"examples/water.yrma.out", 2},
    {"examples/methanol.gamess-angstrom.out", 2},
    {"examples/ammonia.gamess-bohr.out", 1},
    {"examples/ethylene.priroda.out", 1},
    {"tests/data/wingamess2003_water.log", 1},
};

std::string runPath(const RealRun& run) {
    const std::string name = run.name;
    if (name.compare(0, 9, "examples/") == 0 || name.compare(0, 6, "tests/") == 0)
        return std::string(ZARVEX_SOURCE_DIR) + "/" + name;
    return realDataFile(name);
}

bool noteHeader(void* context, const Block& block) {
    static_cast<std::vector<long long>*>(context)->push_back(block.headerOffset);
    return true;
}

// Every block's start, then the end: the places the text is cut at.
std::vector<size_t> blockBoundaries(const std::string& path, int fileType, size_t size) {
    std::vector<long long> starts;
    BlockRules rules;
    PieceSource source;
    if (readerRules(fileType, &rules) && openPieces(&source, path.c_str(), rules.bufferSize)) {
        scanBlocks(&source, rules, &starts, noteHeader, false);
        closePieces(&source);
    }
    std::vector<size_t> cuts;
    for (long long at : starts)
        if (at > 0 && (cuts.empty() || static_cast<size_t>(at) > cuts.back())) cuts.push_back(static_cast<size_t>(at));
    cuts.push_back(size);
    return cuts;
}

// The boundaries, and between each two the end of the line halfway: a job
// that pauses after its energy line, or anywhere between two blocks.
std::vector<size_t> pausePoints(const std::string& text, const std::vector<size_t>& boundaries) {
    std::vector<size_t> cuts;
    size_t before = 0;
    for (size_t cut : boundaries) {
        const size_t newline = text.find('\n', before + (cut - before) / 2);
        if (newline != std::string::npos && newline + 1 < cut && newline + 1 > before) cuts.push_back(newline + 1);
        cuts.push_back(cut);
        before = cut;
    }
    return cuts;
}

void append(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(text.size(), std::fwrite(text.data(), 1, text.size(), f));
    std::fclose(f);
}

long long sizeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

::testing::AssertionResult sameList(const GeometryIndex& a, const GeometryIndex& b) {
    if (a.title != b.title)
        return ::testing::AssertionFailure() << "title \"" << a.title << "\", not \"" << b.title << "\"";
    if (a.geometries.size() != b.geometries.size())
        return ::testing::AssertionFailure() << a.geometries.size() << " geometries, not " << b.geometries.size();
    for (size_t i = 0; i < a.geometries.size(); ++i) {
        const GeometryEntry& x = a.geometries[i];
        const GeometryEntry& y = b.geometries[i];
        if (x.rowsOffset != y.rowsOffset || x.rowCount != y.rowCount || x.header != y.header)
            return ::testing::AssertionFailure() << "geometry " << i + 1 << " differs";
        if (x.hasEnergy != y.hasEnergy || (x.hasEnergy && x.energy != y.energy))
            return ::testing::AssertionFailure()
                   << "geometry " << i + 1 << "'s energy: " << (x.hasEnergy ? std::to_string(x.energy) : "none")
                   << ", not " << (y.hasEnergy ? std::to_string(y.energy) : "none");
    }
    return ::testing::AssertionSuccess();
}

// One look of following at a grown file, as the viewer takes it: what was
// appended, or the whole file listed again once its last block calls for
// other geometries than the list's.
bool followLook(const std::string& path, int fileType, GeometryIndex* index, GrowthPoint* point) {
    const long long size = sizeOf(path);
    std::vector<GeometryEntry> added;
    EntryEnergy last;
    if (continueGrowingIndex(path.c_str(), *index, size, point, &added, &last) && !point->otherGroupLast) {
        index->geometries.back().hasEnergy = last.hasEnergy;
        index->geometries.back().energy = last.energy;
        for (GeometryEntry& entry : added) index->geometries.push_back(std::move(entry));
        return true;
    }
    return buildGrowingIndex(path.c_str(), fileType, size, index, point);
}

// A named pipe this process writes, held open as a running job holds it.
struct PipeWriter {
    std::string path = freshDirectory() + "/job.out";
    int descriptor = -1;
    long delay = readLimits.pipeOpenDelay;
    PipeWriter() {
        readLimits.pipeOpenDelay = 50;
        EXPECT_EQ(0, mkfifo(path.c_str(), 0600));
        descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    void say(const std::string& text) const {
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = write(descriptor, text.data() + at, text.size() - at);
            if (n <= 0) return;
            at += static_cast<size_t>(n);
        }
    }
    void end() {
        if (descriptor >= 0) close(descriptor);
        descriptor = -1;
    }
    ~PipeWriter() {
        end();
        readLimits.pipeOpenDelay = delay;
    }
};

}  // namespace

// Following from the first complete geometry: at every block boundary the
// list is the one the text so far gives, and at the end the whole file's.
TEST(OneList, FollowingAFileAppendedAtEveryBlockListsWhatTheWholeTextLists) {
    for (const RealRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string source = runPath(run);
        const std::string text = readWholeFile(source);
        ASSERT_FALSE(text.empty()) << "no real output file " << source;
        const int fileType = detectFileType(source.c_str());
        GeometryIndex whole;
        ASSERT_TRUE(buildGeometryIndex(source.c_str(), fileType, &whole));
        EXPECT_EQ(run.geometries, whole.geometries.size());
        const std::vector<size_t> cuts = pausePoints(text, blockBoundaries(source, fileType, text.size()));
        const std::string path = writeFixture("", "followed.out");
        GeometryIndex index;
        GrowthPoint point;
        bool listed = false;
        size_t at = 0;
        int compared = 0;
        for (size_t cut : cuts) {
            append(path, text.substr(at, cut - at));
            at = cut;
            if (!listed) {
                // Following starts once a complete geometry is there.
                listed = buildGrowingIndex(path.c_str(), fileType, sizeOf(path), &index, &point) &&
                         index.geometries.back().complete && !point.lastOpen;
                continue;
            }
            ASSERT_TRUE(followLook(path, fileType, &index, &point)) << "at byte " << cut;
            GeometryIndex now;
            ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileType, &now));
            ++compared;
            EXPECT_TRUE(sameList(index, now)) << "at byte " << cut;
        }
        // A file of one geometry is listed once it is complete, and not followed on.
        if (run.geometries > 1) {
            EXPECT_GT(compared, 0);
        }
        EXPECT_TRUE(sameList(index, whole));
    }
}

// A Reload halfway lists the text so far; following on from there reaches the
// whole file's list.
TEST(OneList, FollowingOnAfterAReloadListsWhatTheWholeFileLists) {
    for (const RealRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string source = runPath(run);
        const std::string text = readWholeFile(source);
        ASSERT_FALSE(text.empty()) << "no real output file " << source;
        const int fileType = detectFileType(source.c_str());
        GeometryIndex whole;
        ASSERT_TRUE(buildGeometryIndex(source.c_str(), fileType, &whole));
        const std::vector<size_t> cuts = blockBoundaries(source, fileType, text.size());
        // Reloaded at each of the middle boundaries in turn.
        for (size_t reloadAt = cuts.size() / 3; reloadAt < cuts.size() - 1; reloadAt += cuts.size() / 3 + 1) {
            const std::string path = writeFixture(text.substr(0, cuts[reloadAt]), "reloaded.out");
            GeometryIndex index;
            GrowthPoint point;
            // Text before the first geometry lists none yet: the next looks list the file again.
            const bool owned = buildGeometryIndex(path.c_str(), fileType, &index) &&
                               growthPointAfterLast(path.c_str(), index, sizeOf(path), &point);
            for (size_t i = reloadAt + 1; i < cuts.size(); ++i) {
                append(path, text.substr(cuts[i - 1], cuts[i] - cuts[i - 1]));
                if (owned) {
                    ASSERT_TRUE(followLook(path, fileType, &index, &point));
                } else {
                    buildGrowingIndex(path.c_str(), fileType, sizeOf(path), &index, &point);
                }
            }
            EXPECT_TRUE(sameList(index, whole)) << "reloaded at byte " << cuts[reloadAt];
        }
    }
}

// A pipe whose start-up came at a block boundary, the rest written block by
// block, lists at its end what reading the whole file lists.
TEST(OneList, APipeStartedAtAnyBlockBoundaryListsWhatTheWholeFileLists) {
    for (const RealRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string source = runPath(run);
        const std::string text = readWholeFile(source);
        ASSERT_FALSE(text.empty()) << "no real output file " << source;
        const int fileType = detectFileType(source.c_str());
        GeometryIndex whole;
        ASSERT_TRUE(buildGeometryIndex(source.c_str(), fileType, &whole));
        const std::vector<size_t> cuts = blockBoundaries(source, fileType, text.size());
        for (size_t startAt : {cuts.size() / 2, cuts.size() / 2 + 1}) {
            if (startAt + 1 >= cuts.size()) continue;
            SCOPED_TRACE("started at byte " + std::to_string(cuts[startAt]));
            GeometryIndex index;
            {
                PipeWriter w;
                // The text up to the boundary, a pause that start-up lists it
                // in, then the rest block by block, then the writer's end.
                std::thread job([&w, &text, &cuts, startAt] {
                    w.say(text.substr(0, cuts[startAt]));
                    usleep(300000);
                    for (size_t i = startAt + 1; i < cuts.size(); ++i) {
                        w.say(text.substr(cuts[i - 1], cuts[i] - cuts[i - 1]));
                        usleep(3000);
                    }
                    w.end();
                });
                BlockRules rules;
                readerRules(fileType, &rules);
                PieceSource pipe;
                const bool opened = openPieces(&pipe, w.path.c_str(), rules.bufferSize);
                const bool started = opened && readPipeAtStartUp(&pipe, fileType, &index);
                // What each take brings joined to the list, until the writer's end is
                // taken too.
                for (int i = 0; i < 1000 && started && pipeReadOn(); ++i) {
                    PipeNews news;
                    if (takePipeNews(&news)) joinPipeNews(&index, std::move(news));
                    usleep(2000);
                }
                job.join();
                ASSERT_TRUE(started);
            }
            ASSERT_FALSE(pipeReadOn());
            ASSERT_EQ(whole.geometries.size(), index.geometries.size());
            EXPECT_EQ(whole.title, index.title);
            for (size_t i = 0; i < whole.geometries.size(); ++i) {
                // A pipe's rows are kept, not read again: the atoms tell.
                Reading fromPipe, fromFile;
                ASSERT_TRUE(loadGeometry(index, "", static_cast<long>(i), &fromPipe));
                ASSERT_TRUE(loadGeometry(whole, source.c_str(), static_cast<long>(i), &fromFile));
                ASSERT_EQ(fromFile.atoms.size(), fromPipe.atoms.size());
                EXPECT_EQ(fromFile.atoms.back().x, fromPipe.atoms.back().x) << "geometry " << i + 1;
                EXPECT_EQ(whole.geometries[i].hasEnergy, index.geometries[i].hasEnergy) << "geometry " << i + 1;
                if (whole.geometries[i].hasEnergy && index.geometries[i].hasEnergy) {
                    EXPECT_EQ(whole.geometries[i].energy, index.geometries[i].energy) << "geometry " << i + 1;
                }
            }
        }
    }
}

// Threaded shares cut anywhere, from two to many, each read by one of three
// threads, list what one forward reading lists.
TEST(OneList, ThreadedSharesListWhatTheWholeFileLists) {
    ScopedReadLimits limits;
    readLimits.parallelIndexLeastFile = 0;
    readLimits.parallelIndexLeastShare = 1;
    int compared = 0;
    for (const RealRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string source = runPath(run);
        const int fileType = detectFileType(source.c_str());
        GeometryIndex whole;
        ASSERT_TRUE(buildGeometryIndex(source.c_str(), fileType, &whole));
        for (int shares : {2, 3, 7, 16, 61}) {
            SCOPED_TRACE(std::to_string(shares) + " shares");
            GeometryIndex index;
            bool listed = false;
            // A kind with a scan of its own is left to the forward reading.
            if (!buildParallelIndex(source.c_str(), fileType, 3, shares, &index, &listed)) continue;
            ASSERT_TRUE(listed);
            ++compared;
            EXPECT_TRUE(sameList(index, whole));
        }
    }
    EXPECT_GT(compared, 40);
}
