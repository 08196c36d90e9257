// The key table's rows: every key of the window, where the menus show it and
// how --help names it. They live in the app because their actions are of
// every layer; the view looks keys up in them (view/keys.h).
#include "view/keys.h"

#include <GL/freeglut.h>

#include "app/follow.h"
#include "app/geometries.h"
#include "app/geometrycopy.h"
#include "app/picture.h"
#include "app/reference.h"
#include "app/vibrationview.h"
#include "render/labels.h"
#include "render/measureplot.h"
#include "render/plot.h"
#include "render/spectrum.h"
#include "resources/menu.h"
#include "view/handlers.h"
#include "view/selection.h"

static void nextGeometry() { onGeometryKey(GLUT_KEY_PAGE_DOWN); }
static void previousGeometry() { onGeometryKey(GLUT_KEY_PAGE_UP); }
static void firstGeometry() { onGeometryKey(GLUT_KEY_HOME); }
static void lastGeometry() { onGeometryKey(GLUT_KEY_END); }
// The plot shows every geometry's energy, so it lists them first, as a step key does.
// The band holds one plot: showing it hides the IR spectrum (togglePlot).
static void toggleEnergyPlot() {
    if (!plotShown()) listGeometries();
    hideMeasurePlot();
    hideSpectrum();
    togglePlot();
}
// The band holds one plot: the measurement replaces the energies; it needs two atoms or more.
static void toggleMeasurementPlot() {
    if (!measurePlotShown()) {
        if (selectedAtomCount < 2 || !listGeometries()) return;
        if (plotShown()) togglePlot();
        hideSpectrum();
    }
    toggleMeasurePlot();
}

constexpr int ctrl = GLUT_ACTIVE_CTRL;
constexpr int any = anyModifiers;
constexpr int plain = withoutCtrlAlt;  // letters beyond z, x, q, w act only when typed plainly

