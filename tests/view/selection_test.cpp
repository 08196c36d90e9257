// Picking atoms by clicks, the selection's rules, and the measurement line's texts.
#include "view/selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "render/camera.h"
#include "render/labels.h"
#include "support/recorder.h"
#include "support/scene.h"

namespace {

// Copies the first selectedAtomCount entries in pick order, so a comparison checks the order as
// well as the members.
std::vector<int> selection() { return std::vector<int>(selectedAtoms, selectedAtoms + selectedAtomCount); }

// Writes the shared selection directly, without a click, so nothing is toggled and no redraw is
// requested. Numbers aren't checked here: the caller keeps them within what the array holds.
void select(std::initializer_list<int> numbers) {
    selectedAtomCount = 0;
    for (int n : numbers) selectedAtoms[selectedAtomCount++] = n;
}

// Clicks on the window's pixel where the atom's centre shows.
bool clickOn(int number) {
    // Atom numbers start at 1 and the array at 0, so atom 3 is atoms[2].
    const Atom& a = molecule.atoms[number - 1];
    WindowPoint p{};
    EXPECT_TRUE(projectToWindow(a.x, a.y, a.z, &p));
    return selectAtomAt(int(p.x), int(p.y));
}

// Five carbons in a row, 1.5 Å apart, all in view.
void placeRow() {
    placeScene({{6, -3, 0, 0}, {6, -1.5, 0, 0}, {6, 0, 0, 0}, {6, 1.5, 0, 0}, {6, 3, 0, 0}}, 4.0);
}

TEST(SelectAtomAt, ClicksToggleInOrderAndAFifthStartsAgain) {
    placeRow();
    // The steps build on each other: each expected list starts from what the step before left, and
    // the first needs an empty selection. Reordering rows changes their results.
    struct Step {
        int click;  // atom number clicked, 0 for empty space
        bool hit;
        std::vector<int> after;
    };
    const Step steps[] = {
        {3, true, {3}},
        {1, true, {3, 1}},
        {3, true, {1}},           // a selected atom: deselected
        {3, true, {1, 3}},
        {0, false, {1, 3}},       // empty space: the caller clears
        {5, true, {1, 3, 5}},
        {2, true, {1, 3, 5, 2}},
        {4, true, {4}},           // the fifth: a new selection
        {4, true, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        clearRecordedCalls();
        // Pixel (5, 5) lies near the window's corner, away from the row. The miss must return
        // false and leave the selection as it was.
        const bool hit = s.click ? clickOn(s.click) : selectAtomAt(5, 5);
        EXPECT_EQ(s.hit, hit);
        EXPECT_EQ(s.after, selection());
        // Every hit asks for exactly one redraw, whether it adds, removes or restarts; a miss asks
        // for none.
        EXPECT_EQ(s.hit ? 1 : 0, countCalls("glutPostRedisplay"));
    }
}

TEST(ClearSelection, EmptiesItAndRedrawsOnlyWhenSomethingWasSelected) {
    placeRow();
    select({2, 4});
    clearRecordedCalls();
    clearSelection();
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
    // Without this the redraw of the first clear would be counted again below.
    clearRecordedCalls();
    clearSelection();
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
}

TEST(KeepSelectionWithin, NumbersBeyondTheNewCountDropOutInOrder) {
    // With 4 atoms left, 5 and 7 go, and 2 and 3 close up in their old order.
    select({5, 2, 7, 3});
    keepSelectionWithin(4);
    EXPECT_EQ((std::vector<int>{2, 3}), selection());
    // The limit is inclusive: atom 3 still exists when the count is 3.
    keepSelectionWithin(3);
    EXPECT_EQ((std::vector<int>{2, 3}), selection());
    keepSelectionWithin(0);
    EXPECT_TRUE(selection().empty());
}

TEST(MeasurementCaption, DistanceAngleDihedralFromTheAtomsShown) {
    const double pi = 3.141592653589793;
    const double tetrahedral = std::acos(-1.0 / 3.0);
    struct Case {
        const char* name;
        std::vector<Atom> atoms;
        std::vector<int> picked;
        const char* text;
    };
    const Case cases[] = {
        {"nothing", {{6, 0, 0, 0}}, {}, ""},
        {"one atom: its name", {{6, 0, 0, 0}, {8, 1, 0, 0}}, {2}, "O2"},
        {"distance", {{6, 0, 0, 0}, {8, 1.4213, 0, 0}}, {1, 2}, "C1-O2 1.4213 \xC5"},
        {"distance in three dimensions", {{24, 0, 0, 0}, {8, 1.2, -1.1, 0.3}}, {2, 1}, "O2-Cr1 1.6553 \xC5"},
        {"tetrahedral angle",
         {{6, 1, 0, 0}, {6, 0, 0, 0}, {6, std::cos(tetrahedral), std::sin(tetrahedral), 0}},
         {1, 2, 3},
         "C1-C2-C3 109.47 \xB0"},
        {"straight angle", {{8, -1, 0, 0}, {6, 0, 0, 0}, {8, 1.2, 0, 0}}, {1, 2, 3}, "O1-C2-O3 180.00 \xB0"},
        {"folded angle", {{8, 1, 0, 0}, {6, 0, 0, 0}, {8, 2, 0, 0}}, {1, 2, 3}, "O1-C2-O3 0.00 \xB0"},
        {"gauche dihedral",
         {{6, 1, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 1.5}, {6, std::cos(-pi / 3), std::sin(-pi / 3), 1.5}},
         {1, 2, 3, 4},
         "C1-C2-C3-C4 -60.00 \xB0"},
        {"dihedral the other way round",
         {{6, 1, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 1.5}, {6, std::cos(pi / 3), std::sin(pi / 3), 1.5}},
         {1, 2, 3, 4},
         "C1-C2-C3-C4 60.00 \xB0"},
        {"anti dihedral", {{6, 1, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 1.5}, {6, -1, 0, 1.5}}, {1, 2, 3, 4},
         "C1-C2-C3-C4 180.00 \xB0"},
        {"almost eclipsed: no minus zero",
         {{6, 1, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 1.5}, {6, 1, -1e-6, 1.5}},
         {1, 2, 3, 4},
         "C1-C2-C3-C4 0.00 \xB0"},
        {"coincident atoms: no angle", {{8, 1, 0, 0}, {6, 0, 0, 0}, {8, 0, 0, 0}}, {1, 2, 3},
         "O1-C2-O3 undefined"},
        {"collinear atoms: no dihedral", {{6, 0, 0, -1}, {6, 0, 0, 0}, {6, 0, 0, 1}, {6, 1, 0, 1}}, {1, 2, 3, 4},
         "C1-C2-C3-C4 undefined"},
        {"symbol X and numbers past 9", {{0, 0, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 0},
                                          {6, 0, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 0}, {6, 0, 0, 0},
                                          {118, 0, 3, 4}},
         {1, 11}, "X1-Og11 5.0000 \xC5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeScene({}, 2.0);
        setAtomCount(int(c.atoms.size()));
        for (size_t i = 0; i < c.atoms.size(); ++i) molecule.atoms[i] = c.atoms[i];
        selectedAtomCount = 0;
        for (int n : c.picked) selectedAtoms[selectedAtomCount++] = n;
        EXPECT_EQ(std::string(c.text), measurementCaption());
    }
}

// Stepping to a geometry with other coordinates shows the new value at once;
// one with fewer atoms drops the numbers beyond it.
TEST(MeasurementCaption, FollowsTheGeometryShown) {
    placeScene({{6, 0, 0, 0}, {8, 1.2, 0, 0}, {1, 2, 0, 0}}, 2.0);
    select({1, 2});
    EXPECT_STREQ("C1-O2 1.2000 \xC5", measurementCaption());
    molecule.atoms[1].x = 1.25;
    EXPECT_STREQ("C1-O2 1.2500 \xC5", measurementCaption());
    select({1, 3});
    setAtomCount(2);
    EXPECT_STREQ("C1", measurementCaption());
    EXPECT_EQ((std::vector<int>{1}), selection());
}

TEST(MeasurementCaption, ANoticeCoversItWhileShownAndTheLabelLimitIsSaid) {
    placeScene({{6, 0, 0, 0}, {8, 1.2, 0, 0}}, 2.0);
    select({1, 2});
    showMeasurementNotice("Saved x.png");
    EXPECT_STREQ("Saved x.png", measurementCaption());
    endMeasurementNotice();
    EXPECT_STREQ("C1-O2 1.2000 \xC5", measurementCaption());

    select({});
    labelMode = labelsSymbols;
    setAtomCount(maxLabelledAtoms + 1);
    EXPECT_STREQ("Labels of all atoms only up to 2000 atoms: l again labels the selected ones.", measurementCaption());
    labelMode = labelsNone;
    EXPECT_STREQ("", measurementCaption());
}

}  // namespace
