// The window's picture as a PNG file, and where saved files go.
#include "app/picture.h"

#include <GL/gl.h>
#include <GL/freeglut.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "app/geometries.h"
#include "app/printable.h"
#include "app/startup.h"
#include "model/elements.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "render/labels.h"
#include "view/orientation.h"
#include "view/pan.h"
#include "view/selection.h"
#include "view/viewfile.h"

// The geometry on screen, as the stepping counts it.
static int geometryOnScreen() {
    const long long number = geometryNumberShown();
    return number < 1 ? 1 : number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

// Who says which geometry is shown, and the pictures saved.
int (*shownGeometryNumber)() = geometryOnScreen;
int pictureNoticeCount = 0;  // the timer of an older picture ends nothing
// The picture being drawn: the renderer's process, the file it fills and the
// private folder that holds the window's view for it.
static pid_t pictureChild = -1;
static std::string picturePath;
static std::string viewFolder;

// Room after the input's name: "-geometry-", a number, "-", a copy number, ".png".
constexpr int pictureSuffixRoom = 10 + 11 + 1 + 11 + 4;

// A pipe has no name worth keeping: /dev/fd/63 would give "63".
static bool namesPipe(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

void pictureBaseName(const char* path, int geometryNumber, char name[pictureNameSize]) {
    if (namesPipe(path)) {
        std::snprintf(name, pictureNameSize, "pipe-geometry-%d", geometryNumber);
        return;
    }
    // the last component, trailing slashes aside
    int end = int(std::strlen(path));
    while (end > 0 && path[end - 1] == '/') --end;
    int start = end;
    while (start > 0 && path[start - 1] != '/') --start;
    // without ".gz", then without the last extension: opt.log.gz is opt; a
    // name that is all extension (".log") keeps it
    if (end - start > 3 && std::strncmp(path + end - 3, ".gz", 3) == 0) end -= 3;
    for (int dot = end - 1; dot > start; --dot)
        if (path[dot] == '.') {
            end = dot;
            break;
        }
    int length = end - start;
    const int room = pictureNameSize - 1 - pictureSuffixRoom;
    if (length > room) {
        length = room;
        // not inside a UTF-8 character
        while (length > 0 && (static_cast<unsigned char>(path[start + length]) & 0xC0) == 0x80) --length;
    }
    if (length == 0)
        std::snprintf(name, pictureNameSize, "zarvex-geometry-%d", geometryNumber);
    else
        std::snprintf(name, pictureNameSize, "%.*s-geometry-%d", length, path + start, geometryNumber);
}

// "$HOME/..." or an absolute path in the quotes of XDG_PICTURES_DIR=, the
// only forms user-dirs.dirs holds.
bool readPicturesFolder(const char* settingsPath, const char* home, std::string* folder) {
    std::FILE* file = std::fopen(settingsPath, "re");
    if (!file) return false;
    char line[PATH_MAX + 64];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, file)) {
        const char* key = "XDG_PICTURES_DIR=\"";
        const char* at = line;
        while (*at == ' ' || *at == '\t') ++at;
        if (std::strncmp(at, key, std::strlen(key)) != 0) continue;
        at += std::strlen(key);
        const char* close = std::strchr(at, '"');
        if (!close) continue;
        std::string value(at, close);
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            value = std::string(home) + value.substr(5);
        if (value.empty() || value[0] != '/') continue;
        *folder = value;
        found = true;
    }
    std::fclose(file);
    return found;
}

std::string pictureFolder(const char* path, bool desktop) {
    if (!desktop) return ".";
    std::string folder(path);
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    if (!namesPipe(path) && access(folder.c_str(), W_OK | X_OK) == 0) return folder;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string settings =
        (config && *config == '/' ? std::string(config) : std::string(home) + "/.config") + "/user-dirs.dirs";
    std::string pictures;
    if (readPicturesFolder(settings.c_str(), home, &pictures) && access(pictures.c_str(), W_OK | X_OK) == 0)
        return pictures;
    return home;
}

