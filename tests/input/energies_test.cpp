// Energies: the lines per kind, precedence and the last line winning, ranges between blocks, real files.
#include "input/energies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/filetype.h"
#include "input/index.h"
#include "input/pieces.h"
#include "support/support.h"

namespace {

TEST(Energies, NumbersAsFortranPrintsThem) {
    struct Case {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"  -0.75002282127454D+02 ", true, -75.002282127454},
        {"-232.248910", true, -232.248910},
        {"-1.1550659050717e+02", true, -115.50659050717},
        {"   0.522362044248 NIter", true, 0.522362044248},
        {"  A.U.", false, 0.0},
        {"", false, 0.0},
    };
    for (const Case& c : cases) {
        double value = 0.0;
        EXPECT_EQ(c.read, readEnergyNumber(c.text, static_cast<long>(std::string(c.text).size()), &value)) << c.text;
        if (c.read) {
            EXPECT_DOUBLE_EQ(c.value, value) << c.text;
        }
    }
}

// Per kind: the first text in precedence the lines hold gives the energy, its last line winning.
TEST(Energies, TheFirstTextInPrecedenceAndItsLastLineWin) {
    struct Case {
        const char* name;
        int kind;
        std::string text;
        bool found;
        double energy;
    } cases[] = {
        {"SCF only", fileTypeGaussian,
         " SCF Done:  E(RB3LYP) =  -232.248900     A.U. after   12 cycles\n"
         " SCF Done:  E(RB3LYP) =  -232.248910     A.U. after    8 cycles\n", true, -232.248910},
        {"MP2 over SCF", fileTypeGaussian,
         " SCF Done:  E(RHF) =  -74.9643287914     A.U. after    7 cycles\n"
         " E2 =    -0.3795333610D-01 EUMP2 =    -0.75002282127454D+02\n"
         " SCF Done:  E(RHF) =  -74.9000000000     A.U. after    7 cycles\n", true, -75.002282127454},
        {"semi-empirical", fileTypeGaussian, " Energy=    0.522362044248 NIter=  17.\n", true, 0.522362044248},
        {"Energy= without NIter", fileTypeGaussian, " Energy=    0.522362044248\n", false, 0.0},
        {"GAMESS final over total", fileTypeGamess,
         "                       TOTAL ENERGY =    -382.0500000000\n"
         "      1  FINAL R-B3LYP ENERGY IS     -382.0506353326 AFTER  17 ITERATIONS\n"
         "                       TOTAL ENERGY =    -382.0510000000\n", true, -382.0506353326},
        {"GAMESS total alone", fileTypeGamess, "                       TOTAL ENERGY =    -76.5\n", true, -76.5},
        {"Priroda", fileTypePriroda, "eng>$Energy\neng> E=-2.316169599704e+02\neng> D= 4.0e-16\n", true, -231.6169599704},
        {"Priroda SCF iterations are no total", fileTypePriroda, " it= 6: E=-231.6169599704 g=0.0\n", false, 0.0},
        {"ORCA", fileTypeOrca, "FINAL SINGLE POINT ENERGY      -75.002283425\n", true, -75.002283425},
        {"Psi4 MP2 over SCF", fileTypePsi4,
         "    Total Energy =                        -74.9643287667453393\n"
         "      * MP2 total energy                      =  -75.002378705145020\n", true, -75.002378705145020},
        {"Psi4 SCF", fileTypePsi4, "    Total Energy =                       -379.7701115186704328\n", true,
         -379.7701115186704328},
        {"Molpro MP2 over RHF", fileTypeMolpro,
         " !RHF STATE 1.1 ENERGY                -76.024889896268\n"
         " !MP2 STATE 1.1 ENERGY                -76.228119099454\n", true, -76.228119099454},
        {"Molpro Energy in lower case, dipole no energy", fileTypeMolpro,
         " !RHF STATE  1.1 Energy               -75.992399920894\n"
         " !RHF STATE 1.1 DIPOLE MOMENT           0.00000000     0.00000000     0.82011605\n", true, -75.992399920894},
        {"Molpro CCSD(T) over all", fileTypeMolpro,
         " !RHF STATE 1.1 Energy                -76.0\n !CCSD(T) total energy                -76.240838058396\n", true,
         -76.240838058396},
        {"YRMA prints none", fileTypeYrma, " SCF Done:  E(RHF) =  -1.0  A.U.\n", false, 0.0},
        {"number cut by the end", fileTypeGaussian, " SCF Done:  E(RHF) =", false, 0.0},
    };
    for (const Case& c : cases) {
        EnergyRange range;
        searchEnergies(c.kind, c.text.data(), static_cast<long>(c.text.size()), &range);
        double energy = 0.0;
        EXPECT_EQ(c.found, rangeEnergy(range, &energy)) << c.name;
        if (c.found) {
            EXPECT_EQ(c.energy, energy) << c.name;
        }
    }
}

