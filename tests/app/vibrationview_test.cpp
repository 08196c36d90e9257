// The window's normal modes: the chosen mode, its motion under an injected clock, the timer and the keys.
#include "app/coordinates.h"
#include "app/vibrationview.h"

#include <gtest/gtest.h>

#include <cmath>

#include <GL/freeglut.h>

#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/readers.h"
#include "model/animation.h"
#include "model/elements.h"
#include "model/molecule.h"
#include "render/bigframe.h"
#include "render/frame.h"
#include "support/outputs.h"
#include "support/recorder.h"
#include "support/support.h"

// The GLUT double's last timer (tests/support/glut_double.cpp).
extern void (*timerCallback)(int);
extern int timerValue;

namespace {

// A bent triatomic, not centred, with three modes of known displacements.
VibrationSection waterLike(std::vector<double> frequencies) {
    VibrationSection s;
    s.sectionOffset = 1000;
    s.geometryOffset = 100;
    s.geometry = {{8, 1.0, 2.0, 3.0}, {1, 1.8, 2.6, 3.0}, {1, 0.2, 2.6, 3.0}};
    const double d[3][9] = {
        {0.0, -0.07, 0.0, 0.43, 0.56, 0.0, -0.43, 0.56, 0.0},
        {0.0, 0.05, 0.0, 0.58, -0.4, 0.0, -0.58, -0.4, 0.0},
        {0.07, 0.0, 0.0, -0.56, 0.43, 0.0, -0.56, -0.43, 0.0},
    };
    for (size_t k = 0; k < frequencies.size(); ++k) {
        Vibration v;
        v.frequency = frequencies[k];
        v.hasIntensity = true;
        v.intensity = 10.0 * static_cast<double>(k + 1);
        v.displacement.assign(d[k % 3], d[k % 3] + 9);
        s.modes.push_back(v);
    }
    return s;
}

// Fires the armed timer as GLUT would after its interval, once.
void fireTimer() {
    void (*f)(int) = timerCallback;
    timerCallback = nullptr;
    if (f) f(timerValue);
}

std::vector<VibrationSection> givenSections;
bool givenFound = false;
bool giveSections(const char*, int, bool, std::vector<VibrationSection>* sections) {
    *sections = givenSections;
    return givenFound;
}

double clockNow = 0.0;  // s
double testClock() { return clockNow; }

// A fresh window state with these sections for `v` to find, and the clock at 100 s.
void startWith(std::vector<VibrationSection> sections) {
    forgetVibrations();
    fireTimer();  // a timer left by the last case finds nothing moving
    stopSteppingGeometries();
    givenSections = std::move(sections);
    givenFound = !givenSections.empty();
    vibrationFinder = giveSections;
    animationClock = testClock;
    clockNow = 100.0;
    setAtomCount(0);
    clearRecordedCalls();
}

class VibrationView : public testing::Test {
    void TearDown() override {
        forgetVibrations();
        vibrationFinder = findVibrations;
        animationClock = monotonicSeconds;
    }
};

}  // namespace

