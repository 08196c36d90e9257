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

#include "app/coordinates.h"
#include "input/detect.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "support/realdata.h"

namespace {

// The two atoms lie on the y axis, so their distance is the plain coordinate difference, with no
// rounding from a square root of mixed terms. Resetting the molecule first drops the atoms and
// bonds of the case before.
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

// A radius of 0.0 means "no radius". Widening starts at 11, just past neon, and ends at 96 with
// the last radius, so 97 must not widen although it is heavier.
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

// Every radius against the published table (Cordero et al., Dalton Trans.
// 2008, table 2): carbon sp3; manganese, iron and cobalt low spin.
TEST(CovalentRadius, EveryRadiusIsThePublishedOne) {
    struct Row {
        const char* element;
        double radius;  // Å
    };
    const Row published[] = {
        {"H", 0.31}, {"He", 0.28}, {"Li", 1.28}, {"Be", 0.96}, {"B", 0.84}, {"C", 0.76},
        {"N", 0.71}, {"O", 0.66}, {"F", 0.57}, {"Ne", 0.58}, {"Na", 1.66}, {"Mg", 1.41},
        {"Al", 1.21}, {"Si", 1.11}, {"P", 1.07}, {"S", 1.05}, {"Cl", 1.02}, {"Ar", 1.06},
        {"K", 2.03}, {"Ca", 1.76}, {"Sc", 1.70}, {"Ti", 1.60}, {"V", 1.53}, {"Cr", 1.39},
        {"Mn", 1.39}, {"Fe", 1.32}, {"Co", 1.26}, {"Ni", 1.24}, {"Cu", 1.32}, {"Zn", 1.22},
        {"Ga", 1.22}, {"Ge", 1.20}, {"As", 1.19}, {"Se", 1.20}, {"Br", 1.20}, {"Kr", 1.16},
        {"Rb", 2.20}, {"Sr", 1.95}, {"Y", 1.90}, {"Zr", 1.75}, {"Nb", 1.64}, {"Mo", 1.54},
        {"Tc", 1.47}, {"Ru", 1.46}, {"Rh", 1.42}, {"Pd", 1.39}, {"Ag", 1.45}, {"Cd", 1.44},
        {"In", 1.42}, {"Sn", 1.39}, {"Sb", 1.39}, {"Te", 1.38}, {"I", 1.39}, {"Xe", 1.40},
        {"Cs", 2.44}, {"Ba", 2.15}, {"La", 2.07}, {"Ce", 2.04}, {"Pr", 2.03}, {"Nd", 2.01},
        {"Pm", 1.99}, {"Sm", 1.98}, {"Eu", 1.98}, {"Gd", 1.96}, {"Tb", 1.94}, {"Dy", 1.92},
        {"Ho", 1.92}, {"Er", 1.89}, {"Tm", 1.90}, {"Yb", 1.87}, {"Lu", 1.87}, {"Hf", 1.75},
        {"Ta", 1.70}, {"W", 1.62}, {"Re", 1.51}, {"Os", 1.44}, {"Ir", 1.41}, {"Pt", 1.36},
        {"Au", 1.36}, {"Hg", 1.32}, {"Tl", 1.45}, {"Pb", 1.46}, {"Bi", 1.48}, {"Po", 1.40},
        {"At", 1.50}, {"Rn", 1.50}, {"Fr", 2.60}, {"Ra", 2.21}, {"Ac", 2.15}, {"Th", 2.06},
        {"Pa", 2.00}, {"U", 1.96}, {"Np", 1.90}, {"Pu", 1.87}, {"Am", 1.80}, {"Cm", 1.69},
    };
    ASSERT_EQ(static_cast<size_t>(covalentRadiusCount - 1), sizeof published / sizeof published[0]);
    for (int z = 1; z < covalentRadiusCount; ++z) {
        EXPECT_EQ(published[z - 1].radius, covalentRadius(z)) << z << " " << published[z - 1].element;
    }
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
