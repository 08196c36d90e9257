// A growing file read on from where its last reading stopped: the same list
// as reading it whole, from the bytes appended alone.
#include "input/growth.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "input/filetype.h"
#include "input/index.h"
#include "input/pieces.h"
#include "support/gzip.h"
#include "support/limits.h"
#include "support/outputs.h"
#include "support/realdata.h"
#include "support/support.h"

namespace {

const std::string rule = " ---------------------------------------------------------------------\n";

// One optimisation step of a Gaussian log: its input and standard
// orientation of three atoms moved by `shift`, with a run's text between.
std::string gaussianStep(int step, double shift, bool withInput = true) {
    std::string text;
    char line[160];
    std::snprintf(line, sizeof line, " Step number %4d out of a maximum of 100\n", step);
    text += line;
    for (const char* title : {"Input orientation:", "Standard orientation:"}) {
        if (!withInput && title[0] == 'I') continue;
        text += std::string("                          ") + title + "\n" + rule;
        text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
        text += " Number     Number      Type              X           Y           Z\n" + rule;
        const double xyz[3][3] = {{0.0, 0.0, 0.1173}, {0.0, 0.7572, -0.4692}, {0.0, -0.7572, -0.4692}};
        for (int i = 0; i < 3; ++i) {
            std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", i + 1, i ? 1 : 8, 0,
                          xyz[i][0] + shift, xyz[i][1], xyz[i][2] - shift);
            text += line;
        }
        text += rule;
        for (int k = 0; k < 12; ++k) text += " Alpha  occ. eigenvalues --  -19.13 -1.00 -0.52 -0.37 -0.29\n";
    }
    text += " SCF Done:  E(RB3LYP) =  -76.4089    A.U. after   9 cycles\n";
    return text;
}

std::string gaussianLog(int steps) {
    std::string text = " Entering Gaussian System, Link 0=g16\n\n";
    for (int s = 1; s <= steps; ++s) text += gaussianStep(s, 0.001 * s);
    return text;
}

void writeAll(const std::string& path, const std::string& text, bool append) {
    std::FILE* f = std::fopen(path.c_str(), append ? "ab" : "wb");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(text.size(), std::fwrite(text.data(), 1, text.size(), f));
    std::fclose(f);
}

::testing::AssertionResult sameList(const std::vector<GeometryEntry>& a, const std::vector<GeometryEntry>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " geometries, not " << b.size();
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].rowsOffset != b[i].rowsOffset || a[i].rowCount != b[i].rowCount || a[i].header != b[i].header ||
            a[i].complete != b[i].complete)
            return ::testing::AssertionFailure() << "geometry " << i << " differs";
        if (a[i].hasEnergy != b[i].hasEnergy || (a[i].hasEnergy && a[i].energy != b[i].energy))
            return ::testing::AssertionFailure() << "geometry " << i << "'s energy: "
                                                 << (a[i].hasEnergy ? std::to_string(a[i].energy) : "none") << ", not "
                                                 << (b[i].hasEnergy ? std::to_string(b[i].energy) : "none");
    }
    return ::testing::AssertionSuccess();
}

// Reads the file on into the index as following does: the new geometries
// appended, the last one's energy settled by the lines read.
bool readOn(const std::string& path, GeometryIndex* index, long long size, GrowthPoint* point) {
    std::vector<GeometryEntry> added;
    EntryEnergy last;
    if (!continueGrowingIndex(path.c_str(), *index, size, point, &added, &last)) return false;
    index->geometries.back().hasEnergy = last.hasEnergy;
    index->geometries.back().energy = last.energy;
    for (GeometryEntry& entry : added) index->geometries.push_back(std::move(entry));
    return true;
}

long long sizeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

}  // namespace

// The file grows in cuts of every size, inside headers, rows and rules; at
// each cut the list read on equals the whole file's, wherever the whole
// file's last complete block is of the same orientation.
TEST(GrowthIndex, ReadingOnListsWhatTheWholeFileLists) {
    const std::string text = gaussianLog(40);
    const std::string path = writeFixture(text.substr(0, 3000), "growing.log");
    GeometryIndex index;
    GrowthPoint point;
    ASSERT_TRUE(buildGrowingIndex(path.c_str(), fileTypeGaussian, sizeOf(path), &index, &point));
    ASSERT_NE(std::string::npos, index.title.find("Standard orientation:"));
    unsigned long long seed = 12345;
    size_t at = 3000;
    int compared = 0;
    while (at < text.size()) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        size_t cut = at + 1 + static_cast<size_t>((seed >> 33) % 1700);
        if (cut > text.size()) cut = text.size();
        writeAll(path, text.substr(at, cut - at), true);
        at = cut;
        ASSERT_TRUE(readOn(path, &index, sizeOf(path), &point)) << at;
        EXPECT_LE(point.resume, sizeOf(path));
        GeometryIndex whole;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &whole));
        if (whole.title != index.title || !whole.geometries.back().complete) continue;
        ++compared;
        EXPECT_TRUE(sameList(index.geometries, whole.geometries)) << "at byte " << at;
    }
    EXPECT_GT(compared, 20);
    EXPECT_EQ(40u, index.geometries.size());
}

