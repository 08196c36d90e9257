// Following the input file: a timer that runs only while following looks at
// inotify's notices four times a second and at the file itself once a
// second (a network file system sends no notices), and reads only what the
// file gained. Nothing is drawn unless something changed.
#include "app/follow.h"

#include <GL/freeglut.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/coordinates.h"
#include "app/geometries.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/growth.h"
#include "input/index.h"
#include "input/input.h"
#include "input/pipefeed.h"
#include "view/selection.h"

namespace {

// The file as last seen: what the list was read from.
struct FileMark {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    long long size = 0;
    long long modified = 0;  // ns
    bool pipe = false;
};

bool following = false;
int generation = 0;          // the running timer's; a stale one stops
bool gone = false;           // the path names no file now
bool pipeEnded = false;      // the path is a pipe that is no longer read on: its writer ended it
FileMark seen;
bool listOwned = false;      // the list is the file's as seen, and `point` holds
GrowthPoint point;
bool replacementPending = false;  // the file was replaced by one that showed nothing yet
int notices = -1;            // the inotify descriptor, non-blocking; -1 none
int directoryWatch = -1;
int fileWatch = -1;
ino_t fileWatchInode = 0;
std::string watchedName;     // the path's last component, as the directory's notices name it
std::chrono::steady_clock::time_point lastLook;
// The list as following left it: a Reload meanwhile lists the file afresh.
size_t listedCount = 0;
long long lastRowsOffset = -1;

// A regular file is opened again, which makes a network file system look
// at the server (close-to-open); a pipe is never opened, since a writer
// waiting for a reader would be let in and then broken.
bool markOf(const char* path, FileMark* mark) {
    *mark = FileMark();
    struct stat status;
    if (stat(path, &status) != 0) return false;
    if (S_ISREG(status.st_mode)) {
        int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0) return false;
        const bool ok = fstat(descriptor, &status) == 0;
        close(descriptor);
        if (!ok) return false;
    }
    mark->present = true;
    mark->device = status.st_dev;
    mark->inode = status.st_ino;
    mark->size = static_cast<long long>(status.st_size);
    mark->modified = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    mark->pipe = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    return true;
}

// Whether the input's one open is of the file the path names now: growth
// is read on only through it.
bool openedAs(const FileMark& mark) {
    const Source& source = inputAt(inputPath).source;
    return source.descriptor >= 0 && source.device == static_cast<long long>(mark.device) &&
           source.inode == static_cast<long long>(mark.inode);
}

// The directory sees the file come, go and be replaced; the file's own
// watch sees it written through a link too.
void watchFile() {
    if (notices < 0) return;
    if (directoryWatch < 0) {
        std::string path = inputPath;
        const size_t slash = path.rfind('/');
        const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        watchedName = slash == std::string::npos ? path : path.substr(slash + 1);
        directoryWatch = inotify_add_watch(notices, directory.c_str(),
                                           IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                               IN_MOVED_FROM | IN_MOVED_TO);
    }
    if (seen.present && (fileWatch < 0 || fileWatchInode != seen.inode)) {
        fileWatch = inotify_add_watch(notices, inputPath, IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF);
        fileWatchInode = fileWatch >= 0 ? seen.inode : 0;
    }
}

void startNotices() {
    notices = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    directoryWatch = fileWatch = -1;
    fileWatchInode = 0;
    watchFile();
}

void stopNotices() {
    if (notices >= 0) close(notices);
    notices = directoryWatch = fileWatch = -1;
}

// Reads every notice waiting; true when one may concern the file.
bool drainNotices() {
    if (notices < 0) return false;
    alignas(struct inotify_event) char events[4096];
    bool concerned = false;
    for (;;) {
        ssize_t n = read(notices, events, sizeof events);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(struct inotify_event)) <= n;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(events + at);
            if (event->wd == directoryWatch) {
                if (event->len > 0 && watchedName == event->name) {
                    concerned = true;
                    // Made anew under the name: read whole, whatever its inode number.
                    if (event->mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) seen.present = false;
                }
                if (event->mask & IN_IGNORED) directoryWatch = -1;
            } else {
                concerned = true;
                if (event->wd == fileWatch && (event->mask & IN_IGNORED)) fileWatch = -1;
            }
            at += static_cast<ssize_t>(sizeof(struct inotify_event)) + event->len;
        }
    }
    return concerned;
}

