// A measurement through every geometry: the table, the plot's values against
// the model's own on a real optimisation, the band's one plot and its clicks.
#include "app/coordinates.h"
#include "app/measurerun.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/readers.h"
#include "model/measure.h"
#include "model/molecule.h"
#include "model/symbols.h"
#include "render/frame.h"
#include "render/measureplot.h"
#include "render/plot.h"
#include "support/realdata.h"
#include "support/recorder.h"
#include "support/support.h"
#include "view/keys.h"
#include "view/selection.h"

namespace {

// an optimisation of 34 geometries of 9 atoms
const std::string optimisation = realDataFile("gaussian/g98_ch2chfme_opt.gal");

// Start-up on the file as the program runs it.
void startOn(const std::string& path) {
    stopMeasuring();
    stopSteppingGeometries();
    if (measurePlotShown()) toggleMeasurePlot();
    if (plotShown()) togglePlot();
    molecule = Molecule{};
    ASSERT_NE(fileTypeNone, detectFileType(path.c_str()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    readCoordinates(inputPath);
    ASSERT_GT(molecule.atomCount, 0);
    prepareMolecule();
    computeViewExtent();
}

void selectAtoms(std::initializer_list<int> numbers) {
    selectedAtomCount = 0;
    for (int n : numbers) selectedAtoms[selectedAtomCount++] = n;
}

// What the model measures on these atoms of a geometry's table, NaN where one is missing.
double modelValue(const std::vector<Atom>& atoms, const std::vector<int>& numbers) {
    for (int n : numbers)
        if (n > static_cast<int>(atoms.size())) return NAN;
    const auto at = [&](int i) { return atoms[static_cast<size_t>(numbers[static_cast<size_t>(i)] - 1)]; };
    switch (numbers.size()) {
        case 2: return atomDistance(at(0), at(1));
        case 3: return bondAngle(at(0), at(1), at(2));
        default: return dihedralAngle(at(0), at(1), at(2), at(3));
    }
}

// The run's values once its thread has measured them all.
MeasuredRun finishedRun() {
    MeasuredRun run{};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (currentMeasurement(&run) && run.done < run.total && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return run;
}

struct Selected {
    const char* name;
    std::vector<int> atoms;
};
const Selected selections[] = {
    {"distance C1-C2", {1, 2}},
    {"distance to a hydrogen", {1, 7}},
    {"angle C1-C2-C3", {1, 2, 3}},
    {"dihedral C1-C2-C3-C4", {1, 2, 3, 4}},
    {"dihedral out of the ring", {7, 1, 2, 8}},
    {"an atom the geometries lack", {1, 10}},
};

TEST(MeasureAlongList, TheTableHoldsTheModelsValueForEveryGeometry) {
    ASSERT_TRUE(std::ifstream(optimisation).good()) << "no real output file " << optimisation;
    const int kind = detectFileType(optimisation.c_str());
    GeometryIndex index;
    ASSERT_TRUE(buildGeometryIndex(optimisation.c_str(), kind, &index));
    ASSERT_GE(index.geometries.size(), 3u);
    for (const Selected& s : selections) {
        SCOPED_TRACE(s.name);
        std::FILE* out = std::tmpfile();
        ASSERT_TRUE(measureAlongList(index, optimisation.c_str(), s.atoms.data(), static_cast<int>(s.atoms.size()), out));
        std::rewind(out);
        char line[128];
        ASSERT_TRUE(std::fgets(line, sizeof line, out));
        EXPECT_STREQ("geometry\tvalue\n", line);
        for (long i = 0; i < static_cast<long>(index.geometries.size()); ++i) {
            SCOPED_TRACE(i);
            Reading reading;
            ASSERT_TRUE(loadGeometry(index, optimisation.c_str(), i, &reading));
            const double expected = modelValue(reading.atoms, s.atoms);
            const double measured = measureListedGeometry(index, optimisation.c_str(), -1, i, s.atoms.data(),
                                                          static_cast<int>(s.atoms.size()));
            if (std::isnan(expected)) EXPECT_TRUE(std::isnan(measured)) << measured;
            else EXPECT_EQ(expected, measured);  // the same rows converted the same way
            char row[64];
            if (std::isnan(expected)) std::snprintf(row, sizeof row, "%ld\t\n", i + 1);
            else std::snprintf(row, sizeof row, "%ld\t%.4f\n", i + 1, expected);
            ASSERT_TRUE(std::fgets(line, sizeof line, out));
            EXPECT_STREQ(row, line);
        }
        EXPECT_FALSE(std::fgets(line, sizeof line, out)) << "one row per geometry";
        std::fclose(out);
    }
}

std::vector<RecordedCall> plottedPoints();

// Three frames, the second without the third atom.
const char* const frames =
    "3\nfirst\nO 0.0 0.0 0.0\nH 0.96 0.0 0.0\nH -0.24 0.93 0.0\n"
    "2\nsecond\nO 0.0 0.0 0.0\nH 0.97 0.0 0.0\n"
    "3\nthird\nO 0.0 0.0 0.0\nH 0.95 0.0 0.0\nH -0.25 0.92 0.0\n";

TEST(MeasureRunPlot, AGeometryWithoutAnAtomHasAnEmptyFieldAndAGapInThePlot) {
    const std::string path = writeFixture(frames, "three.xyz");
    GeometryIndex index;
    ASSERT_TRUE(buildGeometryIndex(path.c_str(), detectFileType(path.c_str()), &index));
    ASSERT_EQ(3u, index.geometries.size());
    struct Case {
        const char* name;
        std::vector<int> atoms;
        const char* table;
    };
    const Case cases[] = {
        {"distance in all three", {1, 2}, "geometry\tvalue\n1\t0.9600\n2\t0.9700\n3\t0.9500\n"},
        {"angle without the second", {2, 1, 3}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* out = std::tmpfile();
        ASSERT_TRUE(measureAlongList(index, path.c_str(), c.atoms.data(), static_cast<int>(c.atoms.size()), out));
        std::rewind(out);
        std::string table;
        for (int ch; (ch = std::fgetc(out)) != EOF;) table += static_cast<char>(ch);
        std::fclose(out);
        if (c.table) {
            EXPECT_EQ(c.table, table);
            continue;
        }
        const Atom o = {8, 0, 0, 0};
        char expected[128];
        std::snprintf(expected, sizeof expected, "geometry\tvalue\n1\t%.4f\n2\t\n3\t%.4f\n",
                      bondAngle({1, 0.96, 0, 0}, o, {1, -0.24, 0.93, 0}), bondAngle({1, 0.95, 0, 0}, o, {1, -0.25, 0.92, 0}));
        EXPECT_EQ(expected, table);
    }

    // The plot: two points, and no line through the gap.
    startOn(path);
    reshapeWindow(600, 600);
    ASSERT_TRUE(listGeometries());
    selectAtoms({2, 1, 3});
    toggleMeasurePlot();
    const MeasuredRun run = finishedRun();
    ASSERT_EQ(3, run.done);
    EXPECT_TRUE(std::isnan(run.values[1])) << "absent, not zero";
    clearRecordedCalls();
    drawMeasurePlot();
    EXPECT_EQ(2u, plottedPoints().size());
    int strips = 0, stripVertices = 0;
    bool inStrip = false;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glBegin") {
            inStrip = c.args[0] == GL_LINE_STRIP;
            strips += inStrip;
        } else if (c.name == "glEnd") {
            inStrip = false;
        } else if (inStrip && c.name == "glVertex2d") {
            ++stripVertices;
        }
    }
    EXPECT_EQ(2, strips) << "the line breaks at the geometry without the value";
    EXPECT_EQ(2, stripVertices);
    toggleMeasurePlot();
    stopMeasuring();
    stopSteppingGeometries();
    selectedAtomCount = 0;
}

TEST(MeasureAlongList, RefusesOtherThanTwoToFourAtomNumbersFromOne) {
    GeometryIndex index;
    ASSERT_TRUE(buildGeometryIndex(optimisation.c_str(), detectFileType(optimisation.c_str()), &index));
    struct Case {
        const char* name;
        std::vector<int> atoms;
    };
    const Case cases[] = {{"one atom", {1}}, {"five atoms", {1, 2, 3, 4, 5}}, {"atom 0", {0, 1}}, {"negative", {1, -2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* out = std::tmpfile();
        EXPECT_FALSE(measureAlongList(index, optimisation.c_str(), c.atoms.data(), static_cast<int>(c.atoms.size()), out));
        EXPECT_EQ(0L, std::ftell(out)) << "nothing written";
        std::fclose(out);
    }
    const int two[] = {1, 2};
    EXPECT_FALSE(measureAlongList(GeometryIndex(), optimisation.c_str(), two, 2, stdout)) << "nothing listed";
}

TEST(MeasureRunPlot, ValuesComeFromItsThreadAsTheModelMeasuresEachShownGeometry) {
    ASSERT_TRUE(std::ifstream(optimisation).good()) << "no real output file " << optimisation;
    for (const Selected& s : selections) {
        SCOPED_TRACE(s.name);
        startOn(optimisation);
        ASSERT_TRUE(listGeometries());
        selectedAtomCount = 0;
        for (int n : s.atoms) selectedAtoms[selectedAtomCount++] = n;
        const MeasuredRun run = finishedRun();
        const long n = static_cast<long>(listedGeometries().geometries.size());
        ASSERT_EQ(n, run.total);
        ASSERT_EQ(n, run.done);
        const std::vector<double> values(run.values, run.values + run.done);
        // each geometry shown as a step key shows it, measured by the model on the table
        for (long i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            showListedGeometry(i);
            std::vector<Atom> shown;
            for (int k = 0; k < molecule.atomCount; ++k) shown.push_back(molecule.atoms[k]);
            const double expected = modelValue(shown, s.atoms);
            if (std::isnan(expected)) EXPECT_TRUE(std::isnan(values[static_cast<size_t>(i)]));
            else EXPECT_NEAR(expected, values[static_cast<size_t>(i)], 1e-9);  // the shown table is centred
        }
        selectedAtomCount = 0;
    }
    stopMeasuring();
    stopSteppingGeometries();
}

// The band's points, in order, as the plot draws them.
std::vector<RecordedCall> plottedPoints() {
    std::vector<RecordedCall> points;
    bool inPoints = false;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glBegin") inPoints = c.args[0] == GL_POINTS;
        else if (c.name == "glEnd") inPoints = false;
        else if (inPoints && c.name == "glVertex2d") points.push_back(c);
    }
    return points;
}

// Every text drawn, from its raster position on.
std::vector<std::string> textsDrawn() {
    std::vector<std::string> texts;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glRasterPos2i") texts.emplace_back();
        else if (c.name == "glutBitmapCharacter" && !texts.empty()) texts.back() += static_cast<char>(static_cast<unsigned char>(c.args[1]));
    }
    return texts;
}

bool drew(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

TEST(MeasureRunPlot, DrawnAsTheEnergyPlotWithItsUnitAndAClickShowsThatGeometry) {
    startOn(optimisation);
    reshapeWindow(600, 600);
    ASSERT_TRUE(listGeometries());
    selectAtoms({1, 2, 3});
    toggleMeasurePlot();
    const MeasuredRun run = finishedRun();
    const long n = run.total;
    ASSERT_GE(n, 3);
    const PlotLayout p = plotLayout();

    clearRecordedCalls();
    drawMeasurePlot();
    const std::vector<RecordedCall> points = plottedPoints();
    ASSERT_EQ(static_cast<size_t>(n), points.size());
    double lowest = run.values[0], highest = run.values[0];
    for (long i = 0; i < n; ++i) lowest = std::fmin(lowest, run.values[i]), highest = std::fmax(highest, run.values[i]);
    for (long i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(plotX(p, i, n), points[static_cast<size_t>(i)].args[0]);
        const double y = p.bottom - (p.bottom - p.top) * (run.values[i] - lowest) / (highest - lowest);
        EXPECT_NEAR(y, points[static_cast<size_t>(i)].args[1], 1e-9);
    }
    const std::vector<std::string> texts = textsDrawn();
    EXPECT_TRUE(drew(texts, "\xB0")) << "the degree sign, Latin-1";
    char end[32];
    std::snprintf(end, sizeof end, "%.2f", highest);
    EXPECT_TRUE(drew(texts, end));
    std::snprintf(end, sizeof end, "%.2f", lowest);
    EXPECT_TRUE(drew(texts, end));
    std::string names;
    for (int i = 1; i <= 3; ++i) {
        char name[atomNameSize];
        formatAtomName(molecule.atoms[i - 1].atomicNumber, i, name);
        names += (i > 1 ? "-" : "") + std::string(name);
    }
    EXPECT_TRUE(drew(texts, names + " angle, " + std::to_string(n) + " geometries")) << names;

    // A click in the band shows the geometry nearest in x; elsewhere it is not the plot's.
    struct Click {
        const char* name;
        int x, y;
        bool taken;
        long shown;
    };
    const int middle = (p.top + p.bottom) / 2;
    const Click clicks[] = {
        {"on the first", static_cast<int>(std::lround(plotX(p, 0, n))), middle, true, 0},
        {"on the second", static_cast<int>(std::lround(plotX(p, 1, n))), middle, true, 1},
        {"on the last", static_cast<int>(std::lround(plotX(p, n - 1, n))), middle, true, n - 1},
        {"left of the axis: the first", 2, p.bottom + 4, true, 0},
        {"right of the end: the last", 598, p.top, true, n - 1},
        {"just short of halfway to the third", static_cast<int>(std::floor(plotX(p, 1, n) + 0.4 * (plotX(p, 2, n) - plotX(p, 1, n)))), middle, true, 1},
        {"above the band", 300, p.bandY - 1, false, 1},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.taken, clickMeasurePlot(c.x, c.y));
        EXPECT_EQ(c.shown, shownGeometryIndex());
    }
    toggleMeasurePlot();
    EXPECT_FALSE(clickMeasurePlot(300, p.bottom)) << "hidden, it takes no click";
    stopMeasuring();
    stopSteppingGeometries();
    selectedAtomCount = 0;
}

TEST(MeasureRunPlot, TheBandShowsOnePlotAndMNeedsTwoAtoms) {
    startOn(optimisation);
    const auto press = [](int key) { keyAction(false, key, 0)(); };
    selectAtoms({1});
    press('m');
    EXPECT_FALSE(measurePlotShown()) << "one atom: m does nothing";
    press('e');
    EXPECT_TRUE(plotShown());
    selectAtoms({1, 2});
    press('m');
    EXPECT_TRUE(measurePlotShown());
    EXPECT_FALSE(plotShown()) << "m replaces the energies";
    press('e');
    EXPECT_TRUE(plotShown());
    EXPECT_FALSE(measurePlotShown()) << "e replaces the measurement";
    press('m');
    press('m');
    EXPECT_FALSE(measurePlotShown()) << "m on its own plot hides it";
    EXPECT_FALSE(plotShown());
    stopMeasuring();
    stopSteppingGeometries();
    selectedAtomCount = 0;
}

TEST(MeasureRunPlot, AnotherSelectionStartsAnotherRunAndTheTimerRedisplaysUntilItEnds) {
    startOn(optimisation);
    ASSERT_TRUE(listGeometries());
    selectAtoms({1, 2});
    clearRecordedCalls();
    MeasuredRun run{};
    ASSERT_TRUE(currentMeasurement(&run));
    EXPECT_EQ(1, countCalls("glutTimerFunc")) << "a run starts its timer";
    run = finishedRun();
    EXPECT_EQ(1, countCalls("glutTimerFunc")) << "the same selection, the same run";
    stopMeasuring();
    clearRecordedCalls();
    for (int generation = -1; generation < 100; ++generation) onMeasureTimer(generation);
    EXPECT_EQ(0, countCalls("glutPostRedisplay")) << "a stopped run's timer stops";
    EXPECT_EQ(0, countCalls("glutTimerFunc"));
    selectAtoms({2, 1});
    ASSERT_TRUE(currentMeasurement(&run));
    EXPECT_EQ(1, countCalls("glutTimerFunc"));
    EXPECT_EQ(2, run.atoms[0]);
    run = finishedRun();
    const long n = run.total;
    const std::vector<double> before(run.values, run.values + n);
    // the list grows at its end, as a followed file does: the values measured stay
    std::vector<GeometryEntry> added = {listedGeometries().geometries.back()};
    appendGeometries(std::move(added));
    ASSERT_TRUE(currentMeasurement(&run));
    EXPECT_EQ(n + 1, run.total);
    EXPECT_GE(run.done, n) << "kept, not measured again";
    for (long i = 0; i < n; ++i) EXPECT_EQ(before[static_cast<size_t>(i)], run.values[i]);
    run = finishedRun();
    EXPECT_EQ(before.back(), run.values[n]) << "the added one measured";
    selectAtoms({3});
    EXPECT_FALSE(currentMeasurement(&run)) << "one atom measures nothing";
    stopMeasuring();
    stopSteppingGeometries();
    selectedAtomCount = 0;
}

}  // namespace
