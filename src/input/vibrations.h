// The normal modes of a frequency job: each vibration's frequency, IR
// intensity, Raman activity and Cartesian displacement of every atom, with
// the geometry they belong to.
#pragma once

#include <string>
#include <vector>

#include "input/modetext.h"
#include "model/molecule.h"

// The last frequency section of the file, found from its end: its heading
// searched backwards, then read forwards with the geometry it belongs to.
// False when the file has none, or none whose rows fit its geometry.
// `leftOut`, where given, counts the sections left out because their rows do not fit.
bool readLastVibrations(const char* path, int fileType, VibrationSection* section, int* leftOut = nullptr);
// Every frequency section of the file, in file order (an opt+freq job run twice has two).
bool readAllVibrations(const char* path, int fileType, std::vector<VibrationSection>* sections, int* leftOut = nullptr);

// The same over text held in memory (tests, the fuzz targets); offsets are into the text.
bool readVibrationsInText(int fileType, const char* text, long size, std::vector<VibrationSection>* sections,
                          int* leftOut = nullptr);
bool readLastVibrationsInText(int fileType, const char* text, long size, VibrationSection* section,
                              int* leftOut = nullptr);
// Whether the kind's frequency sections are read at all.
bool readsVibrations(int fileType);
// The one line for standard error when a section was left out, with its
// newline: "zarvex: NAME: the normal modes do not fit their geometry", NAME
// the path as the terminal may be shown it.
std::string vibrationsMisfitMessage(const std::string& name);
