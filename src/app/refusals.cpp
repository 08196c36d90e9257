// What start-up says when it refuses a file.
#include "app/refusals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/printable.h"

std::string unopenedFileReason(const char* path) {
    struct stat status;
    if (stat(path, &status) == 0 && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)))
        return "zarvex: " + printableName(path) + ": not a regular file or pipe\n";
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        const int error = errno;
        return "zarvex: " + printableName(path) + ": " + std::strerror(error) + "\n";
    }
    close(descriptor);
    return "";
}
