// The keyboard, mouse and visibility handlers: each binding, the drag, the zoom.
#include "view/handlers.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "model/molecule.h"
#include "render/camera.h"
#include "support/recorder.h"
#include "support/scene.h"
#include "view/clicks.h"
#include "view/orientation.h"
#include "view/pan.h"
#include "view/selection.h"

extern int glutModifierState;  // what the GLUT double's glutGetModifiers answers
extern int glutElapsedTime;    // what its glutGet(GLUT_ELAPSED_TIME) answers next...
extern int glutElapsedStep;    // ...and how far it runs on at each look

namespace {

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A turned start, so that a turn about one axis cannot pass for one about another.
void startTurned() {
    std::memcpy(orientationMatrix, identity, sizeof identity);
    rotateOrientation(1, 0, 0, 30.0, orientationMatrix);
    rotateOrientation(0, 1, 0, 40.0, orientationMatrix);
    dragState = 0;
    lastPointerX = 0;
    lastPointerY = 0;
    viewExtent = 6.0;
    computedViewExtent = 6.0;
    clearRecordedCalls();
}

void expectMatrix(const float* expected) {
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], orientationMatrix[i]);
    }
}

// Each key as one turn of the start matrix, or none, and its redraw request.
struct KeyCase {
    const char* name;
    bool special;
    int key;
    int axisX, axisY, axisZ;
    double degrees;  // 0: no turn
    int redisplays;
};
const KeyCase keyCases[] = {
    {"left arrow", true, GLUT_KEY_LEFT, 0, 1, 0, 2.0, 1},
    {"right arrow", true, GLUT_KEY_RIGHT, 0, 1, 0, -2.0, 1},
    {"up arrow", true, GLUT_KEY_UP, 1, 0, 0, 2.0, 1},
    {"down arrow", true, GLUT_KEY_DOWN, 1, 0, 0, -2.0, 1},
    {"F1", true, GLUT_KEY_F1, 0, 0, 0, 0.0, 0},
    {"F3", true, GLUT_KEY_F3, 0, 0, 0, 0.0, 0},
    {"Home", true, GLUT_KEY_HOME, 0, 0, 0, 0.0, 0},
    {"z", false, 'z', 0, 0, 1, 2.0, 1},
    {"x", false, 'x', 0, 0, 1, -2.0, 1},
    {"Z", false, 'Z', 0, 0, 0, 0.0, 0},
    {"X", false, 'X', 0, 0, 0, 0.0, 0},
    {"Q", false, 'Q', 0, 0, 0, 0.0, 0},
    {"W", false, 'W', 0, 0, 0, 0.0, 0},
    {"space", false, ' ', 0, 0, 0, 0.0, 0},
    {"y", false, 'y', 0, 0, 0, 0.0, 0},
    {"R", false, 'R', 0, 0, 0, 0.0, 0},
    {"code 255", false, 255, 0, 0, 0, 0.0, 0},
};

TEST(Handlers, EachKeyTurnsByItsStepAndRedrawsOnlyWhenBound) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.name);
        startTurned();
        float expected[16];
        std::memcpy(expected, orientationMatrix, sizeof expected);
        if (c.degrees != 0.0) {
            rotateOrientation(c.axisX, c.axisY, c.axisZ, c.degrees, expected);
            EXPECT_NE(0, std::memcmp(expected, orientationMatrix, sizeof expected));
        }
        if (c.special)
            onSpecialKey(c.key, 300, 300);
        else
            onKey(static_cast<unsigned char>(c.key), 300, 300);
        expectMatrix(expected);
        EXPECT_EQ(6.0, viewExtent);
        EXPECT_EQ(c.redisplays, countCalls("glutPostRedisplay"));
        EXPECT_EQ(0, dragState);
    }
}

TEST(Handlers, ZoomKeysScaleTheViewExtentAndComeBackExactly) {
    startTurned();
    float before[16];
    std::memcpy(before, orientationMatrix, sizeof before);
    onKey('q', 0, 0);
    EXPECT_EQ(6.0 / 1.2, viewExtent);
    onKey('w', 0, 0);
    EXPECT_EQ(6.0, viewExtent);
    onKey('w', 0, 0);
    EXPECT_EQ(6.0 * 1.2, viewExtent);
    onKey('q', 0, 0);
    EXPECT_EQ(6.0, viewExtent);
    EXPECT_EQ(4, countCalls("glutPostRedisplay"));
    expectMatrix(before);

    // No bound: the camera may pass the far plane, or come nearer than the near one.
    for (int i = 0; i < 8; ++i) onKey('w', 0, 0);
    EXPECT_NEAR(51.6, 2 * viewExtent, 0.01);
    viewExtent = 6.0;
    for (int i = 0; i < 14; ++i) onKey('q', 0, 0);
    EXPECT_NEAR(0.93, 2 * viewExtent, 0.01);
}

