// Where keys, buttons and motion go: the menu bar, the accelerators, the
// viewer's handlers; the left drag, the click, the wheel and the reset.
#include "app/routing.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "input/detect.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "support/recorder.h"
#include "support/support.h"
#include "view/handlers.h"
#include "view/menubar.h"
#include "view/orientation.h"

// Plays keyboard, mouse and motion events into the window-level callbacks and judges them by what
// they leave in the viewer's globals: the orientation matrix, the view extent, the open menu and
// the drag state. startViewing puts those globals into one known state, deliver hands over a
// single input with its modifiers, and the table tests go through outcomeOf, which takes a
// snapshot, delivers the inputs and classifies the change. Exits and redraws show up as recorded
// GLUT calls. Because the globals outlive each test, a scenario has to begin with startViewing, or
// it inherits the view, menu or drag of the one before.
extern int glutModifierState;  // what the GLUT double's glutGetModifiers answers

namespace {

const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A molecule whose computed extent is 4, turned and zoomed as a user leaves it;
// Reload finds no file, so it keeps the molecule and only undoes the zoom.
void startViewing() {
    // At 600 by 600 the default input position 300,300 is the centre of the window, clear of the
    // menu bar and of an open menu.
    reshapeWindow(600, 600);
    closeMenu();
    cancelDrag();
    molecule = Molecule{};
    molecule.atomCount = 2;
    // The atoms span 2 - (-2) = 4 along x, a value a double holds exactly, so outcomeOf can
    // compare the extent with == and no tolerance.
    molecule.atoms[0] = {8, 2.0, 0.0, 0.0};
    molecule.atoms[1] = {1, -2.0, 0.0, 0.0};
    currentFileType = fileTypeGaussian;
    std::snprintf(inputPath, sizeof inputPath, "%s", (freshDirectory() + "/gone.log").c_str());
    computeViewExtent();
    std::memcpy(orientationMatrix, identity, sizeof identity);
    // Starting away from the identity is what lets a reset, which restores the identity, be told
    // from a reload, which leaves these two turns in place.
    rotateOrientation(1, 0, 0, 30.0, orientationMatrix);
    rotateOrientation(0, 1, 0, 40.0, orientationMatrix);
    // Assigned after computeViewExtent so that this value stands: 5.76 rather than 4, which makes
    // a return to exactly 4.0 visible.
    viewExtent = 4.0 * 1.2 * 1.2;
    glutModifierState = 0;
    // Comes last so that GLUT calls made by the set-up itself are not counted as effects of the
    // inputs under test.
    clearRecordedCalls();
}

// Compares bytes, not values: 0.0 and -0.0 count as different, so a reset has to write the very
// bit pattern of identity, and a turn by the tiniest amount is noticed.
bool orientationIs(const float* m) { return std::memcmp(m, orientationMatrix, 16 * sizeof(float)) == 0; }

// One input as the window library delivers it.
struct Input {
    // The order matters for reading failures: the numeric value of the kind is printed in a trace
    // further down, with key as 0 and move as 5.
    enum Kind { key, special, press, release, drag, move } kind;
    int code;           // the character, special key or button
    int x = 300, y = 300;
    int modifiers = 0;  // held while it is delivered
};

// Modifiers must be in place before the callback runs, since that is when a handler can ask for
// them. They are cleared afterwards, so a held Ctrl does not leak into the next input; each one
// states its own modifiers.
void deliver(const Input& in) {
    glutModifierState = in.modifiers;
    switch (in.kind) {
        case Input::key: onWindowKey(static_cast<unsigned char>(in.code), in.x, in.y); break;
        case Input::special: onWindowSpecialKey(in.code, in.x, in.y); break;
        case Input::press: onWindowButton(in.code, GLUT_DOWN, in.x, in.y); break;
        case Input::release: onWindowButton(in.code, GLUT_UP, in.x, in.y); break;
        case Input::drag: onWindowDrag(in.x, in.y); break;
        case Input::move: onPointerMove(in.x, in.y); break;
    }
    glutModifierState = 0;
}

void deliverAll(const std::vector<Input>& inputs) {
    for (const Input& in : inputs) deliver(in);
}

// The caller passes the character as the window library reports it, so a control combination needs
// the control code as well as the modifier: key('r', GLUT_ACTIVE_CTRL) is a different input from
// Ctrl+R.
Input key(int c, int modifiers = 0) { return {Input::key, c, 300, 300, modifiers}; }
Input special(int k, int modifiers = 0) { return {Input::special, k, 300, 300, modifiers}; }
Input press(int button, int x, int y) { return {Input::press, button, x, y}; }
Input release(int button, int x, int y) { return {Input::release, button, x, y}; }
Input drag(int x, int y) { return {Input::drag, 0, x, y}; }
// Only the press half of a click. A full click needs unclick after it, which lets a case put a
// drag in between or release over another place.
Input click(int x, int y) { return press(GLUT_LEFT_BUTTON, x, y); }
Input unclick(int x, int y) { return release(GLUT_LEFT_BUTTON, x, y); }

// Where the menu bar puts things, with the GLUT double's font of 7 pixels a character.
const int fileTitle[2] = {20, 10};
const int viewTitle[2] = {66, 10};
const int reloadRow[2] = {40, 33};
const int exitRow[2] = {40, 101};
const int resetRow[2] = {80, 33};

// What the inputs did, as the user could tell.
struct Outcome {
    // Deduced from the extent and the orientation, not counted, so it is 0 or 1 even if several
    // reloads happened.
    int reloads;  // the zoom undone and a redraw, with the file gone
    // A true count of recorded calls, so expecting 1 also catches a command that runs twice.
    int exits;    // glutLeaveMainLoop
    bool turned;
    bool zoomed;  // the view extent changed otherwise
    bool reset;   // the start-up view
};

// Classifies by comparing the end state with a snapshot. From the start at 5.76 and turned: F5
// gives 4.0 with the same matrix, a reload; r gives 4.0 with the identity, a reset; an arrow
// changes the matrix and keeps 5.76, a turn. Identity with the extent still at 5.76 would count as
// a turn, so half a reset fails its case.
Outcome outcomeOf(const std::vector<Input>& inputs) {
    startViewing();
    float before[16];
    std::memcpy(before, orientationMatrix, sizeof before);
    const double extent = viewExtent;
    deliverAll(inputs);
    Outcome o{};
    o.exits = countCalls("glutLeaveMainLoop");
    o.reset = orientationIs(identity) && viewExtent == 4.0;
    // Reset is worked out first because it also brings the extent to 4.0; excluding it here and in
    // turned keeps one command from being reported as two.
    o.reloads = !o.reset && viewExtent == 4.0 && orientationIs(before) ? 1 : 0;
    o.turned = !orientationIs(before) && !o.reset;
    o.zoomed = viewExtent != extent && viewExtent != 4.0;
    return o;
}

TEST(Routing, AcceleratorsReachTheirCommandsBeforeAnyKeyHandler) {
    struct Case {
        const char* name;
        Input input;
        Outcome want;
    };
    // Masking a letter with 0x1F gives its control character: 'r' is 0x72 and becomes 0x12, 'q' is
    // 0x71 and becomes 0x11. The near misses pin down that the modifiers must match exactly: an
    // added Shift, Ctrl or Alt disables an accelerator instead of being ignored.
    const Case cases[] = {
        {"F3 is Exit", special(GLUT_KEY_F3), {0, 1, false, false, false}},
        {"F5 is Reload", special(GLUT_KEY_F5), {1, 0, false, false, false}},
        {"Ctrl+R is Reload", key('r' & 0x1F, GLUT_ACTIVE_CTRL), {1, 0, false, false, false}},
        {"Ctrl+Q is Exit", key('q' & 0x1F, GLUT_ACTIVE_CTRL), {0, 1, false, false, false}},
        {"F1 does nothing", special(GLUT_KEY_F1), {0, 0, false, false, false}},
        {"F2 does nothing", special(GLUT_KEY_F2), {0, 0, false, false, false}},
        {"Shift+F3 is no Exit", special(GLUT_KEY_F3, GLUT_ACTIVE_SHIFT), {0, 0, false, false, false}},
        {"Ctrl+F3 is no Exit", special(GLUT_KEY_F3, GLUT_ACTIVE_CTRL), {0, 0, false, false, false}},
        {"Alt+F5 is no Reload", special(GLUT_KEY_F5, GLUT_ACTIVE_ALT), {0, 0, false, false, false}},
        {"Ctrl+Shift+Q is no Exit", key('q' & 0x1F, GLUT_ACTIVE_CTRL | GLUT_ACTIVE_SHIFT), {0, 0, false, false, false}},
        {"Ctrl+Alt+R is no Reload", key('r' & 0x1F, GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT), {0, 0, false, false, false}},
        {"q zooms", key('q'), {0, 0, false, true, false}},
        {"left arrow turns", special(GLUT_KEY_LEFT), {0, 0, true, false, false}},
        {"down arrow turns", special(GLUT_KEY_DOWN), {0, 0, true, false, false}},
        {"r resets the view", key('r'), {0, 0, false, false, true}},
        {"R does nothing", key('R'), {0, 0, false, false, false}},
        {"Alt+r does nothing", key('r', GLUT_ACTIVE_ALT), {0, 0, false, false, false}},
        {"Ctrl with a plain r does nothing", key('r', GLUT_ACTIVE_CTRL), {0, 0, false, false, false}},
        {"z turns with Alt, as it always has", key('z', GLUT_ACTIVE_ALT), {0, 0, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restarts from startViewing, so the rows are independent and can be reordered
        // or removed freely.
        const Outcome o = outcomeOf({c.input});
        EXPECT_EQ(c.want.reloads, o.reloads);
        EXPECT_EQ(c.want.exits, o.exits);
        EXPECT_EQ(c.want.turned, o.turned);
        EXPECT_EQ(c.want.zoomed, o.zoomed);
        EXPECT_EQ(c.want.reset, o.reset);
        EXPECT_EQ(noMenu, openMenu);
    }
}

// Every way of opening a menu, choosing in it and closing it, and what each does.
TEST(Routing, MenusOpenChooseAndCloseEveryWay) {
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        Outcome want;
        int openAfter;  // the menu left open
    };
    const Case cases[] = {
        {"click File, click Reload",
         {click(fileTitle[0], fileTitle[1]), unclick(fileTitle[0], fileTitle[1]), click(reloadRow[0], reloadRow[1]),
          unclick(reloadRow[0], reloadRow[1])},
         {1, 0, false, false, false}, noMenu},
        {"click File, click Exit",
         {click(fileTitle[0], fileTitle[1]), unclick(fileTitle[0], fileTitle[1]), click(exitRow[0], exitRow[1]),
          unclick(exitRow[0], exitRow[1])},
         {0, 1, false, false, false}, noMenu},
        {"click View, click Reset view",
         {click(viewTitle[0], viewTitle[1]), unclick(viewTitle[0], viewTitle[1]), click(resetRow[0], resetRow[1]),
          unclick(resetRow[0], resetRow[1])},
         {0, 0, false, false, true}, noMenu},
        {"press on Reload, release on Exit chooses nothing",
         {click(fileTitle[0], fileTitle[1]), unclick(fileTitle[0], fileTitle[1]), click(reloadRow[0], reloadRow[1]),
          drag(exitRow[0], exitRow[1]), unclick(exitRow[0], exitRow[1])},
         {0, 0, false, false, false}, menuFile},
        {"press on File, release on Exit chooses nothing",
         {click(fileTitle[0], fileTitle[1]), drag(exitRow[0], exitRow[1]), unclick(exitRow[0], exitRow[1])},
         {0, 0, false, false, false}, menuFile},
        {"second click on File closes",
         {click(fileTitle[0], fileTitle[1]), unclick(fileTitle[0], fileTitle[1]), click(fileTitle[0], fileTitle[1]),
          unclick(fileTitle[0], fileTitle[1])},
         {0, 0, false, false, false}, noMenu},
        {"click on View while File is open opens View",
         {click(fileTitle[0], fileTitle[1]), unclick(fileTitle[0], fileTitle[1]), click(viewTitle[0], viewTitle[1]),
          unclick(viewTitle[0], viewTitle[1])},
         {0, 0, false, false, false}, menuView},
        {"click elsewhere closes, and its drag turns nothing",
         {click(fileTitle[0], fileTitle[1]), unclick(fileTitle[0], fileTitle[1]), click(300, 300), drag(310, 300),
          drag(330, 320), unclick(330, 320)},
         {0, 0, false, false, false}, noMenu},
        {"right press elsewhere closes without turning",
         {click(fileTitle[0], fileTitle[1]), unclick(fileTitle[0], fileTitle[1]), press(GLUT_RIGHT_BUTTON, 300, 300),
          drag(310, 300), drag(330, 320), release(GLUT_RIGHT_BUTTON, 330, 320)},
         {0, 0, false, false, false}, noMenu},
        {"F10 and Enter: Reload", {special(GLUT_KEY_F10), key(13)}, {1, 0, false, false, false}, noMenu},
        {"F10, Down thrice and Enter: Exit",
         {special(GLUT_KEY_F10), special(GLUT_KEY_DOWN), special(GLUT_KEY_DOWN), special(GLUT_KEY_DOWN), key(13)},
         {0, 1, false, false, false}, noMenu},
        {"F10, Down four times wraps to Reload",
         {special(GLUT_KEY_F10), special(GLUT_KEY_DOWN), special(GLUT_KEY_DOWN), special(GLUT_KEY_DOWN),
          special(GLUT_KEY_DOWN), key(13)},
         {1, 0, false, false, false}, noMenu},
        {"F10, Up and Enter: Exit", {special(GLUT_KEY_F10), special(GLUT_KEY_UP), key(13)},
         {0, 1, false, false, false}, noMenu},
        {"F10, Right and Enter: Reset view", {special(GLUT_KEY_F10), special(GLUT_KEY_RIGHT), key(13)},
         {0, 0, false, false, true}, noMenu},
        {"F10 twice closes", {special(GLUT_KEY_F10), special(GLUT_KEY_F10)}, {0, 0, false, false, false}, noMenu},
        {"Shift+F10 opens nothing", {special(GLUT_KEY_F10, GLUT_ACTIVE_SHIFT)}, {0, 0, false, false, false}, noMenu},
        {"Alt+F then R", {key('f', GLUT_ACTIVE_ALT), key('R')}, {1, 0, false, false, false}, noMenu},
        {"Alt+F then r", {key('f', GLUT_ACTIVE_ALT), key('r')}, {1, 0, false, false, false}, noMenu},
        {"Alt+F then E", {key('f', GLUT_ACTIVE_ALT), key('E')}, {0, 1, false, false, false}, noMenu},
        {"Alt+F then Alt+e", {key('f', GLUT_ACTIVE_ALT), key('e', GLUT_ACTIVE_ALT)}, {0, 1, false, false, false}, noMenu},
        {"Alt+Shift+F opens File", {key('F', GLUT_ACTIVE_ALT | GLUT_ACTIVE_SHIFT)}, {0, 0, false, false, false}, menuFile},
        {"Alt+V then r resets", {key('v', GLUT_ACTIVE_ALT), key('r')}, {0, 0, false, false, true}, noMenu},
        {"Alt+F, then Esc closes only the menu", {key('f', GLUT_ACTIVE_ALT), key(27)}, {0, 0, false, false, false}, noMenu},
        {"Ctrl+Alt+F opens nothing", {key('f' & 0x1F, GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT), key('f', GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT)},
         {0, 0, false, false, false}, noMenu},
        {"a letter of no item leaves the menu open", {key('f', GLUT_ACTIVE_ALT), key('x')}, {0, 0, false, false, false}, menuFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = outcomeOf(c.inputs);
        EXPECT_EQ(c.want.reloads, o.reloads);
        EXPECT_EQ(c.want.exits, o.exits);
        EXPECT_EQ(c.want.turned, o.turned);
        EXPECT_EQ(c.want.zoomed, o.zoomed);
        EXPECT_EQ(c.want.reset, o.reset);
        EXPECT_EQ(c.openAfter, openMenu);
        EXPECT_EQ(0, dragState) << "nothing the menu took starts a drag";
    }
    closeMenu();
}

// While a menu is open no key, button or wheel step reaches the viewer: no
// turn, no zoom, no command, no exit; Esc only closes the menu.
TEST(Routing, NothingReachesTheHandlersWhileAMenuIsOpen) {
    // Inputs that an open menu must absorb without closing. Keys with a meaning in a menu, such as
    // r, Enter, Esc or F10, are left out because they choose or close. The right button is pressed
    // at 50,30 and not at 300,300, where such a press closes the menu.
    const std::vector<Input> swallowed = {
        key('q'), key('w'), key('z'), key('x'), key('Q'), key(' '), key('r' & 0x1F, GLUT_ACTIVE_CTRL),
        key('q' & 0x1F, GLUT_ACTIVE_CTRL), special(GLUT_KEY_F3), special(GLUT_KEY_F5), special(GLUT_KEY_F1),
        special(GLUT_KEY_PAGE_DOWN), special(GLUT_KEY_LEFT), special(GLUT_KEY_UP),
        press(wheelAway, 300, 300), release(wheelAway, 300, 300), press(wheelTowards, 30, 30),
        release(wheelTowards, 30, 30), press(GLUT_MIDDLE_BUTTON, 50, 30), release(GLUT_MIDDLE_BUTTON, 50, 30),
        press(GLUT_RIGHT_BUTTON, 50, 30), release(GLUT_RIGHT_BUTTON, 50, 30),
        press(wheelAway, 300, 300),
    };
    for (const Input& opening : {special(GLUT_KEY_F10), key('f', GLUT_ACTIVE_ALT), key('v', GLUT_ACTIVE_ALT)}) {
        for (const Input& in : swallowed) {
            // Names the input by numbers: "0 113" is the key q, as key is kind 0 and 'q' is 113.
            SCOPED_TRACE(std::to_string(int(in.kind)) + " " + std::to_string(in.code));
            // Restarting for every input means that a release is also tried without its press, and
            // that no input profits from the effect of an earlier one.
            startViewing();
            deliver(opening);
            // Fatal on purpose: without an open menu the input would rightly reach the viewer, and
            // the checks below would mislead.
            ASSERT_NE(noMenu, openMenu);
            float before[16];
            std::memcpy(before, orientationMatrix, sizeof before);
            const double extent = viewExtent;
            clearRecordedCalls();
            deliver(in);
            EXPECT_TRUE(orientationIs(before));
            EXPECT_EQ(extent, viewExtent);
            EXPECT_EQ(0, countCalls("glutLeaveMainLoop"));
            // Asks for some menu, not the same one, since the arrows can move between menus: Right
            // takes File to View in the test above.
            EXPECT_NE(noMenu, openMenu) << "a menu stays open";
        }
    }
    startViewing();
    deliver(special(GLUT_KEY_F10));
    deliver(key(27));
    EXPECT_EQ(noMenu, openMenu) << "Esc closes the menu, and the test program lives on";
}

// A key that opens the menu during a drag takes the pointer from it.
TEST(Routing, AMenuOpenedDuringADragEndsIt) {
    startViewing();
    deliverAll({press(GLUT_RIGHT_BUTTON, 300, 300), drag(301, 300), special(GLUT_KEY_F10)});
    EXPECT_EQ(0, dragState);
    // Taken after F10, because the one-pixel drag before it may already have turned the view. The
    // second F10 below closes the menu with the button still held, and the motion after that must
    // not resume the old drag.
    float before[16];
    std::memcpy(before, orientationMatrix, sizeof before);
    deliverAll({drag(320, 310), drag(340, 330), special(GLUT_KEY_F10), drag(360, 330), release(GLUT_RIGHT_BUTTON, 360, 330)});
    EXPECT_TRUE(orientationIs(before));
    EXPECT_EQ(noMenu, openMenu);
}

// A left press on the menu bar during a right drag opens nothing; the drag goes on.
TEST(Routing, TheMenuBarWaitsForADragToEnd) {
    startViewing();
    deliverAll({press(GLUT_RIGHT_BUTTON, 300, 300), drag(301, 300), click(fileTitle[0], fileTitle[1]),
                unclick(fileTitle[0], fileTitle[1])});
    EXPECT_EQ(noMenu, openMenu);
    // 2 is the state of a right drag; finding it here shows that the left press and release
    // neither ended nor replaced it. Just the right button's own release brings it back to 0.
    EXPECT_EQ(2, dragState);
    deliver(release(GLUT_RIGHT_BUTTON, 301, 300));
    EXPECT_EQ(0, dragState);
}

// The same motions with either button give the same orientation, bit for bit.
TEST(Routing, LeftDragTurnsExactlyAsARightDrag) {
    // Runs one path from a fresh start: fourteen steps of 5,3 up to 370,342, then a long jump back
    // to 290,350, so both small and large motions and a change of direction are covered.
    auto dragWith = [](int button) {
        startViewing();
        std::vector<Input> inputs = {press(button, 300, 300)};
        for (int i = 1; i <= 14; ++i) inputs.push_back(drag(300 + 5 * i, 300 + 3 * i));
        inputs.push_back(drag(290, 350));
        inputs.push_back(release(button, 290, 350));
        deliverAll(inputs);
        // Copied out because the next run's startViewing overwrites the shared matrix.
        std::vector<float> m(orientationMatrix, orientationMatrix + 16);
        return m;
    };
    const std::vector<float> left = dragWith(GLUT_LEFT_BUTTON);
    const std::vector<float> right = dragWith(GLUT_RIGHT_BUTTON);
    EXPECT_EQ(0, std::memcmp(left.data(), right.data(), 16 * sizeof(float)));
    // Two drags that did nothing would also agree, so the result is compared with the untouched
    // starting view.
    startViewing();
    EXPECT_NE(0, std::memcmp(left.data(), orientationMatrix, 16 * sizeof(float))) << "it did turn";
}

// A press on the bar away from the titles starts no drag and opens nothing.
TEST(Routing, APressOnTheMenuBarStartsNoDrag) {
    startViewing();
    float before[16];
    std::memcpy(before, orientationMatrix, sizeof before);
    // The pointer leaves the bar for the scene while held, yet must not begin a drag there: where
    // the button went down decides.
    deliverAll({click(400, 10), drag(410, 30), drag(440, 60), unclick(440, 60)});
    EXPECT_TRUE(orientationIs(before));
    EXPECT_EQ(noMenu, openMenu);
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    // the right button still turns from the bar
    deliverAll({press(GLUT_RIGHT_BUTTON, 400, 10), drag(410, 10), drag(440, 10), release(GLUT_RIGHT_BUTTON, 440, 10)});
    EXPECT_FALSE(orientationIs(before));
}

TEST(Routing, WheelStepsZoomAsQAndW) {
    struct Case {
        const char* name;
        int button;
        unsigned char key;
    };
    const Case cases[] = {{"away from the user", wheelAway, 'q'}, {"towards the user", wheelTowards, 'w'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startViewing();
        // Three steps from the same start give the reference for the wheel, in extent and in
        // number of redraws.
        deliverAll({key(c.key), key(c.key), key(c.key)});
        const double byKeys = viewExtent;
        const int redraws = countCalls("glutPostRedisplay");
        startViewing();
        // Each step includes the release, which must add nothing: if it zoomed too, there would be
        // six steps against the keys' three.
        for (int i = 0; i < 3; ++i) deliverAll({press(c.button, 300, 300), release(c.button, 300, 300)});
        EXPECT_EQ(byKeys, viewExtent);
        EXPECT_EQ(redraws, countCalls("glutPostRedisplay"));
    }
    // the other buttons zoom nothing
    for (int button : {GLUT_MIDDLE_BUTTON, 5, 6}) {
        startViewing();
        const double extent = viewExtent;
        deliverAll({press(button, 300, 300), release(button, 300, 300)});
        EXPECT_EQ(extent, viewExtent);
        EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    }
}

}  // namespace
