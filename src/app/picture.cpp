// The window's picture as a PNG file, and where saved files go.
#include "app/picture.h"

#include <GL/gl.h>
#include <GL/freeglut.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/geometries.h"
#include "app/pngfile.h"
#include "app/printable.h"
#include "app/startup.h"
#include "render/frame.h"
#include "view/selection.h"

// The geometry on screen, as the stepping counts it.
static int geometryOnScreen() {
    const long long number = geometryNumberShown();
    return number < 1 ? 1 : number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

// Who says which geometry is shown, the pictures saved, and the frame kept for the next one.
int (*shownGeometryNumber)() = geometryOnScreen;
int pictureNoticeCount = 0;  // the timer of an older picture ends nothing
static bool pictureWanted = false;  // the frame being drawn is to be kept
static std::vector<unsigned char> capturedPixels;  // 8-bit RGB, bottom row first
static int pictureWidth = 0;   // pixels of the frame kept
static int pictureHeight = 0;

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

void capturePicture() {
    if (!pictureWanted) return;
    pictureWanted = false;
    if (windowWidth <= 0 || windowHeight <= 0) return;
    pictureWidth = windowWidth;
    pictureHeight = windowHeight;
    capturedPixels.resize(size_t(pictureWidth) * size_t(pictureHeight) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, pictureWidth, pictureHeight, GL_RGB, GL_UNSIGNED_BYTE, capturedPixels.data());
}

// The frame is drawn afresh and read back before it is shown, so the file
// holds exactly the window's picture, overlays and all.
void savePicture() {
    char base[pictureNameSize];
    pictureBaseName(inputPath, shownGeometryNumber(), base);
    pictureWanted = true;
    pictureWidth = pictureHeight = 0;
    displayFrame();
    pictureWanted = false;
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        const std::string name = std::string(base) + ".png";
        reportSaveFailure("picture", name.c_str(), "the window shows nothing");
        return;
    }

    std::string path;
    const int fd = createSavedFile(".png", &path);
    const char* name = path.c_str();
    if (fd < 0) {
        reportFailure(name, errno);
        return;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        unlink(name);
        reportFailure(name, error);
        return;
    }
    bool written = writePng(file, capturedPixels.data(), pictureWidth, pictureHeight);
    std::vector<unsigned char>().swap(capturedPixels);  // a window's worth, not kept between pictures
    int error = written ? 0 : errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(name);  // no half-written picture is left behind
        reportFailure(name, error);
        return;
    }
    announceSavedFile(name);
}

void announceSavedFile(const char* name) {
    printPictureName(name);
    char notice[measurementCaptionSize];
    std::snprintf(notice, sizeof notice, "Saved %s", printableName(name).c_str());
    showMeasurementNotice(notice);
    glutTimerFunc(pictureNoticeMilliseconds, onPictureNoticeExpired, ++pictureNoticeCount);
    glutPostRedisplay();
}
