// Scan points of real relaxed and rigid scans: the scan from the file's top,
// each point's value, geometry and energy, cut files and disagreeing summaries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input/detect.h"
#include "input/index.h"
#include "input/readers.h"
#include "input/scan.h"
#include "support/gzip.h"
#include "support/realdata.h"
#include "support/support.h"

namespace {

constexpr double valueTolerance = 1e-3;  // degrees: the points' tables print 4 decimals, the facts 5 or 8
constexpr double energyTolerance = 1e-9; // hartree: the energies as printed, to 9 decimals or more

struct ExpectedPoint {
    double value;
    int headerLine;  // 1-based line of the header of the point's coordinate block
    double energy;   // hartree
};

// tests/input/data/scan-points.txt: file, point, value, header line, energy, tab-separated.
std::map<std::string, std::vector<ExpectedPoint>> expectedPoints() {
    std::map<std::string, std::vector<ExpectedPoint>> table;
    std::ifstream in(ZARVEX_SOURCE_DIR "/tests/input/data/scan-points.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file;
        int point;
        ExpectedPoint p;
        fields >> file >> point >> p.value >> p.headerLine >> p.energy;
        table[file].push_back(p);
    }
    return table;
}

std::vector<std::string> fileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The coordinates of the block whose header is at `headerLine`, read
// literally: Gaussian's rows after the column heads (number, Z, type, x, y,
// z), ORCA's rows after the dashes (symbol, x, y, z).
std::vector<Atom> blockAt(const std::vector<std::string>& lines, int headerLine, bool gaussian) {
    std::vector<Atom> atoms;
    for (size_t i = static_cast<size_t>(headerLine) + (gaussian ? 4 : 1); i < lines.size(); ++i) {
        const std::string& row = lines[i];
        Atom a{};
        int number, type;
        char symbol[8];
        if (gaussian ? std::sscanf(row.c_str(), "%d %d %d %lf %lf %lf", &number, &a.atomicNumber, &type, &a.x,
                                   &a.y, &a.z) != 6
                     : std::sscanf(row.c_str(), "%7s %lf %lf %lf", symbol, &a.x, &a.y, &a.z) != 4)
            break;
        atoms.push_back(a);
    }
    return atoms;
}

struct ScanFile {
    const char* name;
    int fileType;
    int kind;
    int pointCount;
    const char* coordinate;
    const char* unit;
    double lastValue;
};

const ScanFile scanFiles[] = {
    {"scan/gaussian/g16_dvb_scan_relaxed.log", fileTypeGaussian, scanGaussian, 13, "D25", "", 180.0},
    {"scan/orca/orca60_dvb_scan_unrelaxed.out", fileTypeOrca, scanOrcaRigid, 12, "D7", "", 360.0},
    {"orca/orca29_dvb_relaxed_scan.out", fileTypeOrca, scanOrcaRelaxed, 13, "Dihedral ( 11,  10,   3,   4)", "\xb0",
     180.0},
};

// The points of a file as listing them gives.
ScanPoints listed(const std::string& path, int fileType, GeometryIndex* index) {
    ScanTop top;
    EXPECT_EQ(fileType, detectFileType(path.c_str()));
    EXPECT_TRUE(detectScan(fileType, &top));
    EXPECT_TRUE(buildGeometryIndex(path.c_str(), fileType, index));
    ScanPoints points;
    listScanPoints(path.c_str(), *index, top, &points);
    return points;
}

TEST(ScanPoints, RealScansGiveTheirPointsValuesGeometriesAndEnergies) {
    const auto expected = expectedPoints();
    for (const ScanFile& f : scanFiles) {
        SCOPED_TRACE(f.name);
        const std::string path = realDataFile(f.name);
        ASSERT_TRUE(expected.count(f.name)) << "no expected points";
        const std::vector<ExpectedPoint>& want = expected.at(f.name);
        GeometryIndex index;
        const ScanPoints points = listed(path, f.fileType, &index);
        EXPECT_EQ(f.kind, points.top.kind);
        EXPECT_EQ(f.pointCount, points.top.pointCount);
        EXPECT_STREQ(f.coordinate, points.top.name);
        EXPECT_STREQ(f.unit, points.top.unit);
        EXPECT_TRUE(points.top.hasLastValue);
        EXPECT_NEAR(f.lastValue, points.top.lastValue, 1e-9);
        EXPECT_TRUE(points.summaryFound);
        EXPECT_TRUE(points.summaryAgrees);
        ASSERT_EQ(want.size(), points.points.size());
        const std::vector<std::string> lines = fileLines(readWholeFile(path));
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i + 1));
            const ScanPoint& p = points.points[i];
            EXPECT_NEAR(want[i].value, p.value, valueTolerance);
            ASSERT_TRUE(p.hasEnergy);
            EXPECT_NEAR(want[i].energy, p.energy, energyTolerance);
            Reading reading;
            ASSERT_TRUE(loadGeometry(index, path.c_str(), p.geometry, &reading));
            const std::vector<Atom> block = blockAt(lines, want[i].headerLine, f.fileType == fileTypeGaussian);
            ASSERT_EQ(block.size(), reading.atoms.size());
            for (size_t a = 0; a < block.size(); ++a) {
                EXPECT_NEAR(block[a].x, reading.atoms[a].x, 1e-9);
                EXPECT_NEAR(block[a].y, reading.atoms[a].y, 1e-9);
                EXPECT_NEAR(block[a].z, reading.atoms[a].z, 1e-9);
            }
        }
    }
}