int createPictureFile(const char* base, char name[pictureNameSize]) {
    return createNumberedFile(base, ".png", name);
}

int createNumberedFile(const char* base, const char* extension, char name[pictureNameSize]) {
    return createNumberedFileIn(AT_FDCWD, base, extension, name);
}

int createNumberedFileIn(int folder, const char* base, const char* extension, char name[pictureNameSize]) {
    for (int copy = 1; copy <= maxPictureCopies; ++copy) {
        if (copy == 1)
            std::snprintf(name, pictureNameSize, "%s%s", base, extension);
        else
            std::snprintf(name, pictureNameSize, "%s-%d%s", base, copy, extension);
        // O_EXCL: a name that exists, a dangling link included, is never opened
        const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    std::snprintf(name, pictureNameSize, "%s%s", base, extension);
    errno = EEXIST;
    return -1;
}

void onPictureNoticeExpired(int notice) {
    if (notice != pictureNoticeCount) return;
    endMeasurementNotice();
    glutPostRedisplay();
}

// A closed standard output (the viewer piped into a program that has ended)
// must not end the viewer by its broken-pipe signal: the signal is held back
// while the line is written, and one that came is taken back unseen.
void printPictureName(const char* name) {
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    std::printf("%s\n", printableName(name).c_str());
    std::fflush(stdout);
    const timespec now = {0, 0};
    sigset_t pending;
    sigpending(&pending);
    if (!sigismember(&before, SIGPIPE) && sigismember(&pending, SIGPIPE)) sigtimedwait(&pipeSignal, nullptr, &now);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    std::clearerr(stdout);
}

void reportSaveFailure(const char* what, const char* name, const char* reason) {
    std::fprintf(stderr, "zarvex: can't save the %s %s: %s\n", what, printableName(name).c_str(), reason);
    char notice[measurementCaptionSize];
    std::snprintf(notice, sizeof notice, "Can't save %s: %s", printableName(name).c_str(), reason);
    showMeasurementNotice(notice);
    glutTimerFunc(pictureNoticeMilliseconds, onPictureNoticeExpired, ++pictureNoticeCount);
    glutPostRedisplay();
}

static void reportFailure(const char* name, int error) { reportSaveFailure("picture", name, std::strerror(error)); }

int createSavedFile(const char* extension, std::string* path) {
    char base[pictureNameSize];
    pictureBaseName(inputPath, shownGeometryNumber(), base);
    const std::string folder = pictureFolder(inputPath, fromDesktop);
    char name[pictureNameSize];
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = -1;
    if (folderFd >= 0) {
        fd = createNumberedFileIn(folderFd, base, extension, name);
        const int error = errno;
        close(folderFd);
        errno = error;
    } else {
        std::snprintf(name, sizeof name, "%s%s", base, extension);
    }
    *path = folder == "." ? std::string(name) : folder + (folder == "/" ? "" : "/") + name;
    return fd;
}

// The view goes in a file rather than on the command line: the atoms, up to
// a million, must reach the renderer exactly, and a pipe would hold the
// window until the child had read it all. The folder is made by mkdtemp,
// so no other user can read the file or put another in its place.
static bool writeViewForRenderer(std::string* statePath, int* error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/zarvex-XXXXXX";
    if (!mkdtemp(&folder[0])) {
        *error = errno;
        return false;
    }
    ViewState view;
    view.width = windowWidth;
    view.height = windowHeight;
    std::copy(orientationMatrix, orientationMatrix + 16, view.orientation);
    view.extent = viewExtent;
    view.panX = panX;
    view.panY = panY;
    view.centreAtom = centreAtom;
    view.labelMode = labelMode;
    keepSelectionWithin(molecule.atomCount);
    view.selectedCount = selectedAtomCount;
    std::copy(selectedAtoms, selectedAtoms + selectedAtomCount, view.selected);
    view.wholeTable = wholeTableStyles;
    *statePath = folder + "/view";
    if (!writeViewFile(statePath->c_str(), view)) {
        *error = errno;
        rmdir(folder.c_str());
        return false;
    }
    viewFolder = folder;
    return true;
}

static void removeView() {
    if (viewFolder.empty()) return;
    unlink((viewFolder + "/view").c_str());
    rmdir(viewFolder.c_str());
    viewFolder.clear();
}

// The renderer as a child, its standard error the window's; every other
// descriptor of the window (the display's connection among them) closed.
static pid_t startRenderer(const std::string& statePath, const std::string& out) {
    const std::string program = rendererPath();
    const char* arguments[] = {program.c_str(), "--view", statePath.c_str(), out.c_str(), nullptr};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            dup2(quiet, 0);
            dup2(quiet, 1);
        }
        closefrom(3);
        execv(program.c_str(), const_cast<char* const*>(arguments));
        _exit(127);
    }
    return child;
}

