// What start-up says when it refuses a file: the window's start and the
// off-screen picture give the same lines.
#pragma once

#include <string>

#include "input/kinds.h"  // supportedTypesText, the line after incorrectFileTypeText

constexpr const char* incorrectFileTypeText = "Incorrect file type.\n";
constexpr const char* noCoordinatesText = "Can't find cartesian coordinates.\n";

// Why a path could not be opened at all, the line after noCoordinatesText:
// "zarvex: NAME: " and the system's words, or that a device is no file to
// read. "" for a file that opens: holding no coordinates needs no second line.
std::string unopenedFileReason(const char* path);