// x0 + A sin(2 pi t / T) d: rest at 0, A d at T/4, rest again at T/2, with the
// atom that moves most moving 0.25 Å at T/4 (scaled by + and -), bonds from x0.
TEST_F(VibrationView, PhasesGiveRestThenAmplitudeThenRest) {
    struct Case {
        const char* name;
        double phase;    // s after the mode was chosen
        int growSteps;   // + keys (negative: - keys)
        double share;    // of A d
    };
    const Case cases[] = {
        {"phase 0", 0.0, 0, 0.0},
        {"a quarter period", 0.25 * animationPeriod, 0, 1.0},
        {"half a period", 0.5 * animationPeriod, 0, 0.0},
        {"a whole period on: no jump where the loop closes", 1.25 * animationPeriod, 0, 1.0},
        {"three quarters: the other way", 0.75 * animationPeriod, 0, -1.0},
        {"a quarter, two + keys", 0.25 * animationPeriod, 2, 1.25 * 1.25},
        {"a quarter, one - key", 0.25 * animationPeriod, -1, 1.0 / 1.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith({waterLike({1595.0, 3657.0, 3756.0})});
        toggleModePanel();
        ASSERT_EQ(3, molecule.atomCount);
        const int bonds = molecule.bondCount;
        std::vector<Atom> rest(molecule.atoms.entries.begin(), molecule.atoms.entries.end());
        for (int i = 0; i < c.growSteps; ++i) growAmplitude();
        for (int i = 0; i > c.growSteps; --i) shrinkAmplitude();
        clockNow += c.phase;
        prepareVibrationFrame();
        const std::vector<double>& d = givenSections[0].modes[0].displacement;
        const double a = c.share * startAmplitude / largestDisplacement(d);
        double largestMove = 0.0;
        for (int i = 0; i < 3; ++i) {
            const Atom& atom = molecule.atoms[i];
            EXPECT_NEAR(rest[size_t(i)].x + a * d[size_t(3 * i)], atom.x, 1e-12);
            EXPECT_NEAR(rest[size_t(i)].y + a * d[size_t(3 * i + 1)], atom.y, 1e-12);
            EXPECT_NEAR(rest[size_t(i)].z + a * d[size_t(3 * i + 2)], atom.z, 1e-12);
            largestMove = std::fmax(largestMove, std::hypot(atom.x - rest[size_t(i)].x, atom.y - rest[size_t(i)].y,
                                                            atom.z - rest[size_t(i)].z));
        }
        EXPECT_NEAR(std::fabs(c.share) * startAmplitude, largestMove, 1e-12);
        EXPECT_EQ(bonds, molecule.bondCount) << "the bonds stay those of x0";
    }
}

// The section's own geometry is shown, centred as any geometry is.
TEST_F(VibrationView, ShowingGoesToTheModesGeometry) {
    startWith({waterLike({1595.0})});
    toggleModePanel();
    ASSERT_EQ(3, molecule.atomCount);
    EXPECT_NEAR(1.0 - 1.0, molecule.atoms[0].x, 1e-12);
    EXPECT_NEAR(2.0 - 2.4, molecule.atoms[0].y, 1e-12);
    EXPECT_NEAR(0.8, molecule.atoms[1].x, 1e-12);
    EXPECT_EQ(8, molecule.atoms[0].atomicNumber);
    EXPECT_EQ(2, molecule.bondCount);
}

TEST_F(VibrationView, FirstImaginaryModeElseTheLowestIsChosen) {
    struct Case {
        const char* name;
        std::vector<double> frequencies;  // cm-1, in the file's order
        const char* caption;
    };
    const Case cases[] = {
        {"imaginary first in the file", {-825.18, 1612.34, 3000.0}, "Mode 1 of 3: 825.18i cm-1, IR 10.00 km/mol"},
        {"imaginary later in the file", {50.0, -106.88, 102.91}, "Mode 1 of 3: 106.88i cm-1, IR 20.00 km/mol"},
        {"two imaginary: the first", {-106.88, -102.91, 161.77}, "Mode 1 of 3: 106.88i cm-1, IR 10.00 km/mol"},
        {"none imaginary: the lowest", {300.0, 100.0, 200.0}, "Mode 2 of 3: 100.00 cm-1, IR 20.00 km/mol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith({waterLike(c.frequencies)});
        toggleModePanel();
        EXPECT_STREQ(c.caption, chosenModeCaption());
    }
}

// Imaginary modes first, then the rest, each in the file's order; , and . step through them.
TEST_F(VibrationView, LinesPutImaginaryModesFirstAndTheKeysStepThem) {
    startWith({waterLike({50.0, -106.88, 102.91})});
    toggleModePanel();
    EXPECT_EQ((std::vector<int>{1, 0, 2}), modeLineOrder());
    EXPECT_EQ(0, chosenLine());
    previousMode();
    EXPECT_EQ(0, chosenLine()) << "no line above the first";
    nextMode();
    EXPECT_STREQ("Mode 2 of 3: 50.00 cm-1, IR 10.00 km/mol", chosenModeCaption());
    nextMode();
    nextMode();
    EXPECT_EQ(2, chosenLine()) << "no line below the last";
    chooseLine(0);
    EXPECT_EQ(0, chosenLine());
}

TEST_F(VibrationView, AModeWithoutIntensityHasNoIntensityInItsCaption) {
    VibrationSection s = waterLike({1612.345});
    s.modes[0].hasIntensity = false;
    startWith({s});
    toggleModePanel();
    EXPECT_STREQ("Mode 1 of 1: 1612.35 cm-1", chosenModeCaption());
}

// One 16 ms one-shot timer while a mode moves; none with nothing animated,
// and no redisplay from the keys that then have nothing to do.
TEST_F(VibrationView, NothingAnimatedArmsNoTimer) {
    struct Case {
        const char* name;
        std::vector<VibrationSection> sections;
        bool showPanel;
        bool pause;
    };
    VibrationSection still = waterLike({100.0});
    still.modes[0].displacement.assign(9, 0.0);
    const Case cases[] = {
        {"panel hidden", {waterLike({100.0})}, false, false},
        {"no sections in the file", {}, true, false},
        {"a mode that does not move", {still}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.sections);
        if (c.showPanel) toggleModePanel();
        EXPECT_EQ(0, countCalls("glutTimerFunc"));
        clearRecordedCalls();
        togglePause();
        prepareVibrationFrame();
        EXPECT_FALSE(animatingMode());
        EXPECT_EQ(0, countCalls("glutTimerFunc"));
        EXPECT_EQ(0, countCalls("glutPostRedisplay")) << "the space bar with nothing animated does nothing";
    }
}

TEST_F(VibrationView, PauseStopsTheTimerAndHoldsThePhase) {
    startWith({waterLike({100.0})});
    toggleModePanel();
    ASSERT_EQ(1, countCalls("glutTimerFunc"));
    EXPECT_EQ(animationInterval, int(callsNamed("glutTimerFunc")[0].args[0]));
    EXPECT_TRUE(animatingMode());
    EXPECT_TRUE(moleculeMoving || molecule.atomCount <= detailedAtoms);
    fireTimer();
    EXPECT_EQ(2, countCalls("glutTimerFunc")) << "re-armed while the mode moves";
    EXPECT_EQ(2, countCalls("glutPostRedisplay")) << "the panel's, then one for the timer";
    clockNow += 0.25;
    togglePause();
    EXPECT_FALSE(animatingMode());
    clearRecordedCalls();
    fireTimer();
    EXPECT_EQ(0, countCalls("glutTimerFunc")) << "paused: the pending timer is not armed again";
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    clockNow += 0.25;  // held: still at the quarter
    prepareVibrationFrame();
    EXPECT_FALSE(moleculeMoving);
    const double held = molecule.atoms[1].x;
    clearRecordedCalls();
    clockNow += 3.1;
    prepareVibrationFrame();
    EXPECT_EQ(held, molecule.atoms[1].x);
    EXPECT_EQ(0, countCalls("glutTimerFunc"));
    togglePause();
    EXPECT_TRUE(animatingMode());
    EXPECT_EQ(1, countCalls("glutTimerFunc")) << "resumed: one timer, until it fires";
    prepareVibrationFrame();
    EXPECT_NEAR(held, molecule.atoms[1].x, 1e-12) << "resumed from where it was held";
}

// Hidden: the atoms go back to x0 and nothing moves.
TEST_F(VibrationView, HidingPutsTheAtomsAtRest) {
    startWith({waterLike({100.0})});
    toggleModePanel();
    std::vector<Atom> rest(molecule.atoms.entries.begin(), molecule.atoms.entries.end());
    clockNow += 0.25;
    prepareVibrationFrame();
    EXPECT_NE(rest[1].x, molecule.atoms[1].x);
    toggleModePanel();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rest[size_t(i)].x, molecule.atoms[i].x);
    EXPECT_FALSE(animatingMode());
    EXPECT_STREQ("Mode 1 of 1: 100.00 cm-1, IR 10.00 km/mol", chosenModeCaption());
}

TEST_F(VibrationView, AmplitudeKeysActOnlyWhileThePanelIsShown) {
    startWith({waterLike({100.0})});
    clearRecordedCalls();
    growAmplitude();
    shrinkAmplitude();
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    toggleModePanel();
    clockNow += 0.25;
    growAmplitude();
    prepareVibrationFrame();
    const std::vector<Atom> grown(molecule.atoms.entries.begin(), molecule.atoms.entries.end());
    toggleModePanel();
    toggleModePanel();  // shown again: the scale stays, the mode starts at rest
    clockNow += 0.25;
    prepareVibrationFrame();
    EXPECT_NEAR(grown[1].x, molecule.atoms[1].x, 1e-12);
}

// With the list of geometries known, `v` goes to the modes' geometry and the
// caption follows it; a step to a geometry without modes stops the motion and
// the panel has none; a step back animates them again.
TEST_F(VibrationView, StepsToAGeometryWithoutModesStopTheMotion) {
    const std::string path =
        writeFixture(" Entering Gaussian System\n" + gaussianStandardBlock(1) + gaussianStandardBlock(2) +
                     gaussianStandardBlock(3), "steps.log");
    startWith({});
    ASSERT_NE(fileTypeNone, detectFileType(path.c_str()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    readCoordinates(inputPath);
    prepareMolecule();
    ASSERT_TRUE(onGeometryKey(GLUT_KEY_END));
    ASSERT_EQ(3u, listedGeometries().geometries.size());
    VibrationSection s;
    s.geometryOffset = listedGeometries().geometries[1].rowsOffset;
    s.geometry = {{6, 2.0, 0.0, 0.0}};
    Vibration v;
    v.frequency = 500.0;
    v.displacement = {1.0, 0.0, 0.0};
    s.modes = {v};
    givenSections = {s};
    givenFound = true;

    toggleModePanel();
    EXPECT_EQ(1, shownGeometryIndex()) << "the modes' geometry";
    EXPECT_STREQ("Geometry 2 of 3", geometryCaption());
    EXPECT_TRUE(animatingMode());
    ASSERT_NE(nullptr, vibrationsShown());

    onGeometryKey(GLUT_KEY_PAGE_DOWN);
    prepareVibrationFrame();
    EXPECT_EQ(nullptr, vibrationsShown());
    EXPECT_FALSE(animatingMode());
    EXPECT_STREQ("", chosenModeCaption());
    clearRecordedCalls();
    fireTimer();
    EXPECT_EQ(0, countCalls("glutTimerFunc"));
    const double read = molecule.atoms[0].x;
    clockNow += 0.25;
    prepareVibrationFrame();
    EXPECT_EQ(read, molecule.atoms[0].x) << "the stepped-to geometry is left as read";

    onGeometryKey(GLUT_KEY_PAGE_UP);
    prepareVibrationFrame();
    EXPECT_NE(nullptr, vibrationsShown());
    EXPECT_TRUE(animatingMode());
    stopSteppingGeometries();
}

// The first step key lists the geometries and, at the last, reads none into
// the table: a moved molecule goes back to x0 when its modes are not the
// shown geometry's.
TEST_F(VibrationView, AStepThatReadsNothingLeavesTheAtomsAtRest) {
    const std::string path = writeFixture(" Entering Gaussian System\n" + gaussianStandardBlock(1) +
                                              gaussianStandardBlock(2), "two.log");
    startWith({waterLike({100.0})});
    ASSERT_NE(fileTypeNone, detectFileType(path.c_str()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    toggleModePanel();
    const std::vector<Atom> rest(molecule.atoms.entries.begin(), molecule.atoms.entries.end());
    clockNow += 0.25;
    prepareVibrationFrame();
    ASSERT_NE(rest[1].x, molecule.atoms[1].x);
    ASSERT_TRUE(onGeometryKey(GLUT_KEY_END));
    prepareVibrationFrame();
    EXPECT_EQ(nullptr, vibrationsShown()) << "no listed geometry has these modes";
    ASSERT_EQ(3, molecule.atomCount);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rest[size_t(i)].x, molecule.atoms[i].x);
    stopSteppingGeometries();
}

// In the frame's calls: one arrow per moving atom once `a` shows them, each
// line along the atom's displacement from the atom's place in this frame.
TEST_F(VibrationView, TheFrameDrawsAnArrowAlongEachDisplacement) {
    VibrationSection s = waterLike({1595.0});
    s.modes[0].displacement = {0.0, -0.07, 0.0, 0.43, 0.56, 0.0, -0.002, 0.0, 0.0};  // the last below 5%
    startWith({s});
    reshapeWindow(600, 600);
    toggleModePanel();
    clockNow += 0.125;
    clearRecordedCalls();
    displayFrame();
    EXPECT_EQ(0, countCalls("gluDisk")) << "no arrows before a";
    toggleArrows();
    clearRecordedCalls();
    displayFrame();
    EXPECT_EQ(2, countCalls("gluDisk")) << "one cone base an arrow";
    std::vector<RecordedCall> ends;
    bool inLines = false;
    for (const RecordedCall& c : recordedCalls) {
        if (c.name == "glBegin") inLines = c.args[0] == GL_LINES;
        if (c.name == "glEnd") inLines = false;
        if (inLines && c.name == "glVertex3d") ends.push_back(c);
    }
    ASSERT_EQ(4u, ends.size());
    const std::vector<double>& d = s.modes[0].displacement;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const double length = std::sqrt(d[3 * k] * d[3 * k] + d[3 * k + 1] * d[3 * k + 1]);
        const double along[2] = {ends[2 * k + 1].args[0] - ends[2 * k].args[0],
                                 ends[2 * k + 1].args[1] - ends[2 * k].args[1]};
        const double drawn = std::hypot(along[0], along[1]);
        EXPECT_NEAR(d[3 * k] / length, along[0] / drawn, 1e-12);
        EXPECT_NEAR(d[3 * k + 1] / length, along[1] / drawn, 1e-12);
        EXPECT_NEAR(0.0, ends[2 * k + 1].args[2] - ends[2 * k].args[2], 1e-12);
        // the line starts on the sphere of the atom where this frame has it
        const Atom& atom = molecule.atoms[k];
        EXPECT_NEAR(0.5 * elementStyle(atom.atomicNumber).radius,
                    std::hypot(ends[2 * k].args[0] - atom.x, ends[2 * k].args[1] - atom.y), 1e-12);
    }
}
