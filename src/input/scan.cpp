// Scan points: the scan the file's top defines, and its points found between the listed blocks.
#include "input/scan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "input/detect.h"
#include "input/pieces.h"

constexpr double kcalPerHartreeScan = 627.509474;  // kcal/mol per hartree
constexpr double summaryValueTolerance = 1e-3;     // the summary prints 5 decimals, the points' tables 4
constexpr double summaryEnergyTolerance = 1e-5;    // hartree: the Gaussian summary prints 5 decimals

// Over the file's top that detection kept.
bool detectScan(int fileType, ScanTop* top) {
    long count;
    const char* bytes = detectedFileTop(&count);
    return detectScanIn(bytes, count, fileType, top);
}

static const char* findText(const char* from, const char* end, const char* text) {
    const size_t length = std::strlen(text);
    if (from >= end) return nullptr;
    return static_cast<const char*>(memmem(from, static_cast<size_t>(end - from), text, length));
}

// A line of the text, without its end, copied into `line` (cut to its size).
static void copyLine(const char* start, const char* end, char* line, size_t size) {
    const char* stop = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
    if (!stop) stop = end;
    size_t n = static_cast<size_t>(stop - start);
    if (n >= size) n = size - 1;
    std::memcpy(line, start, n);
    line[n] = '\0';
}

static const char* lineStart(const char* text, const char* at) {
    while (at > text && at[-1] != '\n') --at;
    return at;
}

// The name between leading blanks or asterisks and the end, trailing blanks dropped.
static void trimName(const char* from, const char* to, char* name) {
    while (from < to && (*from == ' ' || *from == '*' || *from == '\t')) ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t')) --to;
    size_t n = static_cast<size_t>(to - from);
    if (n >= scanNameSize) n = scanNameSize - 1;
    std::memcpy(name, from, n);
    name[n] = '\0';
}

// A dihedral as Gaussian prints it: in (-180, 180].
static double foldDihedral(double degrees) {
    double folded = std::fmod(degrees, 360.0);
    if (folded > 180.0) folded -= 360.0;
    if (folded <= -180.0) folded += 360.0;
    return folded;
}

// Gaussian: "Number of optimizations in scan=  13", the Initial Parameters row
// ending in "Scan" (name, start value), and the ModRedundant line
// "D 3 4 9 10 S 12 30.000" (steps and step size).
static bool detectGaussianScan(const char* text, const char* end, ScanTop* top) {
    const char* count = findText(text, end, "Number of optimizations in scan=");
    if (!count) return false;
    char countLine[256];  // the kept top has no terminator: numbers are read from a copy of their line
    copyLine(count + std::strlen("Number of optimizations in scan="), end, countLine, sizeof countLine);
    top->pointCount = std::atoi(countLine);
    double start = 0.0;
    bool named = false;
    for (const char* at = findText(text, end, " Scan "); at && !named; at = findText(at + 1, end, " Scan ")) {
        char line[256], definition[128], word[16];
        copyLine(lineStart(text, at), end, line, sizeof line);
        named = std::sscanf(line, " ! %63s %127s %lf %15s", top->name, definition, &start, word) == 4 &&
                std::strcmp(word, "Scan") == 0;
    }
    if (!named || top->pointCount <= 0) return false;
    // The ModRedundant input: a letter, atom numbers, S, the steps and the step size.
    for (const char* at = findText(text, end, " S "); at; at = findText(at + 1, end, " S ")) {
        const char* start0 = lineStart(text, at);
        if (start0 >= at || !std::isalpha(static_cast<unsigned char>(start0[1])) || start0[0] != ' ') continue;
        int steps = 0;
        double step = 0.0;
        char stepLine[256];
        copyLine(at, end, stepLine, sizeof stepLine);
        if (std::sscanf(stepLine, " S %d %lf", &steps, &step) != 2) continue;
        const double last = start + steps * step;
        top->lastValue = top->name[0] == 'D' ? foldDihedral(last) : last;
        top->hasLastValue = true;
        break;
    }
    top->kind = scanGaussian;
    return true;
}