// The command line's one call, on the plain file and on its gzip copy: the same points.
TEST(ScanPoints, TheCommandLinesListingGivesThePointsOfAPlainAndAGzipFile) {
    const auto expected = expectedPoints();
    for (const ScanFile& f : scanFiles) {
        SCOPED_TRACE(f.name);
        const std::string path = realDataFile(f.name);
        const std::string gzipped = writeFixture(gzipMember(readWholeFile(path)), "scan.out.gz");
        for (const std::string& file : {path, gzipped}) {
            SCOPED_TRACE(file);
            ScanPoints points;
            ASSERT_TRUE(listFileScanPoints(file.c_str(), &points));
            EXPECT_STREQ(f.coordinate, points.top.name);
            const std::vector<ExpectedPoint>& want = expected.at(f.name);
            ASSERT_EQ(want.size(), points.points.size());
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_NEAR(want[i].value, points.points[i].value, valueTolerance);
                EXPECT_NEAR(want[i].energy, points.points[i].energy, energyTolerance);
            }
        }
    }
    ScanPoints none;
    EXPECT_FALSE(listFileScanPoints(realDataFile("gaussian/g16_dvb_gopt.out").c_str(), &none));
    EXPECT_TRUE(none.points.empty());
}

// The file's text up to the start of its line `line` (1-based).
std::string upToLine(const std::string& text, int line) {
    size_t at = 0;
    for (int n = 1; n < line && at != std::string::npos; ++n) at = text.find('\n', at) + 1;
    return text.substr(0, at);
}

// A job cut while it runs: the points whose optimisation (or energy) is complete.
TEST(ScanPoints, ACutScanListsThePointsThatAreComplete) {
    struct Case {
        const char* file;
        int fileType;
        int cutLine;  // the file ends before this line
        size_t points;
    };
    const Case cases[] = {
        {"scan/gaussian/g16_dvb_scan_relaxed.log", fileTypeGaussian, 17000, 6},    // in point 7's optimisation
        {"scan/gaussian/g16_dvb_scan_relaxed.log", fileTypeGaussian, 969, 0},      // just before the first marker
        {"scan/gaussian/g16_dvb_scan_relaxed.log", fileTypeGaussian, 1060, 1},     // after the first point's table
        {"scan/orca/orca60_dvb_scan_unrelaxed.out", fileTypeOrca, 4300, 5},        // in point 6's block's SCF
        {"scan/orca/orca60_dvb_scan_unrelaxed.out", fileTypeOrca, 4225, 5},        // in point 6's coordinates
        {"orca/orca29_dvb_relaxed_scan.out", fileTypeOrca, 20000, 5},              // in step 6's optimisation
        {"orca/orca29_dvb_relaxed_scan.out", fileTypeOrca, 1116, 1},               // just after step 1 converged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " cut at line " + std::to_string(c.cutLine));
        const std::string cut = writeFixture(upToLine(readWholeFile(realDataFile(c.file)), c.cutLine), "cut.out");
        GeometryIndex index;
        const ScanPoints points = listed(cut, c.fileType, &index);
        EXPECT_EQ(c.points, points.points.size());
        EXPECT_FALSE(points.summaryAgrees);
        for (const ScanPoint& p : points.points) EXPECT_TRUE(index.geometries[static_cast<size_t>(p.geometry)].complete);
    }
}

// A summary that disagrees with the points found is only found to disagree:
// the points stay those of their own markers.
TEST(ScanPoints, ASummaryThatDisagreesLeavesThePoints) {
    struct Case {
        const char* file;
        int fileType;
        const char* text;     // in the summary
        const char* changed;  // the same length
    };
    const Case cases[] = {
        {"scan/gaussian/g16_dvb_scan_relaxed.log", fileTypeGaussian, "D25        180.00000-150.00008",
         "D25        170.00000-150.00008"},
        {"scan/gaussian/g16_dvb_scan_relaxed.log", fileTypeGaussian, "Eigenvalues --    -0.30827  -0.30695",
         "Eigenvalues --    -0.30827  -0.31695"},
        {"orca/orca29_dvb_relaxed_scan.out", fileTypeOrca, "\n -150.00000000 -382.04947077\n",
         "\n -140.00000000 -382.04947077\n"},
    };
    const auto expected = expectedPoints();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed);
        std::string text = readWholeFile(realDataFile(c.file));
        const size_t at = text.find(c.text);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, std::strlen(c.changed), c.changed);
        GeometryIndex index;
        const ScanPoints points = listed(writeFixture(text, "summary.out"), c.fileType, &index);
        EXPECT_TRUE(points.summaryFound);
        EXPECT_FALSE(points.summaryAgrees);
        const std::vector<ExpectedPoint>& want = expected.at(c.file);
        ASSERT_EQ(want.size(), points.points.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(want[i].value, points.points[i].value, valueTolerance);
    }
}

