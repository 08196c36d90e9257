// The atom and bond tables: clamping, centring, the bond rule and the view extent.
#include "model/molecule.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace {

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// The count grows with the copying, so it ends equal to the length of the list. Coordinates stay
// as given, neither centred nor clamped, and no bonds exist until a test asks for them.
void setAtoms(std::initializer_list<Atom> atoms) {
    molecule = {};
    for (const Atom& a : atoms) molecule.atoms[molecule.atomCount++] = a;
}

// n carbon atoms at one point: every pair is bonded.
void setCluster(int n) {
    molecule = {};
    for (int i = 0; i < n; ++i) molecule.atoms[i] = {6, 0.25, -0.5, 1.0};
    molecule.atomCount = n;
}

// Atom numbers count from one, the higher first. The bond radius is left out because it is 0.1 in
// every case here.
struct ExpectedBond {
    int first, second;
};

}  // namespace

TEST(FindBonds, DistanceAndHydrogenRule) {
    struct Case {
        const char* name;
        std::initializer_list<Atom> atoms;
        std::initializer_list<ExpectedBond> bonds;
    };
    const Case cases[] = {
        {"two hydrogens 0.74 apart", {{1, 0, 0, 0}, {1, 0.74, 0, 0}}, {}},
        {"carbon then hydrogen 1.09 apart", {{6, 0, 0, 0}, {1, 0, 1.09, 0}}, {{2, 1}}},
        {"exactly 1.8 apart", {{6, 0, 0, 0}, {6, 1.8, 0, 0}}, {}},
        {"1.79 apart", {{6, 0, 0, 0}, {6, 1.79, 0, 0}}, {{2, 1}}},
        {"1.8 along a diagonal", {{6, 0, 0, 0}, {6, 0, 1.08, 1.44}}, {}},
        {"same place", {{8, 1, 2, 3}, {8, 1, 2, 3}}, {{2, 1}}},
        {"two hydrogens at the same place", {{1, 1, 2, 3}, {1, 1, 2, 3}}, {}},
        {"a ghost bonds with no hydrogen", {{0, 0, 0, 0}, {1, 0, 0, 1.0}}, {}},
        {"heavy elements within 1.8", {{92, 0, 0, 0}, {26, 0, 0, 1.7}}, {{2, 1}}},
        {"above the style table", {{200, 0, 0, 0}, {7, 0, 0, 1.7}}, {{2, 1}}},
        {"pair order, higher number first",
         {{6, 0, 0, 0}, {1, 1, 0, 0}, {1, 0, 1.2, 0}, {8, 5, 0, 0}},
         {{2, 1}, {3, 1}}},
        {"every pair of a triangle",
         {{6, 0, 0, 0}, {6, 1, 0, 0}, {6, 0, 1, 0}},
         {{2, 1}, {3, 1}, {3, 2}}},
        {"not a number is never bonded", {{6, notANumber, 0, 0}, {6, 0, 0, 0}}, {}},
        {"infinity is never bonded", {{6, infinity, 0, 0}, {6, infinity, 0, 0}}, {}},
        {"one atom", {{6, 0, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAtoms(c.atoms);
        findBonds();
        ASSERT_EQ(static_cast<int>(c.bonds.size()), molecule.bondCount);
        int b = 0;
        for (const ExpectedBond& e : c.bonds) {
            EXPECT_EQ(e.first, molecule.bonds[b].first);
            EXPECT_EQ(e.second, molecule.bonds[b].second);
            EXPECT_EQ(0.1, molecule.bonds[b].radius);
            ++b;
        }
    }
}

TEST(FindBonds, DiscardsTheEarlierBonds) {
    setCluster(4);
    findBonds();
    ASSERT_EQ(6, molecule.bondCount);
    // Four atoms at one point give 6 pairs. Moving the fourth away leaves the 3 pairs of the
    // others, and an empty table leaves none; a search that appended to the old bonds would give
    // more.
    molecule.atoms[3].x = 10.0;
    findBonds();
    EXPECT_EQ(3, molecule.bondCount);
    molecule.atomCount = 0;
    findBonds();
    EXPECT_EQ(0, molecule.bondCount);
}

// A cluster at one point bonds every pair: the table stops when full, with
// the first pairs in order, i outer and j inner; at least 1024, else 8 per atom.
TEST(FindBonds, StopsWhenFullInPairOrder) {
    struct Case {
        int atoms, bonds;
    };
    // The counts sit at the turns of the rule. 46 atoms have 46 * 45 / 2 = 1035 pairs, just over
    // 1024; 128 * 8 is still 1024, and 129 * 8 = 1032 is the first capacity above it.
    const Case cases[] = {{46, 1024}, {128, 1024}, {129, 1032}, {512, 4096}, {513, 4104}, {2000, 16000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atoms);
        setCluster(c.atoms);
        findBonds();
        ASSERT_EQ(c.bonds, molecule.bondCount);
        EXPECT_EQ(c.bonds, bondCapacity(c.atoms));
        // A full table is not a cut search: the mark stays false although pairs are left over.
        EXPECT_FALSE(bondSearchCut);
        int b = 0;
        // These loops replay the pair order to work out what bond b must be: for 46 atoms, bonds 0
        // to 44 are 2-1 up to 46-1, and bond 45 is 3-2.
        for (int i = 0; i < c.atoms && b < c.bonds; ++i)
            for (int j = i + 1; j < c.atoms && b < c.bonds; ++j, ++b) {
                ASSERT_EQ(j + 1, molecule.bonds[b].first) << "bond " << b;
                ASSERT_EQ(i + 1, molecule.bonds[b].second) << "bond " << b;
            }
    }
    // The fixed maximum must agree with the capacity worked out for the largest table.
    EXPECT_EQ(maxBonds, bondCapacity(maxAtoms));
}

TEST(FindBonds, JustBelowTheCapKeepsEveryPair) {
    // One atom fewer than the smallest cluster that overflows, so nothing may be dropped.
    setCluster(45);  // 990 pairs
    findBonds();
    EXPECT_EQ(990, molecule.bondCount);
}

TEST(ClampAtomicNumbers, OnlyNegativeNumbersBecomeZero) {
    // 150 is beyond the known elements but stays, since only the lower end is clamped.
    setAtoms({{-1, 0, 0, 0}, {-1000, 0, 0, 0}, {0, 0, 0, 0}, {6, 0, 0, 0}, {150, 0, 0, 0}});
    molecule.atoms[5].atomicNumber = -3;  // past the count: not an atom
    clampAtomicNumbers();
    const int expected[] = {0, 0, 0, 6, 150};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], molecule.atoms[i].atomicNumber) << i;
    EXPECT_EQ(-3, molecule.atoms[5].atomicNumber);
}

// A ghost or dummy centre is no atom: whatever lies near it, it gets no bond,
// and the atoms around it keep theirs.
TEST(PrepareMolecule, GhostsBondWithNothing) {
    struct Case {
        const char* name;
        std::initializer_list<Atom> atoms;
        int bonds;
    };
    const Case cases[] = {
        {"clamped -1 and a hydrogen 1.0 Å away", {{-1, 0, 0, 0}, {1, 1.0, 0, 0}}, 0},
        {"0 and a carbon", {{0, 0, 0, 0}, {6, 1.0, 0, 0}}, 0},
        {"a carbon and 0", {{6, 0, 0, 0}, {0, 1.0, 0, 0}}, 0},
        {"two ghosts at one point", {{0, 0, 0, 0}, {0, 0, 0, 0}}, 0},
        {"0 and a heavy atom by the radii", {{0, 0, 0, 0}, {42, 2.5, 0, 0}}, 0},
        {"a ghost among bonded atoms", {{6, 0, 0, 0}, {0, 0.7, 0, 0}, {8, 1.4, 0, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAtoms(c.atoms);
        prepareMolecule();
        EXPECT_EQ(c.bonds, molecule.bondCount);
        for (int i = 0; i < molecule.atomCount; ++i) EXPECT_LE(0, molecule.atoms[i].atomicNumber);
        for (int b = 0; b < molecule.bondCount; ++b) {
            EXPECT_LT(0, molecule.atoms[molecule.bonds[b].first - 1].atomicNumber);
            EXPECT_LT(0, molecule.atoms[molecule.bonds[b].second - 1].atomicNumber);
        }
    }
}

// The cell grid of a big molecule leaves ghosts out as the pairwise search does.
TEST(FindBonds, GhostsInTheGridBondWithNothing) {
    std::vector<Atom> atoms;
    for (int i = 0; i < 600; ++i) atoms.push_back({i % 3 == 0 ? 0 : 6, 1.2 * i, 0, 0});
    setAtomCount(int(atoms.size()));
    for (size_t i = 0; i < atoms.size(); ++i) molecule.atoms[int(i)] = atoms[i];
    findBonds();
    const int grid = molecule.bondCount;
    findBondsPairwise();
    EXPECT_EQ(grid, molecule.bondCount);
    EXPECT_EQ(200, molecule.bondCount);  // the two carbons between each pair of ghosts
    for (int b = 0; b < molecule.bondCount; ++b) {
        EXPECT_NE(0, molecule.atoms[molecule.bonds[b].first - 1].atomicNumber);
        EXPECT_NE(0, molecule.atoms[molecule.bonds[b].second - 1].atomicNumber);
    }
}

TEST(CentreMolecule, MovesTheCentroidToTheOrigin) {
    setAtoms({{6, 0, 0, 0}, {1, 2, 0, 0}});
    centreMolecule();
    EXPECT_EQ(-1.0, molecule.atoms[0].x);
    EXPECT_EQ(1.0, molecule.atoms[1].x);
    EXPECT_EQ(0.0, molecule.atoms[0].y);
    EXPECT_EQ(0.0, molecule.atoms[1].z);

    // every atom counts alike, whatever its element
    setAtoms({{92, 1, 4, -2}, {1, 3, 8, -4}, {0, 5, 0, 0}});
    centreMolecule();
    EXPECT_EQ(-2.0, molecule.atoms[0].x);
    EXPECT_EQ(0.0, molecule.atoms[0].y);
    EXPECT_EQ(0.0, molecule.atoms[0].z);
    EXPECT_EQ(2.0, molecule.atoms[2].x);
    EXPECT_EQ(-4.0, molecule.atoms[2].y);
    EXPECT_EQ(2.0, molecule.atoms[2].z);
}

// 1e16 + 1 rounds back to 1e16, so summed in table order the centroid is 0
// and nothing moves; any other order or a compensated sum would move by 1/3.
TEST(CentreMolecule, SumsInTableOrder) {
    setAtoms({{6, 1e16, 0, 0}, {6, 1, 0, 0}, {6, -1e16, 0, 0}});
    centreMolecule();
    EXPECT_EQ(1e16, molecule.atoms[0].x);
    EXPECT_EQ(1.0, molecule.atoms[1].x);
    EXPECT_EQ(-1e16, molecule.atoms[2].x);
}

TEST(CentreMolecule, EmptyTableStaysUnchanged) {
    setAtoms({{6, 3, 4, 5}});
    // The atom's data stays behind the zero count, so a write past the count would show. Dividing
    // by a count of zero would give values that are not numbers.
    molecule.atomCount = 0;
    centreMolecule();
    EXPECT_EQ(3.0, molecule.atoms[0].x);
    EXPECT_EQ(4.0, molecule.atoms[0].y);
    EXPECT_EQ(5.0, molecule.atoms[0].z);
}

TEST(SetAtomCount, SizesTheTableUpToAMillionAtoms) {
    struct Case {
        int asked, count;
    };
    // Requests are clamped to 0 and maxAtoms rather than refused.
    const Case cases[] = {{-5, 0}, {0, 0}, {3, 3}, {20000, 20000}, {maxAtoms, maxAtoms}, {maxAtoms + 1, maxAtoms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        molecule = {};
        setAtomCount(c.asked);
        EXPECT_EQ(c.count, molecule.atomCount);
        if (c.count > 0) {
            // Writing and reading the last atom shows that the storage reaches as far as the count
            // says.
            molecule.atoms[c.count - 1] = {6, 1, 2, 3};
            EXPECT_EQ(3.0, molecule.atoms[c.count - 1].z);
        }
    }
    EXPECT_EQ(1000000, maxAtoms);
    // Resets the shared molecule, so later tests do not start with a million atoms.
    molecule = {};
}

TEST(ComputeViewExtent, TwiceTheLargestCoordinateInSinglePrecision) {
    struct Case {
        const char* name;
        std::initializer_list<Atom> atoms;
        double extent;
    };
    // The largest absolute coordinate is rounded to a float and then doubled as a double: 0.1
    // becomes 0.10000000149011612, giving 0.20000000298023224. 1e300 is held at FLT_MAX rather
    // than becoming infinite. Atoms that all lie at one point get 2 wherever that point is, so (3,
    // 4, 5) alone does not give 10.
    const Case cases[] = {
        {"first atom counts", {{6, 0, 0, 3}, {6, 0, 0, -3}}, 6.0},
        {"negative coordinate", {{6, 1, -5, 0}, {6, 0, 2, 0}}, 10.0},
        {"0.1 rounded to single precision", {{6, 0.1, 0, 0}, {6, -0.05, 0, 0}},
         0.20000000298023224},
        {"largest in y", {{6, 0.5, 1.25, 0}, {6, -0.5, 0, 0}}, 2.5},
        {"not a number passed over", {{6, notANumber, 0, 0}, {6, 0, 0, 3}}, 6.0},
        {"infinity passed over", {{6, -infinity, 0, 0}, {6, 0, 0, 3}}, 6.0},
        {"beyond single range", {{6, 1e300, 0, 0}, {6, 0, 0, 3}}, 2.0 * FLT_MAX},
        {"nothing finite", {{6, notANumber, infinity, notANumber}, {6, 0, 0, 0}}, 2.0},
        {"one atom", {{6, 0, 0, 0}}, 2.0},
        {"one atom away from the origin", {{6, 3, 4, 5}}, 2.0},
        {"coinciding atoms", {{6, 0.1, 0.2, 0.3}, {8, 0.1, 0.2, 0.3}}, 2.0},
        {"empty table", {}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setAtoms(c.atoms);
        // No case expects -1, so an extent that was not written shows up. Both variables must
        // receive the same value.
        viewExtent = -1.0;
        computedViewExtent = -1.0;
        computeViewExtent();
        EXPECT_EQ(c.extent, viewExtent);
        EXPECT_EQ(c.extent, computedViewExtent);
    }
}

// Atoms that coincide but are not at the origin centre to a tiny offset of
// rounding; they still lie at one point and get the extent of 2.
TEST(ComputeViewExtent, PreparedMoleculesOfOnePoint) {
    setAtoms({{6, 1.1, 2.2, 3.3}, {6, 1.1, 2.2, 3.3}, {6, 1.1, 2.2, 3.3}});
    prepareMolecule();
    computeViewExtent();
    EXPECT_EQ(2.0, viewExtent);

    // Here 2 comes from the usual path: the centred atoms lie at -1 and 1, and twice 1 is 2.
    setAtoms({{6, 0, 0, 0}, {6, 2, 0, 0}});
    prepareMolecule();
    computeViewExtent();
    EXPECT_EQ(-1.0, molecule.atoms[0].x);
    EXPECT_EQ(2.0, viewExtent);
}

// A row of "nan" or "inf" leaves the other atoms where they belong: they are
// centred among themselves and bond as before.
TEST(PrepareMolecule, CoordinatesThatAreNotFiniteLeaveTheRestInPlace) {
    // Only the carbon and the oxygen count, so the centroid is at z = 0.6 and they move to -0.6
    // and 0.6. The other rows keep their places in the table, which is why the bond is 5-1 and not
    // 2-1.
    setAtoms({{6, 0, 0, 0}, {1, notANumber, 0, 0}, {1, 0, infinity, 0}, {1, 0, 0, -infinity},
              {8, 0, 0, 1.2}});
    prepareMolecule();
    computeViewExtent();
    const Atom& carbon = molecule.atoms[0];
    const Atom& oxygen = molecule.atoms[4];
    EXPECT_EQ(0.0, carbon.x);
    EXPECT_EQ(-0.6, carbon.z);
    EXPECT_EQ(0.6, oxygen.z);
    ASSERT_EQ(1, molecule.bondCount);
    EXPECT_EQ(5, molecule.bonds[0].first);
    EXPECT_EQ(1, molecule.bonds[0].second);
    EXPECT_EQ(2.0 * static_cast<float>(0.6), viewExtent);

    // With no finite atom left there is nothing to average or to measure: no bonds, and the extent
    // falls back to 2.
    setAtoms({{6, notANumber, 0, 0}, {6, infinity, 0, 0}});
    prepareMolecule();
    computeViewExtent();
    EXPECT_EQ(0, molecule.bondCount);
    EXPECT_EQ(2.0, viewExtent);
}