// Thousands of presses either way stop at the zoom's range, finite and
// positive, and as many presses of the other key come back.
TEST(Handlers, ZoomStopsAtItsRangeAndTheOtherKeyUndoesIt) {
    struct Case {
        const char* name;
        unsigned char there, back;
    };
    const Case cases[] = {{"w then q", 'w', 'q'}, {"q then w", 'q', 'w'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startTurned();
        int steps = 0;
        for (int i = 0; i < 4000; ++i) {
            const double before = viewExtent;
            onKey(c.there, 0, 0);
            steps += viewExtent != before;
        }
        EXPECT_TRUE(std::isfinite(viewExtent));
        EXPECT_GT(viewExtent, 0.0);
        EXPECT_LE(viewExtent, 6.0 * zoomLimit);
        EXPECT_GE(viewExtent, 6.0 / zoomLimit);
        // The last step taken is the last one within the range.
        if (c.there == 'w') {
            EXPECT_GT(viewExtent * zoomFactor, 6.0 * zoomLimit);
        } else {
            EXPECT_LT(viewExtent / zoomFactor, 6.0 / zoomLimit);
        }
        EXPECT_EQ(steps, countCalls("glutPostRedisplay")) << "a press at the bound asks for no redraw";
        EXPECT_GT(steps, 300);
        EXPECT_LT(steps, 400);
        for (int i = 0; i < steps; ++i) onKey(c.back, 0, 0);
        EXPECT_NEAR(6.0, viewExtent, 6.0 * 1e-12);
    }
}

// The range follows the extent computed for the molecule shown.
TEST(Handlers, ZoomRangeIsRelativeToTheComputedExtent) {
    startTurned();
    computedViewExtent = 1e-20;
    viewExtent = 1e-20;
    for (int i = 0; i < 1000; ++i) onKey('q', 0, 0);
    EXPECT_GE(viewExtent, 1e-50);
    EXPECT_LT(viewExtent, 1e-49);
    computedViewExtent = 6.0;
}

TEST(Handlers, EscEndsTheProcessAtOnceWithStatusZero) {
    EXPECT_EXIT(onKey(27, 0, 0), ::testing::ExitedWithCode(0), "");
}

TEST(Handlers, VisibleRedrawsAndHiddenDoesNot) {
    startTurned();
    onVisibility(GLUT_NOT_VISIBLE);
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    onVisibility(GLUT_VISIBLE);
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
}

TEST(Handlers, PressAndReleaseWithoutMotionTurnNothing) {
    startTurned();
    float before[16];
    std::memcpy(before, orientationMatrix, sizeof before);
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 10, 10);
    EXPECT_EQ(1, dragState);
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_UP, 10, 10);
    EXPECT_EQ(0, dragState);
    onMouseDrag(50, 50);
    expectMatrix(before);
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    EXPECT_EQ(0, lastPointerX);
    EXPECT_EQ(0, lastPointerY);
}

TEST(Handlers, FirstMotionAfterPressOnlyTakesThePosition) {
    startTurned();
    float before[16];
    std::memcpy(before, orientationMatrix, sizeof before);
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 100, 100);
    onMouseDrag(140, 100);
    expectMatrix(before);
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    EXPECT_EQ(2, dragState);
    EXPECT_EQ(140, lastPointerX);
    EXPECT_EQ(100, lastPointerY);
}

TEST(Handlers, DragTurnsAboutYThenXByThePixelsMoved) {
    startTurned();
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
    onMouseDrag(200, 150);
    float expected[16];
    std::memcpy(expected, orientationMatrix, sizeof expected);
    float otherOrder[16];
    std::memcpy(otherOrder, orientationMatrix, sizeof otherOrder);
    rotateOrientation(0, 1, 0, -10.0, expected);
    rotateOrientation(1, 0, 0, 5.0, expected);
    rotateOrientation(1, 0, 0, 5.0, otherOrder);
    rotateOrientation(0, 1, 0, -10.0, otherOrder);
    EXPECT_NE(0, std::memcmp(expected, otherOrder, sizeof expected));

    onMouseDrag(210, 155);
    expectMatrix(expected);
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
    EXPECT_EQ(210, lastPointerX);
    EXPECT_EQ(155, lastPointerY);

    // The same position again turns by nothing, and still asks for a redraw.
    onMouseDrag(210, 155);
    expectMatrix(expected);
    EXPECT_EQ(2, countCalls("glutPostRedisplay"));

    // Measured from the previous motion, not from the press.
    rotateOrientation(0, 1, 0, 3.0, expected);
    rotateOrientation(1, 0, 0, -7.0, expected);
    onMouseDrag(207, 148);
    expectMatrix(expected);
}

