// Access points into a gzip file: every geometry inflated again from the
// nearest point equals the plain file's, for whole, joined, flushed and
// still-open streams; a file changed since the reading gives no geometry.
#include "input/access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/filetype.h"
#include "input/index.h"
#include "input/inflate.h"
#include "support/gzip.h"
#include "support/support.h"

namespace {

const std::string rule = " ---------------------------------------------------------------------\n";

// A Gaussian optimisation: each step's input and standard orientation, its
// atoms moved a little, some steps with more atoms, a run's text between.
std::string optimisation(int steps, double shift = 0.0) {
    std::string text = " Entering Gaussian System, Link 0=g16\n";
    char line[160];
    for (int s = 1; s <= steps; ++s) {
        for (const char* title : {"Input orientation:", "Standard orientation:"}) {
            text += std::string("                          ") + title + "\n" + rule;
            text += " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
            text += " Number     Number      Type              X           Y           Z\n" + rule;
            const int atoms = 3 + s % 7;
            for (int i = 0; i < atoms; ++i) {
                std::snprintf(line, sizeof line, " %6d %10d %11d %14.6f %11.6f %11.6f\n", i + 1, i ? 1 : 8, 0,
                              0.01 * s + shift, 0.7572 * i, -0.4692 + 0.001 * s * i);
                text += line;
            }
            text += rule;
        }
        for (int k = 0; k < 20; ++k) {
            std::snprintf(line, sizeof line, " Alpha  occ. eigenvalues --  %8.5f -1.00 -0.52 -0.37 -0.29\n", -19.1 - 0.01 * (s * 20 + k));
            text += line;
        }
        std::snprintf(line, sizeof line, " SCF Done:  E(RB3LYP) =  %.6f    A.U. after   9 cycles\n", -76.4 - 0.0001 * s);
        text += line;
    }
    return text;
}

// The text in members cut at these places, each as gzip writes it.
std::string joined(const std::string& text, const std::vector<size_t>& cuts) {
    std::string bytes;
    size_t from = 0;
    for (size_t cut : cuts) {
        bytes += gzipMember(text.substr(from, cut - from), 1 + static_cast<int>(cut % 9));
        from = cut;
    }
    return bytes + gzipMember(text.substr(from));
}

// The text written as a program that flushes writes it, the member still open.
std::string flushedOpen(const std::string& text, int flush) {
    GzipStream* stream = startGzipStream();
    std::string bytes;
    for (size_t at = 0; at < text.size(); at += 5000) bytes += gzipStreamBytes(stream, text.substr(at, 5000), flush);
    gzipStreamBytes(stream, "", Z_FINISH);  // frees it; its trailer is not written
    return bytes;
}

// A point every 4 KiB of text, igzip making and the reading asking for 4 KiB at a time.
struct SmallSpacing {
    long long kept = readLimits.accessPointSpacing;
    long fill = readLimits.inflateFillLimit;
    long chunk = readLimits.pieceChunkLimit;
    SmallSpacing() {
        readLimits.accessPointSpacing = 4096;
        readLimits.inflateFillLimit = 4096;
        readLimits.pieceChunkLimit = 4096;
    }
    ~SmallSpacing() {
        readLimits.accessPointSpacing = kept;
        readLimits.inflateFillLimit = fill;
        readLimits.pieceChunkLimit = chunk;
    }
};

::testing::AssertionResult sameAtoms(const Reading& a, const Reading& b) {
    if (a.atoms.size() != b.atoms.size()) return ::testing::AssertionFailure() << a.atoms.size() << " atoms, not " << b.atoms.size();
    for (size_t i = 0; i < a.atoms.size(); ++i) {
        const Atom& p = a.atoms[i];
        const Atom& q = b.atoms[i];
        if (p.atomicNumber != q.atomicNumber || p.x != q.x || p.y != q.y || p.z != q.z)
            return ::testing::AssertionFailure() << "atom " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// Stepping every geometry of the gzip file gives the plain file's, bit for
// bit, with a point every 4 KiB of text so that most start from one.
TEST(AccessPoints, EveryGeometryOfAGzipFileEqualsThePlainFiles) {
    SmallSpacing spacing;
    const std::string text = optimisation(60);
    const std::string plain = writeFixture(text, "opt.log");
    GeometryIndex expected;
    ASSERT_TRUE(buildGeometryIndex(plain.c_str(), fileTypeGaussian, &expected));
    ASSERT_EQ(60u, expected.geometries.size());
    struct Case {
        const char* name;
        std::string bytes;
        bool takenOver;  // zlib's points replace igzip's in the member left open
    };
    const Case cases[] = {
        {"one member", gzipMember(text), false},
        {"fastest and best", gzipMember(text, 1) + gzipMember("", 9), false},
        {"members joined at odd places", joined(text, {1, 70001, 70002, 150003}), false},
        {"flushed and still open", flushedOpen(text, Z_SYNC_FLUSH), true},
        {"fully flushed and still open", flushedOpen(text, Z_FULL_FLUSH), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFixture(c.bytes, "opt.log.gz");
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &index));
        ASSERT_TRUE(index.access != nullptr);
        EXPECT_TRUE(index.geometries[0].rows.empty()) << "no rows kept";
        // zlib passes over what igzip gave 64 KiB at a time, and its points fall there.
        EXPECT_GT(index.access->points.size(), text.size() / (c.takenOver ? 65536 : 8192));
        size_t zlibPoints = 0;
        for (const auto& p : index.access->points) zlibPoints += inflatePointTakesOver(p.get());
        // A whole file's last member may be followed by zlib's look for another at its end.
        EXPECT_EQ(c.takenOver, zlibPoints > 1);
        ASSERT_EQ(expected.geometries.size(), index.geometries.size());
        // Backwards, then forwards: each load starts from its own point.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t k = 0; k < index.geometries.size(); ++k) {
                const long g = static_cast<long>(pass == 0 ? index.geometries.size() - 1 - k : k);
                SCOPED_TRACE(g);
                EXPECT_EQ(expected.geometries[static_cast<size_t>(g)].rowsOffset,
                          index.geometries[static_cast<size_t>(g)].rowsOffset);
                Reading fromPlain, fromGzip;
                ASSERT_TRUE(loadGeometry(expected, plain.c_str(), g, &fromPlain));
                ASSERT_TRUE(loadGeometry(index, path.c_str(), g, &fromGzip));
                EXPECT_TRUE(sameAtoms(fromPlain, fromGzip));
            }
        }
    }
}