// The bytes before the last complete block are not read again: spoiling
// them changes nothing that reading on finds.
TEST(GrowthIndex, ReadsOnlyWhatWasAppended) {
    const std::string first = gaussianLog(30);
    const std::string path = writeFixture(first, "appended.log");
    GeometryIndex index;
    GrowthPoint point;
    ASSERT_TRUE(buildGrowingIndex(path.c_str(), fileTypeGaussian, sizeOf(path), &index, &point));
    ASSERT_EQ(30u, index.geometries.size());
    EXPECT_GE(point.resume, static_cast<long long>(first.size()) - 80) << "past the run's last line";
    // Everything but the last step's Standard orientation block turns to noise.
    const long long keep = index.geometries.back().rowsOffset - 2000;
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    const std::string noise(static_cast<size_t>(keep), 'x');
    ASSERT_EQ(static_cast<ssize_t>(noise.size()), pwrite(descriptor, noise.data(), noise.size(), 0));
    close(descriptor);
    writeAll(path, gaussianStep(31, 0.031) + gaussianStep(32, 0.032), true);
    std::vector<GeometryEntry> added;
    ASSERT_TRUE(continueGrowingIndex(path.c_str(), index, sizeOf(path), &point, &added));
    ASSERT_EQ(2u, added.size());
    const std::string whole = first + gaussianStep(31, 0.031) + gaussianStep(32, 0.032);
    const std::string clean = writeFixture(whole, "clean.log");
    GeometryIndex expected;
    ASSERT_TRUE(buildGeometryIndex(clean.c_str(), fileTypeGaussian, &expected));
    ASSERT_EQ(32u, expected.geometries.size());
    EXPECT_EQ(expected.geometries[30].rowsOffset, added[0].rowsOffset);
    EXPECT_EQ(expected.geometries[31].rowsOffset, added[1].rowsOffset);
}

// A block cut by the end waits for its end; a reprint of the last geometry
// and a block of the other orientation are no new geometry.
TEST(GrowthIndex, CutBlocksWaitAndReprintsAreNoNewGeometry) {
    const std::string path = writeFixture(gaussianLog(3), "cut.log");
    GeometryIndex index;
    GrowthPoint point;
    ASSERT_TRUE(buildGrowingIndex(path.c_str(), fileTypeGaussian, sizeOf(path), &index, &point));
    ASSERT_EQ(3u, index.geometries.size());
    struct Case {
        const char* name;
        std::string appended;
        size_t added;
    };
    const std::string next = gaussianStep(4, 0.004, false);
    const size_t half = next.find(" Number") + 30;
    const std::vector<Case> cases = {
        {"nothing", "", 0},
        {"a header and half of its rows", next.substr(0, half), 0},
        {"the rest of the block", next.substr(half), 1},
        {"the same geometry printed again", gaussianStep(5, 0.004, false), 0},
        {"an input orientation alone", gaussianStep(6, 0.006).substr(0, gaussianStep(6, 0.006).find("Standard")), 0},
        {"a new geometry", gaussianStep(7, 0.007, false), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path, c.appended, true);
        std::vector<GeometryEntry> added;
        ASSERT_TRUE(continueGrowingIndex(path.c_str(), index, sizeOf(path), &point, &added));
        EXPECT_EQ(c.added, added.size());
        for (GeometryEntry& entry : added) index.geometries.push_back(std::move(entry));
    }
    ASSERT_EQ(5u, index.geometries.size());
}