TEST(Energies, ALaterRangeOverridesTextByText) {
    const std::string early = " SCF Done:  E(RHF) =  -1.5  A.U.\n EUMP2 =  -2.5D+00\n";
    const std::string late = " SCF Done:  E(RHF) =  -1.75  A.U.\n";
    EnergyRange range, later;
    searchEnergies(fileTypeGaussian, early.data(), static_cast<long>(early.size()), &range);
    searchEnergies(fileTypeGaussian, late.data(), static_cast<long>(late.size()), &later);
    joinEnergyRange(&range, later);
    double energy = 0.0;
    ASSERT_TRUE(rangeEnergy(range, &energy));
    EXPECT_EQ(-2.5, energy);  // the MP2 line still comes first in precedence
}

std::string gaussianBlock(int step) {
    std::string text =
        "                         Standard orientation:\n ---------------------------------------------------------------------\n"
        " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
        " Number     Number      Type              X           Y           Z\n"
        " ---------------------------------------------------------------------\n";
    char row[128];
    std::snprintf(row, sizeof row, "      1          6           0        %d.000000    0.000000    0.000000\n", step);
    text += row;
    text += " ---------------------------------------------------------------------\n";
    return text;
}

std::string scfDone(const char* energy) {
    return std::string(" SCF Done:  E(RHF) =  ") + energy + "     A.U. after    7 cycles\n";
}

// The energy after a block is its geometry's; a final reprint is the last geometry's again; the
// lines after the last block, to the end of the file, are the last geometry's.
TEST(Energies, EachGeometryHasTheLinesAfterItsBlock) {
    std::string text = " Entering Gaussian System\n" + scfDone("-9.0") + gaussianBlock(1) + scfDone("-1.0") +
                       scfDone("-1.5") + gaussianBlock(2) + gaussianBlock(3) + scfDone("-3.0") + gaussianBlock(3) +
                       " Normal termination\n";
    text += std::string(3 << 20, ' ') + "\n" + scfDone("-3.25");  // far on: after many window reads
    const long chunk = pieceChunkLimit;
    for (long limit : {chunk, 4096L, 97L}) {
        pieceChunkLimit = limit;
        const std::string path = writeFixture(text, "run.log");
        ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), fileTypeGaussian, &index));
        ASSERT_EQ(3u, index.geometries.size());
        EXPECT_TRUE(index.geometries[0].hasEnergy);
        EXPECT_EQ(-1.5, index.geometries[0].energy) << limit;
        EXPECT_FALSE(index.geometries[1].hasEnergy) << limit;
        EXPECT_TRUE(index.geometries[2].hasEnergy);
        EXPECT_EQ(-3.25, index.geometries[2].energy) << limit;
    }
    pieceChunkLimit = chunk;
}

// CI has the real output files: there a missing folder is a failure, not a skip.
bool onCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

// Every geometry of every real optimisation, against the table made from the files' own lines.
TEST(Energies, RealFilesGiveTheirPrintedEnergies) {
    std::ifstream table(std::string(ZARVEX_SOURCE_DIR) + "/tests/data/energies.txt");
    ASSERT_TRUE(table.good());
    const std::string folder = ZARVEX_REALDATA_DIR;
    std::string line;
    int files = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, field;
        fields >> name;
        std::vector<std::string> expected;
        while (fields >> field) expected.push_back(field);
        const std::string path = folder + "/" + name;
        if (!std::ifstream(path).good()) {
            if (onCi()) FAIL() << "no real output file " << path;
            GTEST_SKIP() << "no real output file " << path;
        }
        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(path.c_str(), detectFileType(path.c_str()), &index)) << name;
        ASSERT_EQ(expected.size(), index.geometries.size()) << name;
        for (size_t i = 0; i < expected.size(); ++i) {
            const GeometryEntry& g = index.geometries[i];
            if (expected[i] == "-") {
                EXPECT_FALSE(g.hasEnergy) << name << " geometry " << i + 1;
                continue;
            }
            ASSERT_TRUE(g.hasEnergy) << name << " geometry " << i + 1;
            // the table keeps 12 decimals, more than any file prints
            EXPECT_NEAR(std::strtod(expected[i].c_str(), nullptr), g.energy, 1e-12 * std::fabs(g.energy) + 1e-12)
                << name << " geometry " << i + 1;
        }
        ++files;
    }
    EXPECT_GE(files, 20);
}

}  // namespace
