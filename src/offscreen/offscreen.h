// The window's start-up picture drawn without a display, through Mesa's
// off-screen renderer OSMesa: the molecule alone, no menu bar or caption.
#pragma once

#include <string>
#include <vector>

#include "view/viewfile.h"

constexpr int defaultPictureWidth = 1200;   // pixels
constexpr int defaultPictureHeight = 1200;  // pixels
constexpr int largestPictureSide = 16384;   // pixels: OSMesa's largest buffer

// Makes a software GL context of width x height pixels current, with the
// depth buffer the window asks for; false with the reason otherwise.
bool openOffscreenContext(int width, int height, std::string* reason);
// Draws the prepared molecule as the window's first frame does, with the
// element symbols beside the atoms when `labels` (as the window's first l
// key), and reads it back as 8-bit RGB, bottom row first.
void drawOffscreenPicture(int width, int height, bool labels, std::vector<unsigned char>* rows);
// Draws the window's view (view/viewfile.h) of the atom table at `scale`
// (1 or 2) times the window's size: the molecule, the labels as the window
// shows them and the selection's marks, with their pixel sizes scaled too; no
// menu bar, caption or notice. Finds the bonds first. Reads it back as
// drawOffscreenPicture does.
void drawOffscreenView(const ViewState& view, int scale, std::vector<unsigned char>* rows);
// Gives the context and its buffer back: what Mesa holds for them is freed
// before the program ends, so a leak check at exit sees none of it.
void closeOffscreenContext();
