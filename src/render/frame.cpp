// Frame drawing.
#include "render/frame.h"

int windowWidth = 0;
int windowHeight = 0;

void reshapeWindow(int, int) {}
void displayFrame() {}