// ORCA: "D7: range=   0.00000000 .. 360.00000000  steps=   12", or
// "Dihedral ( 11,  10,   3,   4):   range= -180.00000000 .. 180.00000000  steps =   13".
static bool detectOrcaScan(const char* text, const char* end, ScanTop* top) {
    const char* range = findText(text, end, "range=");
    if (!range) return false;
    const char* start = lineStart(text, range);
    const char* colon = range;
    while (colon > start && *colon != ':') --colon;
    if (*colon != ':') return false;
    trimName(start, colon, top->name);
    const char* dots = findText(range, end, "..");
    const char* steps = findText(range, end, "steps");
    const char* lineEnd = static_cast<const char*>(std::memchr(range, '\n', static_cast<size_t>(end - range)));
    if (!lineEnd) lineEnd = end;
    if (!dots || !steps || steps > lineEnd) return false;
    // the kept top has no terminator: numbers are read from a copy of their line
    char valueLine[256];
    copyLine(dots + 2, lineEnd, valueLine, sizeof valueLine);
    char* after = nullptr;
    top->lastValue = std::strtod(valueLine, &after);
    top->hasLastValue = after != valueLine;
    const char* number = steps + 5;
    while (number < lineEnd && (*number == ' ' || *number == '=')) ++number;
    char countLine[64];
    copyLine(number, lineEnd, countLine, sizeof countLine);
    top->pointCount = std::atoi(countLine);
    if (top->pointCount <= 0) return false;
    const bool rigid = !findText(text, end, "Relaxed Surface Scan") && findText(text, end, "SCF surface will be mapped");
    top->kind = rigid ? scanOrcaRigid : scanOrcaRelaxed;
    if (std::strncmp(top->name, "Dihedral", 8) == 0 || std::strncmp(top->name, "Angle", 5) == 0) top->unit = "\xb0";  // Latin-1 degree sign, as the caption's font draws it
    if (std::strncmp(top->name, "Bond", 4) == 0) top->unit = "\xc5";  // Latin-1 capital A with ring: angstrom
    return true;
}

bool detectScanIn(const char* text, long length, int fileType, ScanTop* top) {
    *top = ScanTop();
    const char* end = text + length;
    bool found = false;
    if (fileType == fileTypeGaussian) found = detectGaussianScan(text, end, top);
    if (fileType == fileTypeOrca) found = detectOrcaScan(text, end, top);
    if (!found) *top = ScanTop();
    return found;
}

// One reading's marker lines, in file order.
struct ScanMarks {
    struct Step {
        long long offset;       // the marker's file offset: Gaussian's "Stationary point found", ORCA's step banner
        bool hasValue = false;
        double value = 0.0;
        bool converged = false;  // ORCA relaxed: the step's optimisation converged
    };
    std::vector<Step> steps;
    std::vector<double> summaryValues;
    std::vector<double> summaryEnergies;
    bool summaryFound = false;
};

static bool startsWith(const char* text, int length, const char* with) {
    const int n = static_cast<int>(std::strlen(with));
    return length >= n && std::memcmp(text, with, static_cast<size_t>(n)) == 0;
}

static bool holds(const char* text, int length, const char* what) {
    return memmem(text, static_cast<size_t>(length), what, std::strlen(what)) != nullptr;
}

// The summary's fields of one row: 10 characters each from column 21, read
// by position since a negative value runs into the one before it.
static void summaryFields(const char* line, double offset, std::vector<double>* into) {
    const size_t length = std::strlen(line);
    for (size_t at = 21; at < length; at += 10) {
        char field[11] = {0};
        std::memcpy(field, line + at, std::min<size_t>(10, length - at));
        char* end = nullptr;
        const double value = std::strtod(field, &end);
        if (end == field) break;
        into->push_back(value + offset);
    }
}

