// The atoms' labels drawn by a font of the caller's: the window's bitmap font
// through GLUT, or the off-screen picture's copy of it.
#pragma once

// A font: what draws a text at the raster position, glyph by glyph, and the
// pixels it advances over.
struct LabelFont {
    void (*drawText)(const char* text);
    int (*textWidth)(const char* text);
};

// Draws the labels of `mode` (render/labels.h; the selected atoms' mode
// labels those of `selected`, 1-based atom numbers) in white bitmap text with a
// one-pixel dark outline, each right of its atom's sphere, centred on its
// height, where no nearer sphere covers the atom, over everything drawn
// before it. Called after the molecule, while the frame's projection and
// model-view matrices are still set; leaves the GL state as it was.
void drawLabelPass(int mode, const LabelFont& font, const int* selected = nullptr, int selectedCount = 0);