// A list not read from the end of a plain file, or a gone file, gives no
// point to read on from.
TEST(GrowthIndex, NoReadingOnWhereTheFileCannotBeReadThere) {
    const std::string path = writeFixture(gaussianLog(2), "plain.log");
    GeometryIndex index;
    GrowthPoint point;
    ASSERT_TRUE(buildGrowingIndex(path.c_str(), fileTypeGaussian, sizeOf(path), &index, &point));
    GrowthPoint after;
    ASSERT_TRUE(growthPointAfterLast(path.c_str(), index, sizeOf(path), &after));
    EXPECT_LE(after.resume, point.resume);
    unlink(path.c_str());
    std::vector<GeometryEntry> added;
    EXPECT_FALSE(continueGrowingIndex(path.c_str(), index, 1 << 20, &point, &added));
    GrowthPoint none;
    GeometryIndex kept;
    kept.fileType = fileTypeGaussian;
    EXPECT_FALSE(growthPointAfterLast(path.c_str(), kept, 0, &none));
    EXPECT_FALSE(continueGrowingIndex(path.c_str(), kept, 0, &none, &added));
}

namespace {

// How a gzip file grows: a program that flushes its one member as it
// writes, or members appended whole (cat >>).
enum GzipGrowth { syncFlushed, fullyFlushed, membersAppended };

struct GzipWriter {
    GzipGrowth growth;
    GzipStream* stream = nullptr;
    std::string bytes(const std::string& text) {
        if (growth == membersAppended) return gzipMember(text);
        if (!stream) stream = startGzipStream();
        return gzipStreamBytes(stream, text, growth == syncFlushed ? Z_SYNC_FLUSH : Z_FULL_FLUSH);
    }
    ~GzipWriter() {
        if (stream) gzipStreamBytes(stream, "", Z_FINISH);
    }
};

}  // namespace

namespace {

// Runs whose energies stand on each side of their blocks, each energy a
// number of its own, so that one given to the wrong geometry shows.
std::string gaussianEnergyRun() {
    std::string text = " Entering Gaussian System, Link 0=g16\n\n";
    char line[160];
    for (int s = 1; s <= 8; ++s) {
        text += gaussianStep(s, 0.001 * s);
        // A second SCF line after the step's own: the last one wins.
        std::snprintf(line, sizeof line, " SCF Done:  E(RB3LYP) =  -76.4%03d12345    A.U. after  10 cycles\n", s);
        text += line;
    }
    // The final reprint of the last geometry, then a line that is still its.
    text += gaussianStep(9, 0.008, false) + " SCF Done:  E(RB3LYP) =  -76.499D+00    A.U. after 1 cycles\n";
    return text + " Normal termination of Gaussian 16\n";
}

std::string nwchemEnergy(int step, int trial) {
    char line[96];
    std::snprintf(line, sizeof line, "         Total DFT energy =     -%d.%02d12345678\n", step, trial);
    return line;
}

// An optimisation: each Angstrom table's energy is the first after it, the
// line search's trial energies after that are of geometries never printed.
std::string nwchemOptimisation() {
    std::string text = " Northwest Computational Chemistry Package (NWChem) 6.6\n";
    for (int s = 1; s <= 6; ++s) {
        text += nwchemAngstrom(s) + "  Line search:\n";
        for (int trial = 0; trial < 3; ++trial) text += nwchemEnergy(s, trial);
    }
    return text + "      Optimization converged\n" + nwchemAngstrom(6) + nwchemEnergy(9, 9);
}

// Dynamics: each gradient table's energy is the last one before it.
std::string nwchemDynamics() {
    std::string text = " Northwest Computational Chemistry Package (NWChem) 6.6\n";
    for (int s = 1; s <= 7; ++s) text += nwchemEnergy(s, 0) + nwchemEnergy(s, 1) + nwchemGradient(s);
    return text + nwchemEnergy(8, 0);
}

// XYZ frames whose comment lines carry their energies, one without.
std::string xyzTrajectory() {
    std::string text;
    char frame[200];
    for (int f = 1; f <= 12; ++f) {
        std::snprintf(frame, sizeof frame, "3\n%s -%d.5\nO 0.0 0.0 0.%03d\nH 0.0 0.757 -0.469\nH 0.0 -0.757 -0.469\n",
                      f == 5 ? "step" : f % 2 ? "E =" : "energy:", f, f);
        text += frame;
    }
    return text;
}

}  // namespace

