// A scan in the window: it opens on its last point, the step keys step
// through its points, `g` switches to every geometry and back, and the energy
// plot runs over the points labelled with their first and last values.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/coordinates.h"
#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "support/realdata.h"
#include "view/handlers.h"
#include "view/keys.h"

namespace {

// Start-up on the file as the program runs it.
void startOn(const std::string& path) {
    stopSteppingGeometries();
    molecule = Molecule{};
    ASSERT_NE(fileTypeNone, detectFileType(path.c_str()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    readCoordinates(inputPath);
    ASSERT_GT(molecule.atomCount, 0);
    prepareMolecule();
}

void typeKey(char key) {
    void (*action)() = keyAction(false, key, 0);
    ASSERT_NE(nullptr, action) << key;
    action();
}

// Whether the atom table holds listed geometry `number` as loading it gives it (centred).
bool showsGeometry(long number) {
    Reading reading;
    if (!loadGeometry(listedGeometries(), inputPath, number, &reading)) return false;
    const Molecule shown = molecule;
    showReading(reading);
    prepareMolecule();
    bool same = shown.atomCount == molecule.atomCount;
    for (int i = 0; same && i < molecule.atomCount; ++i) {
        same = shown.atoms[i].x == molecule.atoms[i].x && shown.atoms[i].y == molecule.atoms[i].y &&
               shown.atoms[i].z == molecule.atoms[i].z;
    }
    molecule = shown;
    return same;
}

struct Opening {
    const char* file;
    const char* atStartUp;  // the caption before any key: the top's count and last value, the shown geometry's energy
    const char* atEnd;      // after End: the last point with its energy
    const char* firstLabel;
    const char* lastLabel;
    size_t points;
};

TEST(ScanPoints, AScanOpensOnItsLastPointAndPlotsItsPoints) {
    const Opening cases[] = {
        {"scan/gaussian/g16_dvb_scan_relaxed.log", "Scan point 13 of 13, D25 = 180.00, E = -382.308266 Eh",
         "Scan point 13 of 13, D25 = 180.00, E = -382.308266 Eh", "180.00", "180.00", 13},
        {"scan/orca/orca60_dvb_scan_unrelaxed.out", "Scan point 12 of 12, D7 = 360.00, E = -378.123383 Eh",
         "Scan point 12 of 12, D7 = 360.00, E = -378.123383 Eh", "0.00", "360.00", 12},
        {"orca/orca29_dvb_relaxed_scan.out",
         "Scan point 13 of 13, Dihedral ( 11,  10,   3,   4) = 180.00 \xb0, E = -382.050791 Eh",
         "Scan point 13 of 13, Dihedral ( 11,  10,   3,   4) = 180.00 \xb0, E = -382.050791 Eh", "-180.00", "180.00",
         13},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(c.file);
        startOn(realDataFile(c.file));
        EXPECT_STREQ(c.atStartUp, geometryCaption());
        EXPECT_FALSE(steppingGeometries()) << "the caption reads nothing more";
        onSpecialKey(GLUT_KEY_END, 0, 0);
        EXPECT_STREQ(c.atEnd, geometryCaption());
        ASSERT_NE(nullptr, shownScanPoints());
        EXPECT_EQ(c.points, plottedGeometries().geometries.size());
        EXPECT_EQ(static_cast<long>(c.points) - 1, plottedShownNumber());
        char first[32], last[32];
        ASSERT_TRUE(plottedEndLabels(first, last, sizeof first));
        EXPECT_STREQ(c.firstLabel, first);
        EXPECT_STREQ(c.lastLabel, last);
        EXPECT_TRUE(showsGeometry(shownScanPoints()->points.back().geometry));
        stopSteppingGeometries();
    }
}

// Page Up, Home and Page Down step through the points; `g` shows every
// geometry from the shown point's on, and back the point of the shown
// geometry's optimisation.
TEST(ScanPoints, StepKeysStepThroughPointsAndGSwitches) {
    startOn(realDataFile("scan/gaussian/g16_dvb_scan_relaxed.log"));
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    EXPECT_STREQ("Scan point 12 of 13, D25 = 150.00, E = -382.306951 Eh", geometryCaption());
    onSpecialKey(GLUT_KEY_HOME, 0, 0);
    EXPECT_STREQ("Scan point 1 of 13, D25 = 180.00, E = -382.308267 Eh", geometryCaption());
    onSpecialKey(GLUT_KEY_PAGE_DOWN, 0, 0);
    EXPECT_STREQ("Scan point 2 of 13, D25 = -150.00, E = -382.306951 Eh", geometryCaption());
    const ScanPoints* points = shownScanPoints();
    ASSERT_NE(nullptr, points);
    const long second = points->points[1].geometry;
    EXPECT_TRUE(showsGeometry(second));

    typeKey('g');
    EXPECT_EQ(nullptr, shownScanPoints());
    const size_t all = listedGeometries().geometries.size();
    EXPECT_EQ(61u, all) << "62 blocks, the last repeating the one before";
    EXPECT_EQ(all, plottedGeometries().geometries.size());
    EXPECT_EQ(second, shownGeometryIndex());
    char first[32], last[32];
    EXPECT_FALSE(plottedEndLabels(first, last, sizeof first)) << "every geometry is numbered";
    const std::string caption = geometryCaption();
    EXPECT_EQ(0u, caption.find("Geometry " + std::to_string(second + 1) + " of 61, E = ")) << caption;
    onSpecialKey(GLUT_KEY_PAGE_DOWN, 0, 0);
    EXPECT_EQ(second + 1, shownGeometryIndex());
    EXPECT_TRUE(showsGeometry(second + 1));

    // Back to the points: the one that geometry's optimisation converges to.
    typeKey('g');
    ASSERT_NE(nullptr, shownScanPoints());
    EXPECT_STREQ("Scan point 3 of 13, D25 = -120.00, E = -382.302650 Eh", geometryCaption());
    EXPECT_TRUE(showsGeometry(shownScanPoints()->points[2].geometry));
    // A click on the plot shows a point.
    EXPECT_TRUE(showPlottedNumber(6));
    EXPECT_STREQ("Scan point 7 of 13, D25 = 0.00, E = -382.308273 Eh", geometryCaption());
    stopSteppingGeometries();
}

// A file that is no scan is as it was: the last geometry's caption before a step key, and `g` does nothing.
TEST(ScanPoints, GDoesNothingForAFileThatIsNoScan) {
    startOn(realDataFile("gaussian/g16_dvb_gopt.out"));
    EXPECT_STREQ("Last geometry, E = -382.308267 Eh", geometryCaption());
    typeKey('g');
    EXPECT_FALSE(steppingGeometries());
    EXPECT_STREQ("Last geometry, E = -382.308267 Eh", geometryCaption());
    onSpecialKey(GLUT_KEY_END, 0, 0);
    EXPECT_EQ(nullptr, shownScanPoints());
    typeKey('g');
    EXPECT_EQ(nullptr, shownScanPoints());
    EXPECT_EQ(0u, std::string(geometryCaption()).find("Geometry "));
    stopSteppingGeometries();
}

}  // namespace
