// A job still writing its last block: wherever the file ends inside that
// block's last row or its end line, the block before it is shown, by every
// way of reading the file; once the end line has its newline, the last.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/backwards.h"
#include "input/growth.h"
#include "input/index.h"
#include "input/parallelindex.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "input/reading.h"
#include "input/rows.h"
#include "support/limits.h"
#include "support/support.h"

namespace {

// A kind whose blocks end at a line that is no row: the lines before its
// header, the header with the lines it skips, a row for each atom (its
// coordinates put in), and the line that ends the block.
struct CutKind {
    const char* name;
    int kind;
    const char* before;
    const char* head;
    const char* row;  // printf format of one row: x, y, z
    const char* end;
};

const CutKind cutKinds[] = {
    {"gamess", fileTypeGamess, " GAMESS\n",
     " COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE       X              Y              Z\n"
     " ------------------------------------------------------------\n",
     " C   6.0  %.2f %.2f %.2f\n", " INTERNUCLEAR\n"},
    {"gamess blank end", fileTypeGamess, " GAMESS\n",
     " COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE       X              Y              Z\n"
     " ------------------------------------------------------------\n",
     " O   8.0  %.2f %.2f %.2f\n", "\n"},
    {"orca", fileTypeOrca, "",
     "---------------------------------\nCARTESIAN COORDINATES (ANGSTROEM)\n---------------------------------\n",
     "  C  %.2f %.2f %.2f\n", "-------\n"},
    {"nwchem", fileTypeNwchem, "",
     " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n\n"
     "  No.       Tag          Charge          X              Y              Z\n"
     " ---- ---------------- ---------- -------------- -------------- --------------\n",
     "    1 C   6.0  %.2f %.2f %.2f\n", "  Atomic\n"},
    {"qchem", fileTypeQchem, "",
     "             Standard Nuclear Orientation (Angstroms)\n    I     Atom           X                Y                Z\n"
     " ----------------------------------------------------\n",
     "    1  C  %.2f %.2f %.2f\n", " ------\n"},
    {"psi4", fileTypePsi4, "",
     "    Geometry (in Angstrom), charge = 0, multiplicity = 1:\n\n"
     "       Center              X                  Y                   Z       \n"
     "    ------------   -----------------  -----------------  -----------------\n",
     "   C  %.2f %.2f %.2f\n", "  Running\n"},
    {"molpro", fileTypeMolpro, "",
     " ATOMIC COORDINATES\n\n NR  ATOM    CHARGE       X              Y              Z\n\n",
     "   1  C1  6.0  %.2f %.2f %.2f\n", " Bond\n"},
};

std::string rowOf(const CutKind& c, double x, double y, double z) {
    char row[200];
    std::snprintf(row, sizeof row, c.row, x, y, z);
    return row;
}

// The block read last by every reading of the path: the forward reading,
// the search from the end, and the index whole, in shares (one thread
// takes them all, which keeps the test quick) and as a followed file lists it. Each must show `atoms` atoms, the last at `z`.
void expectShown(const CutKind& c, const std::string& path, long long size, size_t atoms, double z) {
    Reading forward;
    ASSERT_TRUE(readInput(path.c_str(), c.kind, &forward));
    ASSERT_TRUE(forward.found);
    ASSERT_EQ(atoms, forward.atoms.size());
    EXPECT_EQ(z, forward.atoms.back().z);
    EXPECT_TRUE(forward.complete);
    Reading backward;
    if (readLastBlockBackwards(path.c_str(), c.kind, &backward)) {  // not for a kind whose header skips optional lines
        EXPECT_EQ(atoms, backward.atoms.size());
        EXPECT_TRUE(backward.complete);
    }
    GeometryIndex index;
    ASSERT_TRUE(buildGeometryIndex(path.c_str(), c.kind, &index));
    ASSERT_FALSE(index.geometries.empty());
    EXPECT_EQ(static_cast<long long>(atoms), index.geometries.back().rowCount);
    EXPECT_TRUE(index.geometries.back().complete);
    GeometryIndex shared;
    bool listed = false;
    ASSERT_TRUE(buildParallelIndex(path.c_str(), c.kind, 1, 3, &shared, &listed));
    ASSERT_TRUE(listed);
    EXPECT_EQ(index.geometries.size(), shared.geometries.size());
    EXPECT_EQ(static_cast<long long>(atoms), shared.geometries.back().rowCount);
    GeometryIndex grown;
    GrowthPoint point;
    ASSERT_TRUE(buildGrowingIndex(path.c_str(), c.kind, size, &grown, &point));
    EXPECT_EQ(index.geometries.size(), grown.geometries.size());
    EXPECT_EQ(static_cast<long long>(atoms), grown.geometries.back().rowCount);
}

struct EverywhereSmall {
    ScopedReadLimits limits;
    EverywhereSmall() {
        readLimits.backwardsLeastFile = 0;
        readLimits.backwardsFirstSpan = 61;
        readLimits.parallelIndexLeastFile = 0;
        readLimits.parallelIndexLeastShare = 1;
    }
};

TEST(CutLastBlock, EveryCutInItsLastRowOrEndLineShowsTheBlockBefore) {
    EverywhereSmall small;
    for (const CutKind& c : cutKinds) {
        const std::string first = std::string(c.head) + rowOf(c, 0.0, 0.0, 0.0) + rowOf(c, 0.0, 0.0, 1.25) + c.end;
        const std::string lastRows = std::string(c.head) + rowOf(c, 1.0, 0.0, 0.0) + rowOf(c, 1.0, 0.0, 1.5);
        const std::string lastRow = rowOf(c, -1.0, 2.0, 3.75);
        const std::string whole = c.before + first + lastRows + lastRow + c.end;
        const size_t cutFrom = whole.size() - lastRow.size() - std::string(c.end).size();
        // The coordinates as the kind's unit gives them: the two blocks read alone.
        Reading before, last;
        ASSERT_TRUE(readInput(writeFixture(c.before + first).c_str(), c.kind, &before));
        ASSERT_TRUE(readInput(writeFixture(whole).c_str(), c.kind, &last));
        ASSERT_EQ(2u, before.atoms.size());
        ASSERT_EQ(3u, last.atoms.size());
        for (size_t cut = cutFrom; cut <= whole.size(); ++cut) {
            // Window ends fall before, inside and after the cut row.
            readLimits.pieceChunkLimit = cut % 3 == 0 ? 7 : pieceChunkSize;
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
            const std::string path = writeFixture(whole.substr(0, cut));
            if (cut < whole.size()) {
                expectShown(c, path, static_cast<long long>(cut), 2, before.atoms.back().z);
            } else {
                expectShown(c, path, static_cast<long long>(cut), 3, last.atoms.back().z);
            }
            if (HasFatalFailure()) return;
        }
    }
}

// A file whose only block ends in a line still being written shows that
// block's rows as a cut block, from the start and from the end alike.
TEST(CutLastBlock, TheOnlyBlockWithItsEndLineCutShowsItsRowsAsCut) {
    EverywhereSmall small;
    for (const CutKind& c : cutKinds) {
        SCOPED_TRACE(c.name);
        const std::string text = std::string(c.before) + c.head + rowOf(c, 0.0, 0.0, 0.0) + rowOf(c, 0.0, 0.0, 1.25) +
                                 std::string(c.end).substr(0, std::string(c.end).size() - 1);
        const std::string path = writeFixture(text);
        Reading forward, backward;
        ASSERT_TRUE(readInput(path.c_str(), c.kind, &forward));
        EXPECT_EQ(2u, forward.atoms.size());
        EXPECT_FALSE(forward.complete);
        if (readLastBlockBackwards(path.c_str(), c.kind, &backward)) {
            EXPECT_EQ(2u, backward.atoms.size());
            EXPECT_FALSE(backward.complete);
        }
    }
}

// Where the end is a rule or a marker line, more bytes cannot make it a row:
// a rule that the end of the file cuts before its newline still ends the block.
TEST(CutLastBlock, ARuleWithoutItsNewlineEndsTheBlock) {
    const std::string gaussian =
        " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
        " Number     Number      Type              X           Y           Z\n"
        " ---------------------------------------------------------------------\n"
        "      1          6           0        0.000       0.000       0.500\n"
        " ---------------------------------------------------------------------";
    const std::string priroda = " Atomic Coordinates:\n  6    0.000    0.000    0.500\n #";
    const struct {
        int kind;
        const std::string& text;
    } cases[] = {{fileTypeGaussian, gaussian}, {fileTypePriroda, priroda}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Reading reading;
        ASSERT_TRUE(readInput(writeFixture(c.text).c_str(), c.kind, &reading));
        ASSERT_EQ(1u, reading.atoms.size());
        EXPECT_TRUE(reading.complete);
        EXPECT_EQ(0.5, reading.atoms[0].z);
    }
}

}  // namespace