// Rows without a key name for --help what the mouse and the menu bar take
// (onMouseButton, menuBarKey); rows with a menu and no text are its separators.
const KeyBinding keyBindings[] = {
//   special key                 modifiers action            command     menu      menu text              accelerator  help keys             help
    {true,  GLUT_KEY_LEFT,       any,   turnPlusY,        0,          noMenu,   nullptr,               nullptr,     "Left, Right",        "turn about the vertical axis by 2 degrees"},
    {true,  GLUT_KEY_RIGHT,      any,   turnMinusY,       0,          noMenu,   nullptr,               nullptr,     nullptr,              nullptr},
    {true,  GLUT_KEY_UP,         any,   turnPlusX,        0,          noMenu,   nullptr,               nullptr,     "Up, Down",           "turn about the horizontal axis by 2 degrees"},
    {true,  GLUT_KEY_DOWN,       any,   turnMinusX,       0,          noMenu,   nullptr,               nullptr,     nullptr,              nullptr},
    {false, 'z',                 any,   turnPlusZ,        0,          noMenu,   nullptr,               nullptr,     "z, x",               "turn about the axis towards you by 2 degrees"},
    {false, 'x',                 any,   turnMinusZ,       0,          noMenu,   nullptr,               nullptr,     nullptr,              nullptr},
    {false, 'q',                 any,   zoomNearer,       0,          noMenu,   nullptr,               nullptr,     "q, w",               "move the camera nearer, farther (by 1.2)"},
    {false, 'w',                 any,   zoomFarther,      0,          noMenu,   nullptr,               nullptr,     nullptr,              nullptr},
    {false, 0,                   any,   nullptr,          0,          noMenu,   nullptr,               nullptr,     "wheel",              "away from you as q, towards you as w"},
    {false, 'r',                 plain, resetView,        0,          menuView, "~Reset view",         "r",         "r",                  "reset the view: no turn, no zoom, no pan, turning about the centroid"},
    {false, 0,                   any,   nullptr,          0,          menuView, nullptr,               nullptr,     nullptr,              nullptr},
    {true,  GLUT_KEY_PAGE_DOWN,  any,   nextGeometry,     0,          menuView, "~Next geometry",      "Page Down", "Page Down, Page Up", "the next, the previous geometry of the file"},
    {true,  GLUT_KEY_PAGE_UP,    any,   previousGeometry, 0,          menuView, "~Previous geometry",  "Page Up",   nullptr,              nullptr},
    {true,  GLUT_KEY_HOME,       any,   firstGeometry,    0,          menuView, "~First geometry",     "Home",      "Home, End",          "the first, the last geometry"},
    {true,  GLUT_KEY_END,        any,   lastGeometry,     0,          menuView, "~Last geometry",      "End",       nullptr,              nullptr},
    {false, 'f',                 plain, toggleFollowing,  0,          menuView, "F~ollow",             "f",         "f",                  "follow the file or pipe as it grows: on, off"},
    {false, 0,                   any,   nullptr,          0,          menuView, nullptr,               nullptr,     nullptr,              nullptr},
    {false, 'l',                 plain, cycleLabels,      0,          menuView, "La~bels",             "l",         "l",                  "atom labels: symbols, numbered symbols, numbered symbols\n"
                                                                                                                                          "of the selected atoms, none"},
    {false, 'k',                 plain, switchElementStyles, 0,       menuView, "Element st~yles",     "k",         "k",                  "element styles: every element told apart, or the classic few"},
    {false, 'p',                 plain, savePicture,      0,          menuView, "~Save picture",       "p",         "p",                  "save the molecule as a PNG picture, twice the window's size"},
    {false, 'e',                 plain, toggleEnergyPlot, 0,          menuView, "~Energy plot",        "e",         "e",                  "the energy plot of every geometry; a click on it shows one"},
    {false, 'm',                 plain, toggleMeasurementPlot, 0,     menuView, "~Measure along",      "m",         "m",                  "the selected distance, angle or dihedral through every geometry;\n"
                                                                                                                                          "a click on it shows one"},
    {false, 'b',                 plain, toggleReference,  0,          menuView, "Referen~ce",          "b",         "b",                  "the shown geometry as the reference: the others show their RMSD\n"
                                                                                                                                          "to it and its bonds in grey; b on it lets it go"},
    {false, 'g',                 plain, switchScanPoints, 0,          menuView, "Sc~an points",        "g",         "g",                  "a scan: its points, every geometry, in turn"},
    {false, 'v',                 plain, toggleModePanel,  0,          menuVibrations, "~Modes",        "v",         "v",                  "the mode panel of the vibrations, at the right: shown (going to their\n"
                                                                                                                                          "geometry, animating the first imaginary mode, else the lowest), hidden"},
    {false, 0,                   any,   nullptr,          0,          menuVibrations, nullptr,         nullptr,     nullptr,              nullptr},
    {false, ',',                 plain, previousMode,     0,          menuVibrations, "~Previous mode", ",",        ", .",                "the previous, the next mode; a click on the panel's line chooses one"},
    {false, '.',                 plain, nextMode,         0,          menuVibrations, "~Next mode",    ".",         nullptr,              nullptr},
    {false, '+',                 plain, growAmplitude,    0,          menuVibrations, "~Larger amplitude", "+",     "+ (=), -",           "the amplitude times, divided by 1.25 (keypad + and - too)"},
    {false, '=',                 plain, growAmplitude,    0,          noMenu,   nullptr,               nullptr,     nullptr,              nullptr},
    {false, '-',                 plain, shrinkAmplitude,  0,          menuVibrations, "~Smaller amplitude", "-",    nullptr,              nullptr},
    {false, 'a',                 plain, toggleArrows,     0,          menuVibrations, "~Arrows",       "a",         "a",                  "the displacement arrows: shown, hidden"},
    {false, ' ',                 plain, togglePause,      0,          menuVibrations, "Pa~use",        "Space",     "Space",              "pause, resume the animation"},
    {false, 0,                   any,   nullptr,          0,          menuVibrations, nullptr,         nullptr,     nullptr,              nullptr},
    {false, 'i',                 plain, toggleIrSpectrum, 0,          menuVibrations, "~IR spectrum",  "i",         "i",                  "the IR (and Raman) spectrum in the bottom band, replacing another plot;\n"
                                                                                                                                          "a click on a stick chooses its mode"},
    {false, 0,                   any,   nullptr,          0,          noMenu,   nullptr,               nullptr,     "left or right drag", "turn by 1 degree per pixel"},
    {false, 0,                   any,   nullptr,          0,          noMenu,   nullptr,               nullptr,     "middle drag",        "move the molecule across the screen with the pointer;\n"
                                                                                                                                          "so does a left drag begun with Shift"},
    {false, 0,                   any,   nullptr,          0,          noMenu,   nullptr,               nullptr,     "double click",       "on an atom: turn and zoom about it, in the middle of the window"},
    {false, 0,                   any,   nullptr,          0,          noMenu,   nullptr,               nullptr,     "left click",         "on an atom: select it, to measure distances and angles;\n"
                                                                                                                                          "on empty space: clear the selection; on the menu bar: open a menu"},
    {false, 0,                   any,   nullptr,          0,          noMenu,   nullptr,               nullptr,     "F10, Alt+F, Alt+V",  "open the File menu, the View menu"},
    {false, 0,                   any,   nullptr,          0,          noMenu,   nullptr,               nullptr,     "Alt+I",              "open the Vibrations menu"},
    {true,  GLUT_KEY_F1,         0,     nullptr,          IDM_F1KEY,  noMenu,   nullptr,               nullptr,     nullptr,              nullptr},
    {true,  GLUT_KEY_F5,         0,     nullptr,          IDM_RELOAD, menuFile, "~Reload",             "F5, Ctrl+R", "F5, Ctrl+R",         "reload the file"},
    {false, 'r' & 0x1F,          ctrl,  nullptr,          IDM_RELOAD, noMenu,   nullptr,               nullptr,     nullptr,              nullptr},
    {false, 's',                 plain, saveGeometry,     0,          menuFile, "~Save geometry",      "s",         "s",                  "save the shown geometry as an XYZ file, named as for p"},
    {false, 'c' & 0x1F,          ctrl,  copyGeometry,     0,          menuFile, "~Copy geometry",      "Ctrl+C",    "Ctrl+C",             "copy the shown geometry as XYZ text to the clipboard"},
    {false, 0,                   any,   nullptr,          0,          menuFile, nullptr,               nullptr,     nullptr,              nullptr},
    {true,  GLUT_KEY_F3,         0,     nullptr,          IDM_EXIT,   menuFile, "~Exit",               "F3, Ctrl+Q", "F3, Ctrl+Q",         "exit"},
    {false, 'q' & 0x1F,          ctrl,  nullptr,          IDM_EXIT,   noMenu,   nullptr,               nullptr,     nullptr,              nullptr},
    {false, 27,                  any,   quitAtOnce,       0,          noMenu,   nullptr,               nullptr,     "Esc",                "close an open menu; else quit at once"},
};
const int keyBindingCount = sizeof keyBindings / sizeof keyBindings[0];
