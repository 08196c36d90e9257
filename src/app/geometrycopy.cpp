// The s and Ctrl+C keys: the shown geometry as XYZ text, to a file or the clipboard.
#include "app/geometrycopy.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/clipboard.h"
#include "app/geometries.h"
#include "app/picture.h"
#include "app/printable.h"
#include "app/startup.h"
#include "app/xyzout.h"
#include "view/selection.h"

bool shownGeometryText(std::string* text) {
    text->clear();
    if (!listGeometries()) return false;
    return listedGeometryFrame(listedGeometries(), inputPath, shownGeometryIndex(), text);
}

static void reportFailure(const char* name, int error) {
    reportSaveFailure("geometry", name, std::strerror(error));
}

static bool writeWhole(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t part = write(fd, text.data() + written, text.size() - written);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) {
            if (part == 0) errno = EIO;
            return false;
        }
        written += static_cast<size_t>(part);
    }
    return true;
}

void saveGeometry() {
    std::string text;
    if (!shownGeometryText(&text)) {
        std::fprintf(stderr, "zarvex: can't save the geometry: %s: its rows can't be read again\n",
                     printableName(inputPath).c_str());
        return;
    }
    std::string path;
    const int fd = createSavedFile(".xyz", &path);
    const char* name = path.c_str();
    if (fd < 0) {
        reportFailure(name, errno);
        return;
    }
    bool written = writeWhole(fd, text);
    int error = written ? 0 : errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(name);  // no half-written geometry is left behind
        reportFailure(name, error);
        return;
    }
    announceSavedFile(name);
}

void copyGeometry() {
    std::string text;
    if (!shownGeometryText(&text)) {
        std::fprintf(stderr, "zarvex: can't copy the geometry: %s: its rows can't be read again\n",
                     printableName(inputPath).c_str());
        return;
    }
    std::string why;
    if (!offerClipboardText(windowDisplayName(), text, &why)) {
        std::fprintf(stderr, "zarvex: can't copy the geometry: %s\n", why.c_str());
        return;
    }
    char notice[measurementCaptionSize];
    std::snprintf(notice, sizeof notice, "Copied geometry %d", shownGeometryNumber());
    showMeasurementNotice(notice);
    glutTimerFunc(pictureNoticeMilliseconds, onPictureNoticeExpired, ++pictureNoticeCount);
    glutPostRedisplay();
}
