// Keyboard and mouse.
#include "view/handlers.h"

int dragState = 0;
int lastPointerX = 0;
int lastPointerY = 0;

void onSpecialKey(int, int, int) {}
void onKey(unsigned char, int, int) {}
void onMouseButton(int, int, int, int) {}
void onMouseDrag(int, int) {}
void onVisibility(int) {}
