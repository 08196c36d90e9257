// zarvex-png: the window's start-up picture as a PNG file, without a display.
// `zarvex --png` runs it; it is linked to OSMesa alone, not to libGL, so that
// every gl* call reaches the off-screen renderer.
//   zarvex-png [--size WxH] [--geometry K] [--labels] OUT.png FILE
//   zarvex-png --view STATE OUT.png
// The second form is the window's p key: STATE is the window's view and atoms
// (view/viewfile.h), drawn at twice the window's size.
// Status 0 with the picture written, 1 after a refused file or an unwritable
// OUT (no file left behind), 2 after a bad argument.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/coordinates.h"
#include "app/pngfile.h"
#include "app/printable.h"
#include "app/refusals.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/input.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "offscreen/offscreen.h"
#include "render/labels.h"
#include "view/viewfile.h"

static const char* const usageText =
    "Usage: zarvex-png [--size WxH] [--geometry K] [--labels] OUT.png FILE | --view STATE OUT.png\n";
constexpr int viewScale = 2;  // the window's picture: twice its size

struct PictureRequest {
    int width = defaultPictureWidth;    // pixels
    int height = defaultPictureHeight;  // pixels
    long long geometry = 0;             // 1 the first, -1 the last; 0 as at start-up
    bool labels = false;
    const char* view = nullptr;  // the window's state file
    const char* out = nullptr;
    const char* path = nullptr;
};

// One line naming what was wrong, then the usage: status 2.
static int badArgument(const std::string& line) {
    std::fprintf(stderr, "zarvex: %s\n", line.c_str());
    std::fputs(usageText, stderr);
    return 2;
}

// A whole number from 1 to `most`, all of text.
static bool parseCount(const char* text, long most, long* value) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || n < 1 || n > most) return false;
    *value = n;
    return true;
}

static bool parseSize(const char* text, int* width, int* height) {
    const char* cross = std::strchr(text, 'x');
    if (!cross) return false;
    const std::string first(text, cross);
    long w = 0, h = 0;
    if (!parseCount(first.c_str(), largestPictureSide, &w) || !parseCount(cross + 1, largestPictureSide, &h))
        return false;
    *width = int(w);
    *height = int(h);
    return true;
}

static bool parseGeometry(const char* text, long long* number) {
    const char* digits = *text == '-' ? text + 1 : text;
    if (*digits < '0' || *digits > '9') return false;
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || n == 0) return false;
    *number = n;
    return true;
}

// The options, then OUT and FILE; a status of 2 when they are not that, else -1.
static int parseArguments(int argc, char** argv, PictureRequest* request) {
    std::vector<const char*> names;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool option = std::strncmp(argument, "--", 2) == 0;
        if (!option) {
            names.push_back(argument);
            continue;
        }
        const bool takesValue = std::strcmp(argument, "--size") == 0 || std::strcmp(argument, "--geometry") == 0 ||
                                std::strcmp(argument, "--view") == 0;
        if (takesValue && i + 1 >= argc) return badArgument(std::string(argument) + " needs a value");
        if (std::strcmp(argument, "--size") == 0) {
            const char* value = argv[++i];
            if (!parseSize(value, &request->width, &request->height))
                return badArgument("--size " + printableName(value) + ": not WxH, each from 1 to " +
                                   std::to_string(largestPictureSide) + " pixels");
        } else if (std::strcmp(argument, "--geometry") == 0) {
            const char* value = argv[++i];
            if (!parseGeometry(value, &request->geometry))
                return badArgument("--geometry " + printableName(value) +
                                   ": not a geometry number (1 the first, -1 the last)");
        } else if (std::strcmp(argument, "--view") == 0) {
            request->view = argv[++i];
        } else if (std::strcmp(argument, "--labels") == 0) {
            request->labels = true;
        } else {
            return badArgument("unknown option " + printableName(argument));
        }
    }
    if (request->view) {
        if (names.size() != 1) return badArgument("--view takes OUT.png alone");
        request->out = names[0];
        return -1;
    }
    if (names.size() != 2)
        return badArgument(names.size() < 2 ? "OUT.png and FILE are needed" : "only OUT.png and FILE are taken");
    request->out = names[0];
    request->path = names[1];
    return -1;
}

// The file into the atom table as the window's start reads it; the refusal
// lines and false when it gives no atoms.
static bool readFile(const char* path) {
    // Opened once: detection, the reading and the listing go through that one open.
    if (openInput(path, &shownInput()) == fileTypeNone) {
        std::fputs(incorrectFileTypeText, stderr);
        std::fputs(supportedTypesText(), stderr);
        return false;
    }
    readCoordinates(path);
    if (molecule.atomCount == 0) {
        std::fputs(noCoordinatesText, stderr);
        std::fputs(unopenedFileReason(path).c_str(), stderr);
        return false;
    }
    return true;
}

