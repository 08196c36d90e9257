// The window's normal modes: the mode panel, the chosen mode's animation and arrows, and the IR spectrum's data.
#pragma once

#include <vector>

#include "input/vibrations.h"

constexpr int animationInterval = 16;  // ms: the one-shot timer of an animated frame
constexpr int modeCaptionSize = 128;   // characters with the terminator

// The frequency sections of the file: the last only, or with everySection
// every one, as the input layer reads them (app/vibrationsource.cpp). False
// when there is none.
bool findVibrations(const char* path, int fileType, bool everySection, std::vector<VibrationSection>* sections);

// Where `v` and `i` get the sections: findVibrations; tests put a finder of their own here.
extern bool (*vibrationFinder)(const char* path, int fileType, bool everySection,
                               std::vector<VibrationSection>* sections);
// The sections forgotten, to be found again at the next `v` or `i`, the panel
// hidden and the atoms at rest: for another input.
void forgetVibrations();

// What the keys do (the key table binds them).
void toggleModePanel();    // v: shows the panel, going to the modes' geometry and animating one; or hides it
void previousMode();       // ,: the line above the chosen one
void nextMode();           // .: the line below
void growAmplitude();      // +, =: amplitude times amplitudeStep, while the panel is shown
void shrinkAmplitude();    // -: divided by it, while the panel is shown
void toggleArrows();       // a: the displacement arrows shown or hidden
void togglePause();        // space: pauses or resumes; with nothing animated, nothing
void toggleIrSpectrum();   // i: the spectrum in the bottom band, or hidden

// The panel's view of the modes (the render layer's hooks, app/renderhooks.cpp).
bool modePanelVisible();
const VibrationSection* vibrationsShown();  // null where the shown geometry has none
const std::vector<int>& modeLineOrder();    // mode indices in the panel's order: imaginary ones first
int chosenLine();                           // -1 none
void chooseLine(int line);                  // chooses that line's mode and animates it, unless paused
const char* chosenModeCaption();            // "Mode 7 of 54: 1612.34 cm-1, IR 45.21 km/mol"; "" none

// Whether a mode moves now: the panel shown, a mode chosen that moves, not paused.
bool animatingMode();
// Before each frame: follows a step to another geometry, and puts the atoms
// where the chosen mode has them at this moment.
void prepareVibrationFrame();
// After the molecule's pass, under its matrices: the arrows when shown.
void drawVibrationExtras();

