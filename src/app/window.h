// The one window: creation, scene set-up, event wiring and the main loop.
#pragma once

constexpr int windowDisplayMode = 26;  // GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH
constexpr int initialWindowWidth = 600;   // pixels
constexpr int initialWindowHeight = 600;  // pixels
constexpr int initialWindowLeft = 100;    // pixels from the screen's left edge
constexpr int initialWindowTop = 50;      // pixels from the screen's top edge

int openViewerWindow(int argc, char** argv);  // 0 if the main loop returns
