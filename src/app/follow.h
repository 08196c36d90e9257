// Following the input file as a running job writes it, like tail -f: key f.
#pragma once

constexpr unsigned followTimerPeriod = 250;  // ms between looks at the change notices
constexpr long followStatPeriod = 1000;      // ms between looks at the file itself

// f: following on, or off again. The first f is a step key: it lists the
// geometries and shows the caption. While on, a timer looks at the file.
void toggleFollowing();
bool followingFile();

// What the caption carries after "Geometry K of N": ", following",
// ", following, file gone" while the path names no file, ", following, pipe
// ended" once the writer of a pipe has ended it, or "".
const char* followingCaption();

// The timer while following: drains the change notices and, on one or once
// a second, compares the file with what was read and reads what is new.
void onFollowTimer(int generation);

// One look at the file now, whatever the time: the timer's work, for tests.
void lookAtFollowedFile();