// The file read again from its start as the kind found at start-up; a file
// of another kind, or without a complete geometry, changes nothing shown.
void readWhole(const FileMark& mark, bool grown) {
    GeometryIndex listed;
    GrowthPoint fresh;
    listOwned = false;
    // A new job that starts empty and grows is still a replacement.
    if (replacementPending) grown = false;
    if (!grown) replacementPending = true;
    // The file as it is under the name now: opened again.
    Input& input = inputAt(inputPath);
    reopenInput(inputPath, &input);
    if (!buildGrowingIndex(&input.source, currentFileType, mark.size, &listed, &fresh) || fresh.lastOpen) return;
    if (listed.geometries.empty() || !listed.geometries.back().complete) return;
    if (!replaceGeometries(std::move(listed), grown)) return;
    if (!grown) clearSelection();
    replacementPending = false;
    point = fresh;
    listOwned = true;
}

void noteList() {
    const GeometryIndex& listed = listedGeometries();
    listedCount = listed.geometries.size();
    lastRowsOffset = listed.geometries.empty() ? -1 : listed.geometries.back().rowsOffset;
}

// A Reload listed the file again: reading on starts after its last geometry.
void catchUpWithReload(const FileMark& mark) {
    const GeometryIndex& listed = listedGeometries();
    const long long last = listed.geometries.empty() ? -1 : listed.geometries.back().rowsOffset;
    if (listed.geometries.size() == listedCount && last == lastRowsOffset) return;
    listOwned = openedAs(mark) && growthPointAfterLast(inputAt(inputPath).source, listed, mark.size, &point);
    noteList();
}

void setGone(bool now) {
    if (gone == now) return;
    gone = now;
    refreshGeometryCaption();
}

// A pipe is read on by start-up's reading (input/pipefeed): each look takes
// what it brought; once its writer has ended it, the caption says so.
void followPipe() {
    takePipeGeometries(false);
    const bool ended = !pipeReadOn();
    if (ended == pipeEnded) return;
    pipeEnded = ended;
    refreshGeometryCaption();
}

}  // namespace

void lookAtFollowedFile() {
    lastLook = std::chrono::steady_clock::now();
    FileMark mark;
    if (!markOf(inputPath, &mark)) {
        // Gone: the molecule stays; the file is picked up when it returns,
        // read whole even where it comes back under the inode number it had.
        seen.present = false;
        setGone(true);
        return;
    }
    watchFile();
    if (mark.pipe) {
        seen = mark;
        setGone(false);
        followPipe();
        return;
    }
    catchUpWithReload(mark);
    const bool wasGone = gone;
    gone = false;
    const bool same = seen.present && mark.device == seen.device && mark.inode == seen.inode && openedAs(mark);
    if (same && mark.size == seen.size && mark.modified == seen.modified) {
        if (wasGone) refreshGeometryCaption();
        return;
    }
    if (same && mark.size > seen.size) {
        // Grown: only what came after the last complete block is read.
        std::vector<GeometryEntry> added;
        EntryEnergy lastEnergy;
        if (listOwned && readOnInput(&inputAt(inputPath), listedGeometries(), mark.size, &point, &added, &lastEnergy) &&
            !point.otherGroupLast) {
            appendGeometries(std::move(added), &lastEnergy);
        } else {
            // A gzip file, a list not read from this file's end, or a last
            // complete block of other geometries (another title or unit),
            // which the text lists now, as reading it whole does.
            readWhole(mark, true);
        }
    } else {
        // Shrunk, rewritten, replaced or back: read again from its start.
        readWhole(mark, false);
    }
    seen = mark;
    noteList();
    if (wasGone) refreshGeometryCaption();
}

void onFollowTimer(int timer) {
    if (!following || timer != generation) return;
    const bool noticed = drainNotices();
    const auto now = std::chrono::steady_clock::now();
    // A pipe sends no notices: what it brought is taken at every tick.
    if (noticed || seen.pipe || now - lastLook >= std::chrono::milliseconds(followStatPeriod)) lookAtFollowedFile();
    glutTimerFunc(followTimerPeriod, onFollowTimer, generation);
}

void toggleFollowing() {
    if (following) {
        following = false;
        ++generation;
        stopNotices();
        gone = false;
        pipeEnded = false;
        refreshGeometryCaption();
        return;
    }
    // The first f is a step key: the list and the caption, the last shown.
    if (!steppingGeometries()) onGeometryKey(GLUT_KEY_END);
    following = true;
    ++generation;
    replacementPending = false;
    gone = !markOf(inputPath, &seen);
    pipeEnded = !gone && seen.pipe && !pipeReadOn();
    listOwned = !gone && !seen.pipe && openedAs(seen) &&
                growthPointAfterLast(inputAt(inputPath).source, listedGeometries(), seen.size, &point);
    noteList();
    startNotices();
    lastLook = std::chrono::steady_clock::now();
    refreshGeometryCaption();
    glutTimerFunc(followTimerPeriod, onFollowTimer, generation);
}

bool followingFile() { return following; }

const char* followingCaption() {
    if (!following) return "";
    if (gone) return ", following, file gone";
    return pipeEnded ? ", following, pipe ended" : ", following";
}
