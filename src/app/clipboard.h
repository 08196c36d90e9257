// The CLIPBOARD selection, served by a process of its own with its own X
// connection and an unmapped window, as xclip serves it: the window's own
// connection belongs to freeglut and cannot answer selection requests.
#pragma once

#include <string>

constexpr int clipboardReadyMilliseconds = 2000;  // the most the window waits to hear the server owns the selection
constexpr long maxClipboardChunk = 256 * 1024;    // bytes a property holds at once; longer text goes by INCR

// The name of the display the window is on (which freeglut's -display may
// have chosen), else $DISPLAY's; null with neither.
const char* windowDisplayName();

// Puts the text on the CLIPBOARD of the display named (null: $DISPLAY) from a
// detached process that answers TARGETS, UTF8_STRING, STRING and TEXT until
// another client takes the selection, whether the window is still there or
// not. False, with the reason in `why`, when the server could not own it.
bool offerClipboardText(const char* displayName, const std::string& text, std::string* why);