// The middle button moves rather than turns; the wheel and other buttons drag nothing.
TEST(Handlers, OnlyTheLeftAndRightButtonsTurn) {
    const int buttons[] = {GLUT_MIDDLE_BUTTON, wheelAway, wheelTowards, 5, 6};
    for (int button : buttons) {
        SCOPED_TRACE(button);
        startTurned();
        float before[16];
        std::memcpy(before, orientationMatrix, sizeof before);
        onMouseButton(button, GLUT_DOWN, 10, 10);
        onMouseDrag(20, 20);
        onMouseDrag(40, 30);
        onMouseButton(button, GLUT_UP, 40, 30);
        expectMatrix(before);
        EXPECT_EQ(0, dragState);
        EXPECT_EQ(button == GLUT_MIDDLE_BUTTON ? 40 : 0, lastPointerX);
        resetPan();
    }
}

// Where an atom lands on the window, pixels.
WindowPoint onScreen(const Atom& a) {
    WindowPoint p = {};
    EXPECT_TRUE(projectToWindow(a.x, a.y, a.z, &p));
    return p;
}

// A middle drag, or a left drag whose press came with Shift, of N pixels moves
// an atom at the depth of the centre of turning by N pixels on the screen, in
// any turn and at any zoom; the first motion only takes the position.
TEST(Handlers, PanDragsMoveTheMoleculeByThePointersPixels) {
    struct Case {
        const char* name;
        int button, modifiers;
        int dx, dy;        // pixels, right and down
        bool turned;
        double extent;     // Å
    };
    const Case cases[] = {
        {"middle, right and down", GLUT_MIDDLE_BUTTON, 0, 40, 25, false, 6.0},
        {"middle, left and up, turned", GLUT_MIDDLE_BUTTON, 0, -13, -70, true, 6.0},
        {"middle, far away", GLUT_MIDDLE_BUTTON, 0, 7, 3, true, 300.0},
        {"Shift left", GLUT_LEFT_BUTTON, GLUT_ACTIVE_SHIFT, 31, -9, true, 2.5},
        {"Shift and Ctrl left", GLUT_LEFT_BUTTON, GLUT_ACTIVE_SHIFT | GLUT_ACTIVE_CTRL, 5, 5, false, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeScene({{6, 0, 0, 0}, {8, 1.2, -0.5, 0.3}}, c.extent);
        resetPan();
        if (c.turned) {
            rotateOrientation(1, 0, 0, 30.0, orientationMatrix);
            rotateOrientation(0, 1, 0, 40.0, orientationMatrix);
        }
        float before[16];
        std::memcpy(before, orientationMatrix, sizeof before);
        const WindowPoint start = onScreen(molecule.atoms[0]);
        glutModifierState = c.modifiers;
        onMouseButton(c.button, GLUT_DOWN, 300, 300);
        glutModifierState = 0;  // Shift counts at the press only
        onMouseDrag(310, 290);
        onMouseDrag(310 + c.dx, 290 + c.dy);
        onMouseButton(c.button, GLUT_UP, 310 + c.dx, 290 + c.dy);
        const WindowPoint moved = onScreen(molecule.atoms[0]);
        EXPECT_NEAR(start.x + c.dx, moved.x, 1e-9);
        EXPECT_NEAR(start.y + c.dy, moved.y, 1e-9);
        EXPECT_NEAR(start.depth, moved.depth, 1e-9) << "across the screen only";
        expectMatrix(before);
        EXPECT_EQ(0, selectedAtomCount) << "a drag is no click";
    }
    resetPan();
}

// Shift is read at the press: a Shift-click without motion selects as a click
// does, and Shift pressed during a plain left drag does not make it move.
TEST(Handlers, ShiftAtThePressOnly) {
    placeScene({{6, 0, 0, 0}}, 6.0);
    resetPan();
    const WindowPoint atom = onScreen(molecule.atoms[0]);
    glutModifierState = GLUT_ACTIVE_SHIFT;
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, int(atom.x), int(atom.y));
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, int(atom.x), int(atom.y));
    EXPECT_EQ(1, selectedAtomCount);
    glutModifierState = 0;
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 100);
    glutModifierState = GLUT_ACTIVE_SHIFT;
    onMouseDrag(110, 100);
    onMouseDrag(120, 100);
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 120, 100);
    glutModifierState = 0;
    EXPECT_EQ(0.0, panX);
    EXPECT_NE(1.0f, orientationMatrix[0]) << "turned";
}

