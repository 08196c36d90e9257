// The window's label font, GLUT's HELVETICA_12, held here for drawing
// where there is no GLUT: the off-screen picture.
#pragma once

constexpr int firstFontCharacter = 32;  // space
constexpr int lastFontCharacter = 126;  // tilde
constexpr int fontRows = 16;            // pixels: every glyph's height
constexpr int fontBaseline = 4;         // pixels from the glyph's bottom row up to the baseline
constexpr int doubledRowBytes = 3;      // bytes of a doubled glyph's row: the widest glyph is 12 pixels

// The text at the raster position, glyph by glyph as glutBitmapCharacter
// draws it: the same bitmaps, origins and advances. A byte outside the table
// draws nothing and moves nothing.
void drawBitmapText(const char* text);
// The pixels drawBitmapText advances over for the text.
int bitmapTextWidth(const char* text);
// The same text at twice its size, each pixel of a glyph a square of four,
// twice the origins and advances: the labels of a picture drawn at twice the
// window's size.
void drawDoubledBitmapText(const char* text);
int doubledBitmapTextWidth(const char* text);