// Geometry `wanted` of the file, listed and counted as the step keys list
// them, into the atom table; its message and false when there is none such.
static bool showWantedGeometry(const char* path, long long wanted) {
    GeometryIndex listed;
    if (!takeOnePassGeometries(&listed) && !listWholeInput(&inputAt(path), &listed)) {
        std::fputs(noCoordinatesText, stderr);
        return false;
    }
    const long long kept = static_cast<long long>(listed.geometries.size());
    const long long count = kept + listed.droppedGeometries;
    const long long number = wanted > 0 ? wanted : count + 1 + wanted;  // 1-based
    const long long index = number - 1 - listed.droppedGeometries;      // into the kept ones
    Reading reading;
    if (number < 1 || number > count || index < 0 || !loadGeometry(listed, inputAt(path), long(index), &reading)) {
        std::fprintf(stderr, "zarvex: %s: no geometry %lld of %lld\n", printableName(path).c_str(), wanted, count);
        return false;
    }
    showReading(reading);
    return true;
}

// The picture goes to a fresh file beside OUT that replaces OUT only once it
// is whole, so a failure leaves neither a part of a picture nor a changed OUT.
// It is made before the drawing, so that an OUT that cannot be written costs
// no drawing.
struct Scratch {
    std::string name;
    std::FILE* file = nullptr;
};

static bool reportUnwritable(const char* out, int error) {
    std::fprintf(stderr, "zarvex: %s: %s\n", printableName(out).c_str(), std::strerror(error));
    return false;
}

static bool openScratch(const char* out, Scratch* scratch) {
    scratch->name = out;
    const size_t slash = scratch->name.rfind('/');
    scratch->name.insert(slash == std::string::npos ? 0 : slash + 1, ".");
    scratch->name += ".XXXXXX";
    const int fd = mkostemp(&scratch->name[0], O_CLOEXEC);
    if (fd < 0) return reportUnwritable(out, errno);
    // the permissions a file created by open(2) would have
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    scratch->file = fdopen(fd, "wb");
    if (!scratch->file) {
        const int error = errno;
        close(fd);
        unlink(scratch->name.c_str());
        return reportUnwritable(out, error);
    }
    return true;
}

static void dropScratch(Scratch* scratch) {
    std::fclose(scratch->file);
    unlink(scratch->name.c_str());
}

static int writePicture(const char* out, Scratch* scratch, const std::vector<unsigned char>& rows, int width,
                        int height) {
    bool written = writePng(scratch->file, rows.data(), width, height);
    int error = errno;
    if (std::fclose(scratch->file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(scratch->name.c_str(), out) != 0) {
        written = false;
        error = errno;
    }
    if (written) return 0;
    unlink(scratch->name.c_str());
    reportUnwritable(out, error);
    return 1;
}

// The window's view at twice its size.
static int drawView(const PictureRequest& request) {
    ViewState view;
    if (!readViewFile(request.view, &view) || view.width < 1 || view.height < 1 ||
        view.width > largestPictureSide / viewScale || view.height > largestPictureSide / viewScale) {
        std::fprintf(stderr, "zarvex: %s: not a view of the window\n", printableName(request.view).c_str());
        return 1;
    }
    findBonds();
    Scratch scratch;
    if (!openScratch(request.out, &scratch)) return 1;
    std::string reason;
    const int width = viewScale * view.width, height = viewScale * view.height;
    if (!openOffscreenContext(width, height, &reason)) {
        dropScratch(&scratch);
        std::fprintf(stderr, "zarvex: can't draw the picture: %s\n", reason.c_str());
        return 1;
    }
    std::vector<unsigned char> rows;
    drawOffscreenView(view, viewScale, &rows);
    closeOffscreenContext();
    return writePicture(request.out, &scratch, rows, width, height);
}

int main(int argc, char** argv) {
    PictureRequest request;
    const int argumentStatus = parseArguments(argc, argv, &request);
    if (argumentStatus >= 0) return argumentStatus;
    if (request.view) return drawView(request);

    if (!readFile(request.path)) return 1;
    if (request.geometry != 0 && !showWantedGeometry(request.path, request.geometry)) return 1;
    // the window's notes on what it leaves out
    if (droppedAtomCount > 0) std::fprintf(stderr, "Only the first %d atoms are shown.\n", maxAtoms);
    prepareMolecule();
    if (bondSearchCut) std::fprintf(stderr, "Bonds were not searched in full.\n");
    if (request.labels && molecule.atomCount > maxLabelledAtoms) {
        std::fprintf(stderr, "Labels are drawn for molecules of up to %d atoms.\n", maxLabelledAtoms);
        request.labels = false;
    }

    Scratch scratch;
    if (!openScratch(request.out, &scratch)) return 1;
    std::string reason;
    if (!openOffscreenContext(request.width, request.height, &reason)) {
        dropScratch(&scratch);
        std::fprintf(stderr, "zarvex: can't draw the picture: %s\n", reason.c_str());
        return 1;
    }
    std::vector<unsigned char> rows;
    drawOffscreenPicture(request.width, request.height, request.labels, &rows);
    closeOffscreenContext();
    return writePicture(request.out, &scratch, rows, request.width, request.height);
}