// Two left clicks on one atom, soon and near, make it the centre of turning
// and zooming; the selection stays as it was before them.
TEST(Handlers, DoubleClickCentresAnAtomThatZoomAndTurnKeepInPlace) {
    placeScene({{6, 0, 0, 0}, {8, 1.2, -0.5, 0.3}, {1, -1.0, 0.8, 0.0}}, 4.0);
    resetPan();
    selectedAtoms[0] = 3;
    selectedAtomCount = 1;
    const WindowPoint oxygen = onScreen(molecule.atoms[1]);
    const int x = int(oxygen.x), y = int(oxygen.y);
    glutElapsedStep = 0;
    glutElapsedTime = 5000;
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
    ASSERT_EQ(2, selectedAtomCount) << "the first click selects";
    glutElapsedTime += doubleClickMilliseconds;
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, x + doubleClickPixels, y - doubleClickPixels);
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, x + doubleClickPixels, y - doubleClickPixels);
    glutElapsedStep = 1000;
    EXPECT_EQ(2, centreAtom);
    ASSERT_EQ(1, selectedAtomCount);
    EXPECT_EQ(3, selectedAtoms[0]);

    // the centre sits mid-window, and stays there through zooms and turns
    const WindowPoint centred = onScreen(molecule.atoms[1]);
    EXPECT_NEAR(300.0, centred.x, 1e-9);
    EXPECT_NEAR(300.0, centred.y, 1e-9);
    for (unsigned char key : {'q', 'q', 'z', 'w'}) {
        onKey(key, 0, 0);
        const WindowPoint p = onScreen(molecule.atoms[1]);
        EXPECT_NEAR(centred.x, p.x, 1e-9) << key;
        EXPECT_NEAR(centred.y, p.y, 1e-9) << key;
    }
    onSpecialKey(GLUT_KEY_LEFT, 0, 0);
    EXPECT_NEAR(centred.x, onScreen(molecule.atoms[1]).x, 1e-9);

    // a pan then a zoom: the centre stays where the pan put it
    onMouseButton(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 300, 300);
    onMouseDrag(300, 300);
    onMouseDrag(350, 280);
    onMouseButton(GLUT_MIDDLE_BUTTON, GLUT_UP, 350, 280);
    const WindowPoint panned = onScreen(molecule.atoms[1]);
    EXPECT_NEAR(350.0, panned.x, 1e-9);
    EXPECT_NEAR(280.0, panned.y, 1e-9);
    onKey('q', 0, 0);
    EXPECT_NEAR(350.0, onScreen(molecule.atoms[1]).x, 1e-9);
    EXPECT_NEAR(280.0, onScreen(molecule.atoms[1]).y, 1e-9);

    // a new geometry keeps the centre on the same atom; r resets pan and centre
    molecule.atoms[1].x += 0.5;
    EXPECT_NEAR(350.0, onScreen(molecule.atoms[1]).x, 1e-9);
    onKey('r', 0, 0);
    EXPECT_EQ(0, centreAtom);
    EXPECT_EQ(0.0, panX);
    EXPECT_EQ(0.0, panY);
}

// Not a double click: too late, too far, another atom, or empty space.
TEST(Handlers, TwoClicksCentreOnlyWhenSoonNearAndOnOneAtom) {
    struct Case {
        const char* name;
        int later;        // milliseconds after the first click
        int dx, dy;       // pixels from the first click
        bool otherAtom;
        bool centred;
    };
    const Case cases[] = {
        {"soon and on the spot", 0, 0, 0, false, true},
        {"just too late", doubleClickMilliseconds + 1, 0, 0, false, false},
        {"just too far right", 10, doubleClickPixels + 1, 0, false, false},
        {"just too far up", 10, 0, -doubleClickPixels - 1, false, false},
        {"another atom", 10, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeScene({{8, 0.03, 0, 3.0}, {8, 0, 0, 0}}, 6.0);  // the first in front of the second
        resetPan();
        const WindowPoint first = onScreen(molecule.atoms[0]);
        const int x = int(first.x), y = int(first.y);
        glutElapsedStep = 0;
        glutElapsedTime += 10000;
        onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
        onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
        glutElapsedTime += c.later;
        if (c.otherAtom) std::swap(molecule.atoms[0], molecule.atoms[1]);  // the same pixel, another atom in front
        onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, x + c.dx, y + c.dy);
        onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, x + c.dx, y + c.dy);
        glutElapsedStep = 1000;
        EXPECT_EQ(c.centred ? 1 : 0, centreAtom);
    }
    resetPan();
}