TEST(DetectScan, TheTopNamesTheScanOrNone) {
    struct Case {
        const char* name;
        int fileType;
        const char* text;
        int kind;
        int points;
        const char* coordinate;
        double lastValue;
    };
    const Case cases[] = {
        {"Gaussian angle", fileTypeGaussian,
         " A       1       2       3 S   4 5.000\n"
         " ! A3    A(1,2,3)              100.0            Scan                            !\n"
         " Number of optimizations in scan=   5\n",
         scanGaussian, 5, "A3", 120.0},
        {"Gaussian dihedral past 180", fileTypeGaussian,
         " D       3       4       9      10 S  12 30.000\n"
         " ! D25   D(3,4,9,10)           180.0            Scan                            !\n"
         " Number of optimizations in scan=  13\n",
         scanGaussian, 13, "D25", 180.0},
        {"Gaussian optimisation", fileTypeGaussian,
         " ! D25   D(3,4,9,10)           180.0            estimate D2E/DX2                !\n", scanNone, 0, "", 0.0},
        {"Gaussian scan count without a scanned row", fileTypeGaussian, " Number of optimizations in scan=  13\n",
         scanNone, 0, "", 0.0},
        {"ORCA parameter scan", fileTypeOrca,
         "-> SCF surface will be mapped\n            D7: range=   0.00000000 .. 360.00000000  steps=   12\n",
         scanOrcaRigid, 12, "D7", 360.0},
        {"ORCA relaxed bond", fileTypeOrca,
         "*    Relaxed Surface Scan    *\n        Bond (  1,   2):   range=   1.00000000 .. 2.00000000  steps =    6\n",
         scanOrcaRelaxed, 6, "Bond (  1,   2)", 2.0},
        {"ORCA single point", fileTypeOrca, "FINAL SINGLE POINT ENERGY      -381.414685653044\n", scanNone, 0, "", 0.0},
        {"another kind", fileTypeGamess, " Number of optimizations in scan=  13\n", scanNone, 0, "", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanTop top;
        EXPECT_EQ(c.kind != scanNone, detectScanIn(c.text, static_cast<long>(std::strlen(c.text)), c.fileType, &top));
        EXPECT_EQ(c.kind, top.kind);
        EXPECT_EQ(c.points, top.pointCount);
        EXPECT_STREQ(c.coordinate, top.name);
        if (c.kind != scanNone) {
            EXPECT_NEAR(c.lastValue, top.lastValue, 1e-9);
        }
    }
}

// A file that is no scan: its top keeps nothing that makes it one.
TEST(DetectScan, AnOptimisationIsNoScan) {
    const std::string path = realDataFile("gaussian/g16_dvb_gopt.out");
    ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
    ScanTop top;
    EXPECT_FALSE(detectScan(fileTypeGaussian, &top));
    EXPECT_EQ(scanNone, top.kind);
}

TEST(FormatScanPoint, NameTwoDecimalsAndAUnitOnlyWhereKnown) {
    ScanTop gaussian;
    std::snprintf(gaussian.name, sizeof gaussian.name, "D25");
    ScanTop orca;
    std::snprintf(orca.name, sizeof orca.name, "Dihedral ( 11,  10,   3,   4)");
    orca.unit = "\xb0";
    char text[160];
    formatScanPoint(gaussian, 13, 13, true, 180.00002, text, sizeof text);
    EXPECT_STREQ("Scan point 13 of 13, D25 = 180.00", text);
    formatScanPoint(gaussian, 2, 13, true, -150.00008, text, sizeof text);
    EXPECT_STREQ("Scan point 2 of 13, D25 = -150.00", text);
    formatScanPoint(orca, 1, 13, true, -180.0, text, sizeof text);
    EXPECT_STREQ("Scan point 1 of 13, Dihedral ( 11,  10,   3,   4) = -180.00 \xb0", text);
    formatScanPoint(orca, 1, 13, false, 0.0, text, sizeof text);
    EXPECT_STREQ("Scan point 1 of 13", text);
}

TEST(WriteScanPoints, HeaderAndOneRowPerPoint) {
    ScanPoints points;
    std::snprintf(points.top.name, sizeof points.top.name, "D25");
    points.points = {{0, 180.0, true, -382.308266559}, {5, -150.00008, true, -382.306950767}, {9, 30.0, false, 0.0}};
    const std::string path = freshDirectory() + "/points.tsv";
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, out);
    writeScanPoints(out, points);
    std::fclose(out);
    EXPECT_EQ("point\tD25\tE/Eh\tdE/kcal mol-1\n"
              "1\t180.000000\t-382.308266559\t0.0000\n"
              "2\t-150.000080\t-382.306950767\t0.8257\n"
              "3\t30.000000\t\t\n",
              readWholeFile(path));
}

}  // namespace