// The energies read on equal the whole file's at every cut, on either side
// of the blocks and with the first or the last line winning: the last
// geometry's is settled as its lines come, a half-written line of it given
// as the whole file gives it and read again once whole.
TEST(GrowthIndex, ReadingOnGivesTheEnergiesOfTheWholeFile) {
    struct Case {
        const char* name;
        int fileType;
        std::string text;
        size_t energies;  // of the whole file's geometries
    };
    const std::vector<Case> cases = {
        {"Gaussian, after its block, the last line winning", fileTypeGaussian, gaussianEnergyRun(), 8},
        {"NWChem optimisation, the first line after", fileTypeNwchem, nwchemOptimisation(), 6},
        {"NWChem dynamics, before its block", fileTypeNwchem, nwchemDynamics(), 7},
        {"XYZ, in the comment above the frame", fileTypeXyz, xyzTrajectory(), 11},
    };
    ScopedReadLimits limits;
    const long chunk = readLimits.pieceChunkLimit;
    for (const Case& c : cases) {
        for (long limit : {chunk, 97L}) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(limit));
            readLimits.pieceChunkLimit = limit;
            const std::string path = writeFixture(c.text, "growing.out");
            GeometryIndex final;
            ASSERT_TRUE(buildGeometryIndex(path.c_str(), c.fileType, &final));
            writeAll(path, "", false);
            // Of the geometries whose title or unit are the whole file's.
            auto same = [&](const GeometryIndex& a, const GeometryIndex& b) {
                return a.title == b.title && a.geometries.back().header == b.geometries.back().header;
            };
            GeometryIndex index;
            GrowthPoint point;
            size_t at = 0;
            bool built = false;
            unsigned long long seed = 4242;
            auto nextCut = [&](size_t most) {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                return std::min(c.text.size(), at + 1 + static_cast<size_t>((seed >> 33) % most));
            };
            while (!built && at < c.text.size()) {
                const size_t cut = nextCut(60);
                writeAll(path, c.text.substr(at, cut - at), true);
                at = cut;
                built = buildGrowingIndex(path.c_str(), c.fileType, sizeOf(path), &index, &point) &&
                        index.geometries.back().complete && !point.lastOpen && same(index, final);
            }
            ASSERT_TRUE(built);
            int compared = 0;
            while (at < c.text.size()) {
                const size_t cut = nextCut(90);
                writeAll(path, c.text.substr(at, cut - at), true);
                at = cut;
                ASSERT_TRUE(readOn(path, &index, sizeOf(path), &point)) << at;
                GeometryIndex whole;
                GrowthPoint wholePoint;
                ASSERT_TRUE(buildGrowingIndex(path.c_str(), c.fileType, sizeOf(path), &whole, &wholePoint));
                // Where the whole file's list is of the same geometries, its last
                // block complete and not ended by a line still being written.
                if (!same(whole, index) || !whole.geometries.back().complete || wholePoint.lastOpen) continue;
                ++compared;
                EXPECT_TRUE(sameList(index.geometries, whole.geometries)) << "at byte " << at;
            }
            EXPECT_GT(compared, 12);
            EXPECT_TRUE(sameList(index.geometries, final.geometries));
            size_t energies = 0;
            for (const GeometryEntry& g : final.geometries) energies += g.hasEnergy ? 1 : 0;
            EXPECT_EQ(c.energies, energies);
        }
    }
}

// A line cut by the end as it is written gives what the whole file gives
// for the same bytes, and is read again once whole: the first line after an
// NWChem table keeps its whole number, not the one half written.
TEST(GrowthIndex, AHalfWrittenEnergyLineIsReadAgainWhole) {
    const std::string text = " NWChem\n" + nwchemAngstrom(1) + "  Line search:\n" + nwchemEnergy(1, 0) +
                             nwchemEnergy(1, 5) + nwchemAngstrom(2) + nwchemEnergy(2, 0);
    const size_t half = text.find("-1.0012") + 4;  // "-1.0" of "-1.0012345678"
    const std::string path = writeFixture(text.substr(0, half), "half.out");
    GeometryIndex index;
    GrowthPoint point;
    ASSERT_TRUE(buildGrowingIndex(path.c_str(), fileTypeNwchem, sizeOf(path), &index, &point));
    ASSERT_EQ(1u, index.geometries.size());
    EXPECT_EQ(-1.0, index.geometries[0].energy) << "as the whole file gives it";
    writeAll(path, text.substr(half), true);
    ASSERT_TRUE(readOn(path, &index, sizeOf(path), &point));
    ASSERT_EQ(2u, index.geometries.size());
    EXPECT_EQ(-1.0012345678, index.geometries[0].energy);
    EXPECT_EQ(-2.0012345678, index.geometries[1].energy);
}