// Every few milliseconds while the child draws; the window goes on meanwhile.
static void pollRenderer(int) {
    int status = 0;
    const pid_t ended = waitpid(pictureChild, &status, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR)) {
        glutTimerFunc(rendererPollMilliseconds, pollRenderer, 0);
        return;
    }
    pictureChild = -1;
    removeView();
    // a child reaped elsewhere is judged by the file it leaves
    struct stat saved;
    const bool drawn = ended > 0 ? WIFEXITED(status) && WEXITSTATUS(status) == 0
                                 : stat(picturePath.c_str(), &saved) == 0 && saved.st_size > 0;
    if (drawn) {
        announceSavedFile(picturePath.c_str());
        return;
    }
    unlink(picturePath.c_str());  // the empty file that held the name
    char reason[64];
    if (ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
        std::snprintf(reason, sizeof reason, "%s can't be run", rendererName);
    else if (ended > 0 && WIFSIGNALED(status))
        std::snprintf(reason, sizeof reason, "%s ended by signal %d", rendererName, WTERMSIG(status));
    else
        std::snprintf(reason, sizeof reason, "it could not be drawn");
    reportSaveFailure("picture", picturePath.c_str(), reason);
}

// The file is made here, so that its name is taken at once and a folder that
// cannot be written is said at once; the renderer fills it in its own time.
void savePicture() {
    if (pictureChild > 0) {
        char notice[measurementCaptionSize];
        std::snprintf(notice, sizeof notice, "Still saving %s", printableName(picturePath.c_str()).c_str());
        showMeasurementNotice(notice);
        glutTimerFunc(pictureNoticeMilliseconds, onPictureNoticeExpired, ++pictureNoticeCount);
        glutPostRedisplay();
        return;
    }
    if (windowWidth <= 0 || windowHeight <= 0) {
        char base[pictureNameSize];
        pictureBaseName(inputPath, shownGeometryNumber(), base);
        const std::string name = std::string(base) + ".png";
        reportSaveFailure("picture", name.c_str(), "the window shows nothing");
        return;
    }
    std::string path;
    const int fd = createSavedFile(".png", &path);
    if (fd < 0) {
        reportFailure(path.c_str(), errno);
        return;
    }
    close(fd);
    std::string statePath;
    int error = 0;
    if (!writeViewForRenderer(&statePath, &error)) {
        unlink(path.c_str());
        reportFailure(path.c_str(), error);
        return;
    }
    pictureChild = startRenderer(statePath, path);
    if (pictureChild < 0) {
        error = errno;
        removeView();
        unlink(path.c_str());
        reportFailure(path.c_str(), error);
        return;
    }
    picturePath = path;
    glutTimerFunc(rendererPollMilliseconds, pollRenderer, 0);
}

void announceSavedFile(const char* name) {
    printPictureName(name);
    char notice[measurementCaptionSize];
    std::snprintf(notice, sizeof notice, "Saved %s", printableName(name).c_str());
    showMeasurementNotice(notice);
    glutTimerFunc(pictureNoticeMilliseconds, onPictureNoticeExpired, ++pictureNoticeCount);
    glutPostRedisplay();
}
