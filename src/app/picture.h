// The window's picture as a PNG file, and where saved files go.
#pragma once

#include <string>

constexpr int pictureNoticeMilliseconds = 4000;  // how long the measurement line names the file
constexpr int pictureNameSize = 256;             // a file name's bytes with the terminator (NAME_MAX + 1)
constexpr int maxPictureCopies = 100000;         // names tried before giving up: base.png, base-2.png ...
constexpr int rendererPollMilliseconds = 20;     // how often the window looks whether the picture is drawn

// The number of the geometry on screen, 1-based, for the file's name; the
// geometry stepping points it at its own count. Until then it answers 1.
extern int (*shownGeometryNumber)();
extern int pictureNoticeCount;  // pictures saved; each one's notice timer carries its count

// The p key: the molecule alone as the window shows it (labels and the
// selection's marks included; no menu bar, caption, notice or panel) at twice
// the window's size, in a new file named after the input file and the
// geometry ("opt-geometry-12.png", "-2", "-3" ... before ".png" where the name
// is taken). The file is made at once; zarvex-png, run as a child with the
// window's view in a private temporary folder, draws it off-screen while the
// window goes on. Once it is drawn its name goes to standard output and to the
// measurement line for a few seconds, both with the name's control bytes
// escaped. A folder that cannot be written, or a picture that cannot be
// drawn, is said on standard error and in the window, where the saved notice
// goes. One picture is drawn at a time.
void savePicture();

// "NAME-geometry-K": NAME the last component of path without ".gz" and then
// without its last extension, "pipe" for a pipe; cut to leave room for a copy
// number and ".png" within one file name.
void pictureBaseName(const char* path, int geometryNumber, char name[pictureNameSize]);
// Creates the first free name of base.png, base-2.png, ... in the current
// directory, never opening a file that exists; its descriptor with the name
// chosen, or -1 with errno set and the name that failed (the first one when
// every name is taken).
int createPictureFile(const char* base, char name[pictureNameSize]);
// The same for any extension (".png", ".xyz"): base.ext, base-2.ext, ...
int createNumberedFile(const char* base, const char* extension, char name[pictureNameSize]);
// The same in the folder open as `folder` (AT_FDCWD the current one).
int createNumberedFileIn(int folder, const char* base, const char* extension, char name[pictureNameSize]);
// Where a saved file goes: the current folder ("."), or for a desktop start
// the input file's folder when it can be written, else the XDG pictures
// folder, else the home folder.
std::string pictureFolder(const char* path, bool desktop);
// The XDG pictures folder that the user-dirs.dirs file at settingsPath names,
// "$HOME" made `home`; false when it names none.
bool readPicturesFolder(const char* settingsPath, const char* home, std::string* folder);
// A new file for the shown geometry, its name and folder as for a picture,
// with this extension: its descriptor and its path as shown to the user, or
// -1 with errno set and the path that failed.
int createSavedFile(const char* extension, std::string* path);
// A failed save of a `what` ("picture", "geometry"), on standard error and in
// the window, where the saved notice goes.
void reportSaveFailure(const char* what, const char* name, const char* reason);
// The picture's name on standard output, one line, its control bytes escaped
// (app/printable); a closed output loses the line but never ends the program.
void printPictureName(const char* name);
// A file saved from the window: its name on standard output and on the
// measurement line for a few seconds, as for a picture.
void announceSavedFile(const char* name);
// The notice's timer: ends the notice unless a later picture replaced it.
void onPictureNoticeExpired(int notice);