static void readGaussianMarks(PieceSource* source, const ScanTop& top, ScanMarks* marks) {
    const char* piece;
    int length;
    bool awaitingRow = false;  // between "Stationary point found" and the scanned row of its table
    bool inSummary = false;
    double energyOffset = 0.0;
    char line[longestPieceBuffer + 1];
    while (nextPiece(source, &piece, &length)) {
        length = pieceTextLength(source, piece, length);
        if (holds(piece, length, "-- Stationary point found.")) {
            ScanMarks::Step step;
            step.offset = source->offset + (piece - source->bytes);
            marks->steps.push_back(step);
            awaitingRow = true;
            continue;
        }
        std::memcpy(line, piece, static_cast<size_t>(length));
        line[length] = '\0';
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        if (awaitingRow && startsWith(line, length, " ! ")) {
            char name[scanNameSize], definition[128];
            double value;
            if (std::sscanf(line, " ! %63s %127s %lf", name, definition, &value) == 3 &&
                std::strcmp(name, top.name) == 0) {
                marks->steps.back().hasValue = true;
                marks->steps.back().value = value;
                awaitingRow = false;
            }
            continue;
        }
        if (holds(line, length, "Summary of Optimized Potential Surface Scan")) {
            inSummary = true;
            marks->summaryFound = true;
            const char* add = std::strstr(line, "(add ");
            if (add) energyOffset = std::strtod(add + 5, nullptr);
            continue;
        }
        if (!inSummary) continue;
        // Its rows are indented; a message at the line's start ends it.
        if (length < 5 || std::strncmp(line, "     ", 5) != 0) {
            inSummary = false;
            continue;
        }
        char first[scanNameSize];
        if (std::sscanf(line, "%63s", first) != 1) continue;
        if (std::strcmp(first, "Eigenvalues") == 0) summaryFields(line, energyOffset, &marks->summaryEnergies);
        if (std::strcmp(first, top.name) == 0) summaryFields(line, 0.0, &marks->summaryValues);
    }
}

static void readOrcaMarks(PieceSource* source, const ScanTop& top, ScanMarks* marks) {
    const char* piece;
    int length;
    int valueLinesLeft = 0;  // lines after a banner where its value line may be
    bool inSurface = false;
    bool surfaceDone = false;
    char line[longestPieceBuffer + 1];
    while (nextPiece(source, &piece, &length)) {
        length = pieceTextLength(source, piece, length);
        std::memcpy(line, piece, static_cast<size_t>(length));
        line[length] = '\0';
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        if (holds(line, length, "TRAJECTORY STEP") || holds(line, length, "RELAXED SURFACE SCAN STEP")) {
            ScanMarks::Step step;
            step.offset = source->offset + (piece - source->bytes);
            marks->steps.push_back(step);
            valueLinesLeft = 4;
            continue;
        }
        if (valueLinesLeft > 0) {
            --valueLinesLeft;
            char* colon = std::strrchr(line, ':');
            char name[scanNameSize];
            if (colon) {
                trimName(line, colon, name);
                if (std::strcmp(name, top.name) == 0) {
                    char* end = nullptr;
                    const double value = std::strtod(colon + 1, &end);
                    if (end != colon + 1) {
                        marks->steps.back().hasValue = true;
                        marks->steps.back().value = value;
                        valueLinesLeft = 0;
                    }
                }
            }
            continue;
        }
        if (!marks->steps.empty() && holds(line, length, "THE OPTIMIZATION HAS CONVERGED")) {
            marks->steps.back().converged = true;
            continue;
        }
        if (!surfaceDone && holds(line, length, "The Calculated Surface using")) {
            inSurface = true;
            marks->summaryFound = true;
            continue;
        }
        if (!inSurface) continue;
        double value, energy;
        if (std::sscanf(line, "%lf %lf", &value, &energy) == 2) {
            marks->summaryValues.push_back(value);
            marks->summaryEnergies.push_back(energy);
        } else {
            inSurface = false;
            surfaceDone = true;
        }
    }
}

// The last listed geometry whose rows lie in [from, to); -1 when none.
static long lastGeometryIn(const GeometryIndex& index, long long from, long long to) {
    const auto& list = index.geometries;
    auto after = std::lower_bound(list.begin(), list.end(), to,
                                  [](const GeometryEntry& e, long long offset) { return e.rowsOffset < offset; });
    if (after == list.begin()) return -1;
    const long i = static_cast<long>(after - list.begin()) - 1;
    return list[static_cast<size_t>(i)].rowsOffset >= from ? i : -1;
}

