// Keyboard, mouse and visibility handlers that turn and zoom the view.
#pragma once

constexpr double keyTurnStep = 2.0;   // degrees per key press
constexpr double dragTurnStep = 1.0;  // degrees per pixel of right-button drag
constexpr double zoomFactor = 1.2;    // per key press
// Either zoom key stops where its next step would take the view extent past
// this many times the computed extent, or below its inverse: the extent stays
// finite and positive, and every zoom can be undone by the other key.
constexpr double zoomLimit = 1e30;

extern int dragState;     // 0 idle, 1 pressed, 2 dragging
extern int lastPointerX;  // pixels from the left edge
extern int lastPointerY;  // pixels from the top edge

void onSpecialKey(int key, int x, int y);
void onKey(unsigned char key, int x, int y);
void onMouseButton(int button, int state, int x, int y);
void onMouseDrag(int x, int y);
void onVisibility(int state);
