// What the window system needs of this platform (X11 through freeglut), kept in one place.
#pragma once

constexpr int windowIconSizes[] = {32, 20, 16, 40};  // pixels, in the order the icon holds them
constexpr int windowIconCount = sizeof windowIconSizes / sizeof windowIconSizes[0];
constexpr int windowIconValueCount = 2 * 4 + 32 * 32 + 20 * 20 + 16 * 16 + 40 * 40;

int initWindowSystem(int bindingArgument);  // 0 ready; X11 needs no set-up

// Closing the window through the window manager makes glutMainLoop return.
void keepMainLoopOnClose();
// Exit: the main loop ends once the running handler has returned.
void postCloseRequest(int window);

// One XPM image as width, height, then one 0xAARRGGBB value per pixel, row by
// row; "None" is fully transparent. The count written, 0 if the image is
// malformed or does not fit capacity.
int decodeIconImage(const char* const* xpm, unsigned long* values, int capacity);
// The four icon images one after another, as _NET_WM_ICON holds them.
int buildWindowIcon(unsigned long* values, int capacity);
// Sets _NET_WM_ICON on the window whose GL context is current.
void setWindowIcon();
// freeglut's pop-up menu misreads a button event on the viewer's window (it
// takes window coordinates for screen ones, and the top menu's entry for a
// submenu's): from now on such an event reaches the menu window under the
// pointer, so press, drag and release chooses what a click would, and no
// click chooses an entry it is not over; and every menu window shown is drawn
// at its size, also under Mesa's software renderer.
void mendMenuButtons();
