// The window's picture as a PNG file in the current directory.
#pragma once

constexpr int pictureNoticeMilliseconds = 4000;  // how long the measurement line names the file
constexpr int pictureNameSize = 256;             // a file name's bytes with the terminator (NAME_MAX + 1)
constexpr int maxPictureCopies = 100000;         // names tried before giving up: base.png, base-2.png ...

// The number of the geometry on screen, 1-based, for the file's name; the
// geometry stepping points it at its own count. Until then it answers 1.
extern int (*shownGeometryNumber)();
extern int pictureNoticeCount;  // pictures saved; each one's notice timer carries its count

// The p key: writes what the window shows, overlays included, to a new file
// named after the input file and the geometry ("opt.log-geometry-12.png",
// "-2", "-3" ... before ".png" where the name is taken), prints its name on
// standard output and shows it on the measurement line for a few seconds,
// both with the name's control bytes escaped.
// A directory that cannot be written gets a message on standard error, and
// nothing else changes.
void savePicture();
// Keeps the frame just drawn when savePicture asked for it: called at the
// end of the frame, after every overlay and before the buffers are swapped.
void capturePicture();

// "NAME-geometry-K" for the last component of path, cut to leave room for a
// copy number and ".png" within one file name.
void pictureBaseName(const char* path, int geometryNumber, char name[pictureNameSize]);
// Creates the first free name of base.png, base-2.png, ... in the current
// directory, never opening a file that exists; its descriptor with the name
// chosen, or -1 with errno set and the name that failed (the first one when
// every name is taken).
int createPictureFile(const char* base, char name[pictureNameSize]);
// The same for any extension (".png", ".xyz"): base.ext, base-2.ext, ...
int createNumberedFile(const char* base, const char* extension, char name[pictureNameSize]);
// The picture's name on standard output, one line, its control bytes escaped
// (app/printable); a closed output loses the line but never ends the program.
void printPictureName(const char* name);
// A file saved from the window: its name on standard output and on the
// measurement line for a few seconds, as for a picture.
void announceSavedFile(const char* name);
// The notice's timer: ends the notice unless a later picture replaced it.
void onPictureNoticeExpired(int notice);