static bool summaryMatches(const ScanMarks& marks, const std::vector<ScanPoint>& points) {
    if (!marks.summaryFound || marks.summaryValues.size() != points.size()) return false;
    for (size_t i = 0; i < points.size(); ++i) {
        if (std::fabs(marks.summaryValues[i] - points[i].value) > summaryValueTolerance) return false;
        if (i < marks.summaryEnergies.size() && points[i].hasEnergy &&
            std::fabs(marks.summaryEnergies[i] - points[i].energy) > summaryEnergyTolerance)
            return false;
    }
    return marks.summaryEnergies.size() == points.size();
}

bool listScanPoints(const char* path, const GeometryIndex& index, const ScanTop& top, ScanPoints* points) {
    *points = ScanPoints();
    points->top = top;
    if (top.kind == scanNone || (!index.rereadable && !index.access)) return false;
    PieceSource source;
    if (!openPieces(&source, path, longestPieceBuffer)) return false;
    ScanMarks marks;
    if (top.kind == scanGaussian) {
        readGaussianMarks(&source, top, &marks);
    } else {
        readOrcaMarks(&source, top, &marks);
    }
    closePieces(&source);
    const auto& list = index.geometries;
    for (size_t i = 0; i < marks.steps.size(); ++i) {
        const ScanMarks::Step& step = marks.steps[i];
        if (!step.hasValue) continue;
        long geometry;
        if (top.kind == scanGaussian) {
            // The last block before the marker, after the previous point's marker.
            const long long from = i > 0 ? marks.steps[i - 1].offset : 0;
            geometry = lastGeometryIn(index, from, step.offset);
        } else {
            // The last block of the step: up to the next banner or the file's end.
            const long long to = i + 1 < marks.steps.size() ? marks.steps[i + 1].offset : (1LL << 62);
            geometry = lastGeometryIn(index, step.offset, to);
        }
        if (geometry < 0) continue;
        const GeometryEntry& entry = list[static_cast<size_t>(geometry)];
        // A step cut by the end of a running job is no point yet.
        if (!entry.complete) continue;
        if (top.kind == scanOrcaRelaxed && !step.converged) continue;
        if (top.kind == scanOrcaRigid && !entry.hasEnergy) continue;
        points->points.push_back({geometry, step.value, entry.hasEnergy, entry.energy});
    }
    points->summaryFound = marks.summaryFound;
    points->summaryAgrees = summaryMatches(marks, points->points);
    return !points->points.empty();
}

bool listFileScanPoints(const char* path, ScanPoints* points) {
    const int fileType = detectFileType(path);
    ScanTop top;
    GeometryIndex index;
    ScanPoints listed;
    if (!detectScan(fileType, &top) || !buildGeometryIndex(path, fileType, &index) ||
        !listScanPoints(path, index, top, &listed))
        return false;
    *points = std::move(listed);
    return true;
}

void formatScanPoint(const ScanTop& top, long number, long count, bool hasValue, double value, char* text,
                     size_t size) {
    if (hasValue) {
        std::snprintf(text, size, "Scan point %ld of %ld, %s = %.2f%s%s", number, count, top.name, value,
                      top.unit[0] ? " " : "", top.unit);
    } else {
        std::snprintf(text, size, "Scan point %ld of %ld", number, count);
    }
}

void writeScanPoints(std::FILE* out, const ScanPoints& points) {
    std::fprintf(out, "point\t%s\tE/Eh\tdE/kcal mol-1\n", points.top.name);
    bool any = false;
    double lowest = 0.0;
    for (const ScanPoint& p : points.points) {
        if (p.hasEnergy && (!any || p.energy < lowest)) lowest = p.energy;
        any = any || p.hasEnergy;
    }
    long number = 0;
    for (const ScanPoint& p : points.points) {
        ++number;
        if (p.hasEnergy) {
            std::fprintf(out, "%ld\t%.6f\t%.9f\t%.4f\n", number, p.value, p.energy,
                         (p.energy - lowest) * kcalPerHartreeScan);
        } else {
            std::fprintf(out, "%ld\t%.6f\t\t\n", number, p.value);
        }
    }
}
