// The cell grid finds the bonds the pairwise loop finds, in its order, and
// stops at its bound of work on clouds that would cost too much.
#include "model/bondgrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "model/molecule.h"

namespace {

struct Random {
    std::uint64_t state;
    double uniform() {  // 0 to 1
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

// Each kind of cloud: atoms in a cube of the side, elements from the list.
struct Cloud {
    const char* name;
    int atoms;
    double side;  // Å
    std::vector<int> elements;
    double farShare;  // share of atoms moved far out, where the grid's cells end
    double farOut;    // Å
};

void makeCloud(const Cloud& c, std::uint64_t seed) {
    Random r{seed};
    molecule = {};
    setAtomCount(c.atoms);
    for (int i = 0; i < c.atoms; ++i) {
        Atom& a = molecule.atoms[i];
        a.atomicNumber = c.elements[static_cast<size_t>(r.uniform() * c.elements.size()) % c.elements.size()];
        a.x = (r.uniform() - 0.5) * c.side;
        a.y = (r.uniform() - 0.5) * c.side;
        a.z = (r.uniform() - 0.5) * c.side;
        if (r.uniform() < c.farShare) {
            a.x += c.farOut;
            if (r.uniform() < 0.5) a.y -= c.farOut;
        }
    }
}

std::vector<Bond> bondList() {
    std::vector<Bond> out;
    for (int b = 0; b < molecule.bondCount; ++b) out.push_back(molecule.bonds[b]);
    return out;
}

}  // namespace

TEST(FindBondsInGrid, EqualsThePairwiseLoopOnRandomClouds) {
    const double inf = std::numeric_limits<double>::infinity();
    const Cloud clouds[] = {
        {"organic density, light elements", 2000, 27, {1, 6, 7, 8}, 0, 0},
        {"with a few heavy atoms", 3000, 30, {1, 1, 6, 6, 6, 7, 8, 8, 16, 17, 35, 19}, 0, 0},
        {"heavy metals only", 1500, 45, {24, 42, 55, 79, 87, 26}, 0, 0},
        {"no element and past the radii", 1000, 20, {0, 97, 118, 200, 35, 6}, 0, 0},
        {"sparse", 800, 200, {6, 8, 35}, 0, 0},
        {"few atoms", 300, 12, {1, 6, 8, 16}, 0, 0},
        {"dense enough to fill the table", 700, 6, {6, 7, 8}, 0, 0},
        {"far out", 1200, 20, {1, 6, 55}, 0.3, 1.5e6},
        {"beyond the grid's cells", 1200, 20, {1, 6, 17}, 0.05, 1.2e9},
        {"at the edge of the grid's cells", 1200, 20, {1, 6, 17}, 0.05, 1.8 * 536870912.0},
        {"too far to square", 900, 4, {6, 8}, 0.1, 1e200},
        {"infinitely far", 900, 10, {6, 8}, 0.2, inf},
    };
    for (const Cloud& c : clouds) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            makeCloud(c, seed);
            findBondsPairwise();
            const std::vector<Bond> pairwise = bondList();
            findBondsInGrid();
            EXPECT_FALSE(bondSearchCut);
            const std::vector<Bond> grid = bondList();
            ASSERT_EQ(pairwise.size(), grid.size());
            for (size_t b = 0; b < grid.size(); ++b) {
                ASSERT_EQ(pairwise[b].first, grid[b].first) << "bond " << b;
                ASSERT_EQ(pairwise[b].second, grid[b].second) << "bond " << b;
                ASSERT_EQ(pairwise[b].radius, grid[b].radius) << "bond " << b;
            }
            EXPECT_GT(grid.size(), 0u);
        }
    }
}

// Hydrogens at one point never bond, but every pair is close: the search
// stops at its bound, keeping what it found, and says so.
TEST(FindBondsInGrid, StopsAtItsBoundOfWork) {
    molecule = {};
    setAtomCount(200000);
    for (int i = 0; i < molecule.atomCount; ++i) molecule.atoms[i] = {1, 0.5, 0.5, 0.5};
    molecule.atoms[0] = {6, 0.5, 0.5, 0.5};  // bonds with every hydrogen it meets
    findBonds();
    EXPECT_TRUE(bondSearchCut);
    EXPECT_EQ(molecule.atomCount - 1, molecule.bondCount);
    for (int b = 0; b < molecule.bondCount; ++b) {
        ASSERT_EQ(b + 2, molecule.bonds[b].first);
        ASSERT_EQ(1, molecule.bonds[b].second);
    }

    // A search in full clears the mark again.
    setAtomCount(600);
    for (int i = 0; i < 600; ++i) molecule.atoms[i] = {6, 1.5 * i, 0, 0};
    findBonds();
    EXPECT_FALSE(bondSearchCut);
    EXPECT_EQ(599, molecule.bondCount);
}