// A left drag runs the right drag's state machine: first motion takes the
// position, then 1 degree per pixel, y first.
TEST(Handlers, LeftDragTurnsAsTheRightOne) {
    startTurned();
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 0, 0);
    EXPECT_EQ(1, dragState);
    onMouseDrag(200, 150);
    float expected[16];
    std::memcpy(expected, orientationMatrix, sizeof expected);
    rotateOrientation(0, 1, 0, -10.0, expected);
    rotateOrientation(1, 0, 0, 5.0, expected);
    onMouseDrag(210, 155);
    expectMatrix(expected);
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
    // the right button changes nothing in a left drag, and its release does not end it
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 210, 155);
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_UP, 210, 155);
    EXPECT_EQ(2, dragState);
    EXPECT_EQ(GLUT_LEFT_BUTTON, dragButton);
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 210, 155);
    EXPECT_EQ(0, dragState);
}

// Press and release with no motion between is a click: it turns nothing.
TEST(Handlers, ClickWithoutMotionTurnsNothing) {
    for (int button : {GLUT_LEFT_BUTTON, GLUT_RIGHT_BUTTON}) {
        SCOPED_TRACE(button);
        startTurned();
        float before[16];
        std::memcpy(before, orientationMatrix, sizeof before);
        onMouseButton(button, GLUT_DOWN, 100, 100);
        onMouseButton(button, GLUT_UP, 100, 100);
        EXPECT_EQ(0, dragState);
        onMouseDrag(150, 150);
        expectMatrix(before);
        EXPECT_EQ(6.0, viewExtent);
        EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    }
}

// r puts back the start-up view exactly: the identity turn and the computed
// extent, whatever turns and zooms came before.
TEST(Handlers, ResetGivesBackTheStartView) {
    startTurned();
    computedViewExtent = 4.5;
    for (unsigned char k : {'w', 'w', 'z', 'q', 'x', 'x'}) onKey(k, 0, 0);
    onSpecialKey(GLUT_KEY_LEFT, 0, 0);
    clearRecordedCalls();
    onKey('r', 0, 0);
    expectMatrix(identity);
    EXPECT_EQ(4.5, viewExtent);
    EXPECT_EQ(1, countCalls("glutPostRedisplay"));
    // the same turns from there give what they give from the start
    onSpecialKey(GLUT_KEY_UP, 0, 0);
    float expected[16];
    std::memcpy(expected, identity, sizeof expected);
    rotateOrientation(1, 0, 0, 2.0, expected);
    expectMatrix(expected);
    computedViewExtent = 6.0;
}

TEST(Handlers, WheelZoomsOnItsPressOnly) {
    startTurned();
    onMouseButton(wheelAway, GLUT_DOWN, 0, 0);
    EXPECT_EQ(6.0 / 1.2, viewExtent);
    onMouseButton(wheelAway, GLUT_UP, 0, 0);
    EXPECT_EQ(6.0 / 1.2, viewExtent);
    onMouseButton(wheelTowards, GLUT_DOWN, 0, 0);
    onMouseButton(wheelTowards, GLUT_UP, 0, 0);
    EXPECT_EQ(6.0, viewExtent);
    EXPECT_EQ(2, countCalls("glutPostRedisplay"));
}

TEST(Handlers, OtherButtonsDuringADragChangeNothingAndReleaseEndsIt) {
    startTurned();
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0);
    onMouseDrag(10, 10);
    onMouseDrag(12, 10);
    onMouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 12, 10);
    onMouseButton(GLUT_MIDDLE_BUTTON, GLUT_UP, 12, 10);
    EXPECT_EQ(2, dragState);
    float expected[16];
    std::memcpy(expected, orientationMatrix, sizeof expected);
    rotateOrientation(0, 1, 0, -3.0, expected);
    rotateOrientation(1, 0, 0, 0.0, expected);
    onMouseDrag(15, 10);
    expectMatrix(expected);

    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_UP, 15, 10);
    EXPECT_EQ(0, dragState);
    clearRecordedCalls();
    onMouseDrag(90, 90);
    expectMatrix(expected);
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));

    // A new press starts over: its first motion only takes the position again.
    onMouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 90, 90);
    onMouseDrag(95, 95);
    expectMatrix(expected);
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
}

}  // namespace