// A growing gzip file is read on from the inflater's state at its end: at
// every cut the list equals the whole file's, for a program that flushes
// and for members appended, with access points added for the new geometries.
TEST(GrowthIndex, AGzipFileReadOnFromItsEndListsWhatTheWholeFileLists) {
    const std::string text = gaussianLog(25);
    for (GzipGrowth growth : {syncFlushed, fullyFlushed, membersAppended}) {
        SCOPED_TRACE(growth);
        GzipWriter writer{growth};
        const std::string path = writeFixture(writer.bytes(text.substr(0, 3000)), "growing.log.gz");
        GeometryIndex index;
        GrowthPoint point;
        ASSERT_TRUE(buildGrowingIndex(path.c_str(), fileTypeGaussian, sizeOf(path), &index, &point));
        ASSERT_TRUE(point.gzipEnd != nullptr);
        unsigned long long seed = 777;
        size_t at = 3000;
        int compared = 0;
        while (at < text.size()) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const size_t cut = std::min(text.size(), at + 1 + static_cast<size_t>((seed >> 33) % 2500));
            writeAll(path, writer.bytes(text.substr(at, cut - at)), true);
            at = cut;
            ASSERT_TRUE(readOn(path, &index, sizeOf(path), &point)) << at;
            GeometryIndex whole;
            ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &whole));
            if (whole.title != index.title || !whole.geometries.back().complete) continue;
            ++compared;
            EXPECT_TRUE(sameList(index.geometries, whole.geometries)) << "at byte " << at;
        }
        EXPECT_GT(compared, 10);
        ASSERT_EQ(25u, index.geometries.size());
        // The geometries read on load from the index's own points, as the whole file's.
        GeometryIndex whole;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &whole));
        for (long g = 0; g < 25; ++g) {
            Reading a, b;
            ASSERT_TRUE(loadGeometry(index, path.c_str(), g, &a)) << g;
            ASSERT_TRUE(loadGeometry(whole, path.c_str(), g, &b)) << g;
            ASSERT_EQ(a.atoms.size(), b.atoms.size());
            for (size_t i = 0; i < a.atoms.size(); ++i) EXPECT_EQ(a.atoms[i].z, b.atoms[i].z);
        }
    }
}

// Reading on needs only what was appended: the compressed bytes before the
// last few kilobytes may turn to noise. A file written anew is no growth.
TEST(GrowthIndex, AGzipFileReadsOnlyWhatWasAppended) {
    GzipWriter writer{syncFlushed};
    const std::string path = writeFixture(writer.bytes(gaussianLog(200)), "job.log.gz");
    GeometryIndex index;
    GrowthPoint point;
    ASSERT_TRUE(buildGrowingIndex(path.c_str(), fileTypeGaussian, sizeOf(path), &index, &point));
    ASSERT_EQ(200u, index.geometries.size());
    const long long spoilt = sizeOf(path) - 4096;
    ASSERT_GT(spoilt, 4096);
    const int descriptor = open(path.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    const std::string noise(static_cast<size_t>(spoilt), 'x');
    ASSERT_EQ(static_cast<ssize_t>(noise.size()), pwrite(descriptor, noise.data(), noise.size(), 0));
    close(descriptor);
    writeAll(path, writer.bytes(gaussianStep(201, 0.201) + gaussianStep(202, 0.202)), true);
    std::vector<GeometryEntry> added;
    ASSERT_TRUE(continueGrowingIndex(path.c_str(), index, sizeOf(path), &point, &added));
    EXPECT_EQ(2u, added.size());

    // The same name written again whole, longer: read again from its start.
    const std::string fresh = writeFixture(gzipMember(gaussianLog(3)), "fresh.log.gz");
    ASSERT_TRUE(buildGrowingIndex(fresh.c_str(), fileTypeGaussian, sizeOf(fresh), &index, &point));
    writeAll(fresh, gzipMember(gaussianLog(5)), false);
    added.clear();
    EXPECT_FALSE(continueGrowingIndex(fresh.c_str(), index, sizeOf(fresh), &point, &added));
    EXPECT_TRUE(added.empty());
}

// Following starts from an index the step keys made: its reading's end is
// where the file is read on from.
TEST(GrowthIndex, AGzipIndexGivesThePointAfterItsLastGeometry) {
    GzipWriter writer{syncFlushed};
    const std::string path = writeFixture(writer.bytes(gaussianLog(4)), "job.log.gz");
    GeometryIndex index;
    ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &index));
    GrowthPoint point;
    ASSERT_TRUE(growthPointAfterLast(path.c_str(), index, sizeOf(path), &point));
    writeAll(path, writer.bytes(gaussianStep(5, 0.005)), true);
    std::vector<GeometryEntry> added;
    ASSERT_TRUE(continueGrowingIndex(path.c_str(), index, sizeOf(path), &point, &added));
    ASSERT_EQ(1u, added.size());
    index.geometries.push_back(added[0]);
    Reading last;
    ASSERT_TRUE(loadGeometry(index, path.c_str(), 4, &last));
    EXPECT_NEAR(0.005, last.atoms[0].x, 1e-9);
}
