// One open of the input path, kept by whoever reads it, and the check that it still names what was listed.
#include "input/source.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "input/fileread.h"
#include "input/inflate.h"

// The path's descriptor, or -1.
static int openPath(const char* path, struct stat* status) {
    int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return -1;
    if (fstat(descriptor, status) != 0 || S_ISCHR(status->st_mode) || S_ISBLK(status->st_mode)) {
        close(descriptor);
        return -1;
    }
    int waiting = 0;
    if (S_ISFIFO(status->st_mode) && (ioctl(descriptor, FIONREAD, &waiting) != 0 || waiting == 0)) {
        struct stat again;
        int waited;
        do {
            waited = open(path, O_RDONLY | O_CLOEXEC);
        } while (waited < 0 && errno == EINTR);
        // The same pipe, or the path no longer names it.
        const bool same = waited >= 0 && fstat(waited, &again) == 0 && again.st_dev == status->st_dev &&
                          again.st_ino == status->st_ino;
        close(descriptor);
        if (!same) {
            if (waited >= 0) close(waited);
            return -1;
        }
        descriptor = waited;
    }
    // Reads wait again for a pipe's writer, so a slow one is read to its end.
    int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    return descriptor;
}

bool openSource(Source* source, const char* path) {
    *source = Source();
    struct stat status;
    source->descriptor = openPath(path, &status);
    if (source->descriptor < 0) return false;
    source->regular = S_ISREG(status.st_mode);
    source->once = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
    source->device = static_cast<long long>(status.st_dev);
    source->inode = static_cast<long long>(status.st_ino);
    source->listedSize = source->regular ? static_cast<long long>(status.st_size) : -1;
    return true;
}

void closeSource(Source* source) {
    if (source->descriptor >= 0) close(source->descriptor);
    closeInflate(source->inflater);
    std::free(source->recorded);
    *source = Source();
}

bool sourceUnchanged(const Source& source) {
    if (source.descriptor < 0) return false;
    if (!source.regular) return true;
    struct stat status;
    return fstat(source.descriptor, &status) == 0 && static_cast<long long>(status.st_dev) == source.device &&
           static_cast<long long>(status.st_ino) == source.inode &&
           static_cast<long long>(status.st_size) >= source.listedSize;
}

long readSourceAt(const Source& source, long long offset, char* into, long bytes) {
    if (!source.regular || !sourceUnchanged(source)) return -1;
    if (offset >= source.listedSize) return 0;
    if (bytes > source.listedSize - offset) bytes = static_cast<long>(source.listedSize - offset);
    return readFileAt(source.descriptor, offset, into, bytes);
}

void takeSourceGrowth(Source* source, long long size) {
    if (source->regular && size > source->listedSize) source->listedSize = size;
}
