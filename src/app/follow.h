// Following the input file as a running job writes it, like tail -f: key f.
#pragma once

constexpr unsigned followTimerPeriod = 250;  // ms between looks at the change notices
constexpr long followStatPeriod = 1000;      // ms between looks at the file itself
// ms that the file's last complete block must stay one of other geometries
// (another title or unit) before those become the list, as reading it whole
// lists them; a Gaussian step's input orientation is soon followed by its
// standard one, and is no reason to change the frame of reference.
constexpr long followSettlePeriod = 1000;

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
// Where the file's last complete block has stayed one of other geometries
// than the list's, the file read whole so that the list is of those.
void settleFollowedGeometries();
