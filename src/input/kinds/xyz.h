// XYZ files: frames of a count line, a comment line and that many rows.
#pragma once

#include "input/blocks.h"

constexpr int xyzBuffer = 256;  // bytes of the read buffer: rows of 255 characters

// Whether the text of a line is a count line: blanks, digits, blanks.
// The count goes to *count (at most the largest long long).
bool isXyzCountLine(const char* text, int length, long long* count);

// The frames of the source from its cursor, each a block, up to the first
// frame that breaks the shape; a frame that the end of the file cuts (its
// last row without its newline too) is incomplete. Each comment line goes
// to `gap`, when given, piece by piece. False when the sink ended the scan.
bool scanXyzFrames(PieceSource* source, const BlockRules& rules, void* context, BlockSink sink, GapSink gap = nullptr);

// Whether the rows of a frame read: an element and x, y, z, any columns after.
bool endsXyzFrame(const char* text, int length);
