// The window's icon, in the four sizes the window manager may choose from.
#pragma once

constexpr int windowIconSizes[] = {32, 20, 16, 40};  // pixels, in the order the icon holds them
constexpr int windowIconCount = sizeof windowIconSizes / sizeof windowIconSizes[0];
constexpr int windowIconValueCount = 2 * 4 + 32 * 32 + 20 * 20 + 16 * 16 + 40 * 40;

// One XPM image as width, height, then one 0xAARRGGBB value per pixel, row by
// row; "None" is fully transparent. The count written, 0 if the image is
// malformed or does not fit capacity.
int decodeIconImage(const char* const* xpm, unsigned long* values, int capacity);
// The four icon images one after another, as _NET_WM_ICON holds them.
int buildWindowIcon(unsigned long* values, int capacity);
// Sets _NET_WM_ICON on the window whose GL context is current.
void setWindowIcon();
