// Where each key, button and pointer motion of the window goes: the menu bar
// first, then the accelerator keys, then the viewer's handlers.
#pragma once

void onWindowKey(unsigned char key, int x, int y);
void onWindowSpecialKey(int key, int x, int y);
void onWindowButton(int button, int state, int x, int y);
void onWindowDrag(int x, int y);
void onPointerMove(int x, int y);  // no button held: only an open menu follows it
