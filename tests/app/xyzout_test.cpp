// The XYZ text and the energies table: symbols, decimals, the comment line,
// energies written back as the file prints them.
#include "app/xyzout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string fileEnergy(double value) {
    char text[fileEnergySize];
    formatFileEnergy(value, text);
    return text;
}

TEST(FileEnergy, TheFilesDigitsComeBack) {
    struct Case {
        const char* printed;
        const char* written;
    };
    const Case cases[] = {
        {"-230.123456789", "-230.123456789"},
        {"-232.24862071", "-232.24862071"},
        {"-76.0266327341", "-76.0266327341"},
        {"-1.5", "-1.5"},
        {"-40.51839000", "-40.51839"},   // trailing zeros are not kept by a number
        {"-0.000000001", "-0.000000001"},
        {"-1234567.123456789012", "-1234567.123456789"},  // a double holds no more
        {"-2.5e13", "-25000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        const std::string written = fileEnergy(std::strtod(c.printed, nullptr));
        EXPECT_EQ(std::strtod(c.printed, nullptr), std::strtod(written.c_str(), nullptr));
        EXPECT_EQ(c.written, written);
    }
}

TEST(XyzFrame, CountCommentAndEightDecimalsPerAtom) {
    const std::vector<Atom> atoms = {{6, 0.0, 1.3966, -0.0}, {0, -1.000000004, 2.5e-9, 12345.123456789}, {1, -0.5, 0.25, 100.0}};
    std::string text;
    appendXyzFrame(&text, atoms, "run.log, geometry 2 of 7, E = -1.5 Eh");
    EXPECT_EQ("3\n"
              "run.log, geometry 2 of 7, E = -1.5 Eh\n"
              "C       0.00000000      1.39660000     -0.00000000\n"
              "X      -1.00000000      0.00000000  12345.12345679\n"
              "H      -0.50000000      0.25000000    100.00000000\n",
              text);
}

TEST(XyzFrame, TheCommentSaysWhatIsKnown) {
    const double energy = -230.123456789;
    EXPECT_EQ("a.log, geometry 3 of 12, E = -230.123456789 Eh", xyzComment("a.log", 3, 12, &energy));
    EXPECT_EQ("a.log, geometry 1 of 1", xyzComment("a.log", 1, 1, nullptr));
    EXPECT_EQ("a.log, last geometry", xyzComment("a.log", 0, 0, nullptr));
    EXPECT_EQ("new\\nline.log, last geometry", xyzComment("new\nline.log", 0, 0, nullptr)) << "one line, always";
}

TEST(EnergiesTable, NumberEnergyAndHeightAboveTheLowest) {
    GeometryIndex index;
    index.geometries.resize(4);
    index.geometries[0].hasEnergy = true;
    index.geometries[0].energy = -76.01;
    index.geometries[1].hasEnergy = false;
    index.geometries[2].hasEnergy = true;
    index.geometries[2].energy = -76.0266327341;
    index.geometries[3].hasEnergy = true;
    index.geometries[3].energy = -76.026;
    EXPECT_EQ("geometry\tE/Eh\tdE/kcal mol-1\n"
              "1\t-76.01\t10.4372\n"
              "2\t\t\n"
              "3\t-76.0266327341\t0.0000\n"
              "4\t-76.026\t0.3970\n",
              energiesTable(index));
    index.droppedGeometries = 10;
    EXPECT_EQ(0u, energiesTable(index).find("geometry\tE/Eh\tdE/kcal mol-1\n11\t")) << "numbered as in the file";
}

}  // namespace

// Every row is what printf's "%-2s %15.8f %15.8f %15.8f" writes: coordinates
// of every size, values on a half of the last decimal, signed zeros, huge ones.
TEST(XyzFrame, RowsAreThoseOfPrintf) {
    std::vector<double> values = {0.0, -0.0, -1e-10, 1e-10, 0.000000005, -0.000000005, 0.000000015, 1.000000025,
                                  -2.123456785, 9999.999999995, 10000.0, -12345.678901234, 1e300, -1e-300,
                                  123456789012.0, 0.5e-8, 2.5e-8};
    unsigned long long state = 20240312;
    auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    };
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, 6.0 * next() - 2.0);  // 0.01 to 10^4 Å
        values.push_back((next() - 0.5) * 2.0 * magnitude);
        // nine decimals ending in 5: a half of the last decimal written, as the file gave it
        values.push_back(std::strtod(std::to_string(static_cast<long long>((next() - 0.5) * 2e12) * 10 + 5).insert(0, "0.").c_str(), nullptr) * 1e3);
    }
    std::vector<Atom> atoms;
    for (size_t i = 0; i + 2 < values.size(); i += 3) atoms.push_back({6, values[i], values[i + 1], values[i + 2]});
    std::string text;
    appendXyzFrame(&text, atoms, "");
    std::string expected = std::to_string(atoms.size()) + "\n\n";
    char row[1200];
    for (const Atom& a : atoms) {
        std::snprintf(row, sizeof row, "%-2s %15.8f %15.8f %15.8f\n", "C", a.x, a.y, a.z);
        expected += row;
    }
    ASSERT_EQ(expected.size(), text.size());
    EXPECT_TRUE(expected == text);
    if (expected != text) {
        size_t at = 0;
        while (expected[at] == text[at]) ++at;
        const size_t from = expected.rfind('\n', at) + 1;
        ADD_FAILURE() << "first difference: " << expected.substr(from, 60) << " / " << text.substr(from, 60);
    }
}
