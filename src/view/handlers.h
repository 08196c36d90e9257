// Keyboard, mouse and visibility handlers that turn and zoom the view.
#pragma once

constexpr double keyTurnStep = 2.0;   // degrees per key press
constexpr double dragTurnStep = 1.0;  // degrees per pixel of drag
constexpr double zoomFactor = 1.2;    // per key press or wheel step
// Either zoom key stops where its next step would take the view extent past
// this many times the computed extent, or below its inverse: the extent stays
// finite and positive, and every zoom can be undone by the other key.
constexpr double zoomLimit = 1e30;
constexpr int wheelAway = 3;     // freeglut's button for one wheel step away from the user: as q
constexpr int wheelTowards = 4;  // one step towards the user: as w

extern int dragState;     // 0 idle, 1 pressed, 2 dragging; cancelDrag may end it
extern int dragButton;    // the button that started the drag: GLUT_LEFT_BUTTON, GLUT_MIDDLE_BUTTON or GLUT_RIGHT_BUTTON
extern bool dragPans;     // the drag moves the molecule across the screen rather than turning it
extern int lastPointerX;  // pixels from the left edge
extern int lastPointerY;  // pixels from the top edge

// What the view's keys do (the key table binds them); each but quitAtOnce asks for a redisplay.
void turnPlusY();    // about the y axis by +keyTurnStep
void turnMinusY();   // about the y axis by -keyTurnStep
void turnPlusX();    // about the x axis by +keyTurnStep
void turnMinusX();   // about the x axis by -keyTurnStep
void turnPlusZ();    // about the z axis by +keyTurnStep
void turnMinusZ();   // about the z axis by -keyTurnStep
void zoomNearer();   // the view extent divided by zoomFactor, within zoomLimit
void zoomFarther();  // multiplied by zoomFactor, within zoomLimit
void resetView();    // no turn, the computed extent, no pan, the centroid the centre
void switchElementStyles();  // the classic element styles, or every element told apart
void quitAtOnce();   // ends the process, status 0

void onSpecialKey(int key, int x, int y);
void onKey(unsigned char key, int x, int y);
// What a key does, whatever modifiers are held: the View menu sends its keys here.
void runKey(unsigned char key);
void onMouseButton(int button, int state, int x, int y);
void onMouseDrag(int x, int y);
void onVisibility(int state);
// Ends a drag or a pending click without turning: the menu bar has taken the pointer.
void cancelDrag();
