// The bond rule: 1.8 Å for every pair, widened by the covalent radii when one
// atom is heavier than neon; checked on pairs and on real molecules.
#include "model/bondrule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

#include "input/filetype.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "support/realdata.h"

namespace {

void setPair(int first, int second, double distance) {
    molecule = {};
    setAtomCount(2);
    molecule.atoms[0] = {first, 0, 0, 0};
    molecule.atoms[1] = {second, 0, distance, 0};
}

}  // namespace

TEST(AtomsBonded, WidenedForTheHeavierElementsOnly) {
    struct Case {
        const char* name;
        int first, second;
        double distance;  // Å
        bool bonded;
    };
    const Case cases[] = {
        {"C-Br 1.923", 6, 35, 1.923, true},
        {"C-Br beyond 0.76 + 1.20 + 0.45", 35, 6, 2.42, false},
        {"C-Br just within", 6, 35, 2.40, true},
        {"C-S 1.807", 16, 6, 1.807, true},
        {"Si-C 1.848", 14, 6, 1.848, true},
        {"Cr-O 1.984", 24, 8, 1.984, true},
        {"Mo-Cl 2.523", 42, 17, 2.523, true},
        {"Na-H within 1.66 + 0.31 + 0.45", 11, 1, 2.41, true},
        {"Na-H beyond", 1, 11, 2.43, false},
        {"Cs-Cs within 2.44 + 2.44 + 0.45", 55, 55, 5.32, true},
        {"two hydrogens never", 1, 1, 0.5, false},
        {"neon and lighter by 1.8 alone", 3, 3, 1.9, false},
        {"lighter than neon within 1.8", 3, 3, 1.79, true},
        {"a ghost beside bromine beyond 1.8", 0, 35, 1.9, false},
        {"a ghost beside bromine within 1.8: no bond", 35, 0, 1.79, false},
        {"berkelium, past the radii, by 1.8 alone", 97, 17, 1.9, false},
        {"element 118 by 1.8 alone", 118, 35, 1.9, false},
        {"past the elements by 1.8 alone", 200, 35, 1.9, false},
        {"past the elements within 1.8", 200, 35, 1.7, true},
        {"curium, the last radius", 96, 8, 2.7, true},
        {"hydrogen beside sulfur widened", 1, 16, 1.80, true},
        {"hydrogen beside sulfur beyond", 16, 1, 1.82, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPair(c.first, c.second, c.distance);
        EXPECT_EQ(c.bonded, atomsBonded(molecule.atoms[0], molecule.atoms[1]));
        findBonds();
        EXPECT_EQ(c.bonded ? 1 : 0, molecule.bondCount);
    }
}

TEST(CovalentRadius, NoneOutsideTheTable) {
    EXPECT_EQ(0.76, covalentRadius(6));
    EXPECT_EQ(0.31, covalentRadius(1));
    EXPECT_EQ(1.69, covalentRadius(96));
    for (int z : {0, -1, 97, 118, 1000}) EXPECT_EQ(0.0, covalentRadius(z)) << z;
    EXPECT_FALSE(widensBonds(10));
    EXPECT_TRUE(widensBonds(11));
    EXPECT_TRUE(widensBonds(96));
    EXPECT_FALSE(widensBonds(97));
}

// The bonds of real molecules with heavier atoms: every pair the 1.8 Å rule
// bonds is still bonded, and the bonds it missed are there.
TEST(FindBonds, RealMoleculesKeepTheirBondsAndGainTheHeavyOnes) {
    const std::filesystem::path root = realDataDir();
    ASSERT_TRUE(std::filesystem::is_directory(root)) << "no real output files at " << root;
    struct Gained {
        int first, second;  // atomic numbers, either order
        int count;          // bonds of this kind at least
    };
    struct Case {
        const char* file;
        int atoms;
        std::initializer_list<Gained> gained;
    };
    const Case cases[] = {
        {"gaussian/g03_heterocycle_opt.g03", 30, {{35, 6, 1}, {16, 6, 1}}},
        {"gaussian/g98_cotton_cr2.g98", 18, {{24, 8, 8}, {24, 24, 1}}},
        {"gamess/gamess2018_moocl4_sp.out", 6, {{42, 17, 4}, {42, 8, 1}}},
        {"gamess/pcgamess62_silacyclopropane.log", 0, {{14, 6, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (root / c.file).string();
        ASSERT_TRUE(std::filesystem::exists(path));
        molecule = {};
        ASSERT_NE(fileTypeNone, detectFileType(path.c_str()));
        readCoordinates(path.c_str());
        if (c.atoms > 0) {
            EXPECT_EQ(c.atoms, molecule.atomCount);
        }
        ASSERT_GT(molecule.atomCount, 0);
        prepareMolecule();

        std::set<std::pair<int, int>> bonds;
        for (int b = 0; b < molecule.bondCount; ++b) {
            bonds.insert({molecule.bonds[b].first, molecule.bonds[b].second});
            // In pair order: the lower atom outer, the higher inner.
            if (b > 0) {
                const Bond& p = molecule.bonds[b - 1];
                const Bond& q = molecule.bonds[b];
                EXPECT_TRUE(p.second < q.second || (p.second == q.second && p.first < q.first)) << b;
            }
        }
        for (int i = 0; i < molecule.atomCount; ++i)
            for (int j = i + 1; j < molecule.atomCount; ++j) {
                const Atom& a = molecule.atoms[i];
                const Atom& b = molecule.atoms[j];
                const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
                if (a.atomicNumber == 1 && b.atomicNumber == 1) continue;
                if (std::sqrt(dx * dx + dy * dy + dz * dz) < 1.8) {
                    EXPECT_TRUE(bonds.count({j + 1, i + 1})) << "lost " << j + 1 << "-" << i + 1;
                }
            }
        for (const Gained& g : c.gained) {
            int found = 0;
            for (const auto& bond : bonds) {
                const int p = molecule.atoms[bond.first - 1].atomicNumber;
                const int q = molecule.atoms[bond.second - 1].atomicNumber;
                found += (p == g.first && q == g.second) || (p == g.second && q == g.first);
            }
            EXPECT_GE(found, g.count) << g.first << "-" << g.second;
        }
    }
}