// A gzip file's geometries are not kept in memory, so none is dropped however small the budget.
TEST(AccessPoints, GzipGeometriesCountAgainstNoBudget) {
    const long long budget = readLimits.keptRowsBudget;
    readLimits.keptRowsBudget = 1;
    const std::string path = writeFixture(gzipMember(optimisation(30)), "opt.log.gz");
    GeometryIndex index;
    const bool built = buildGeometryIndex(path.c_str(), fileTypeGaussian, &index);
    readLimits.keptRowsBudget = budget;
    ASSERT_TRUE(built);
    EXPECT_EQ(30u, index.geometries.size());
    EXPECT_EQ(0, index.droppedGeometries);
}

// The file changed since its reading: no geometry, unless it only grew at
// its end; never one made of other bytes (the inflater's state may still
// hold the text it had inflated ahead, which is the file's as read).
TEST(AccessPoints, AChangedFileGivesNoGeometryNotGarbage) {
    SmallSpacing spacing;
    const std::string text = optimisation(20);
    const std::string other = gzipMember(optimisation(24, 0.5));
    const std::string plain = writeFixture(text, "opt.log");
    GeometryIndex plainIndex;
    ASSERT_TRUE(buildGeometryIndex(plain.c_str(), fileTypeGaussian, &plainIndex));
    struct Case {
        const char* name;
        void (*change)(const std::string& path, const std::string& other);
        int loads;  // 1 every geometry, 0 none, -1 some, each as it was
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&, const std::string&) {}, 1},
        {"a member appended",
         [](const std::string& path, const std::string&) {
             std::FILE* f = std::fopen(path.c_str(), "ab");
             const std::string more = gzipMember(optimisation(2, 0.25));
             std::fwrite(more.data(), 1, more.size(), f);
             std::fclose(f);
         },
         1},
        {"cut shorter",
         [](const std::string& path, const std::string&) {
             struct stat status;
             ASSERT_EQ(0, stat(path.c_str(), &status));
             ASSERT_EQ(0, truncate(path.c_str(), status.st_size / 2));
         },
         0},
        {"rewritten in place, longer",
         [](const std::string& path, const std::string& bytes) {
             std::FILE* f = std::fopen(path.c_str(), "r+b");
             std::fwrite(bytes.data(), 1, bytes.size(), f);
             std::fclose(f);
         },
         -1},
        {"written again, same size",
         [](const std::string& path, const std::string&) {
             struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
         },
         0},
        {"another file in its place",
         [](const std::string& path, const std::string& bytes) {
             const std::string next = path + ".new";
             std::FILE* f = std::fopen(next.c_str(), "wb");
             std::fwrite(bytes.data(), 1, bytes.size(), f);
             std::fclose(f);
             ASSERT_EQ(0, rename(next.c_str(), path.c_str()));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFixture(gzipMember(text), "opt.log.gz");
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &index));
        ASSERT_TRUE(index.access != nullptr);
        c.change(path, other);
        for (long g = 0; g < static_cast<long>(index.geometries.size()); ++g) {
            SCOPED_TRACE(g);
            Reading reading, expected;
            const bool loaded = loadGeometry(index, path.c_str(), g, &reading);
            if (c.loads >= 0) {
                EXPECT_EQ(c.loads == 1, loaded);
            }
            if (!loaded) continue;
            ASSERT_TRUE(loadGeometry(plainIndex, plain.c_str(), g, &expected));
            EXPECT_TRUE(sameAtoms(expected, reading));
        }
    }
}
