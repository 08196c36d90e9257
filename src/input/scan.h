// A scan's points: the one geometry of each point of a relaxed or rigid scan, found over the list of every geometry.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "input/detect.h"
#include "input/index.h"

constexpr long scanTopBytes = keptTopBytes;  // bytes of the file's start kept for scan detection
constexpr int scanNameSize = 64;           // characters of a coordinate's name kept, with the terminator

// ScanTop kinds
constexpr int scanNone = 0;
constexpr int scanGaussian = 1;      // opt=modredundant with an S coordinate: a relaxed scan
constexpr int scanOrcaRigid = 2;     // %paras without optimisation: one energy per point
constexpr int scanOrcaRelaxed = 3;   // %geom Scan, or %paras with an optimisation per point

// What the file's top says of its scan.
struct ScanTop {
    int kind = scanNone;
    int pointCount = 0;           // points the scan will have
    char name[scanNameSize] = ""; // the scanned coordinate as the file names it: "D25", "D7"
    const char* unit = "";        // "°" or "Å" (Latin-1, for the caption) where the file says the coordinate's kind, else ""
    bool hasLastValue = false;    // the last point's value as the top defines it
    double lastValue = 0.0;
};

// One point: the geometry of the whole list it is, its value and energy.
struct ScanPoint {
    long geometry;       // index into GeometryIndex::geometries
    double value;        // the scanned coordinate at the point
    bool hasEnergy;
    double energy;       // hartree
};

struct ScanPoints {
    ScanTop top;
    std::vector<ScanPoint> points;  // the complete points, in file order
    bool summaryFound = false;      // the file's own table of the points
    bool summaryAgrees = false;     // it lists the points found with their values and energies
};

// The scan the kept top defines; false, kind scanNone, for a file that is no scan.
bool detectScan(int fileType, ScanTop* top);
// The same from a text: the file's first bytes.
bool detectScanIn(const char* text, long length, int fileType, ScanTop* top);

// The points over the list of every geometry, reading the marker lines
// between its blocks from the file; false when the file cannot be read
// again or holds no complete point.
bool listScanPoints(const char* path, const GeometryIndex& index, const ScanTop& top, ScanPoints* points);

// The file's points as the command line lists them: detection, the list of
// every geometry, the points. False when the file is no scan or holds no
// complete point; the table then stays as it was.
bool listFileScanPoints(const char* path, ScanPoints* points);

// "Scan point K of N, NAME = value[ unit]" with the value to 2 decimals.
void formatScanPoint(const ScanTop& top, long number, long count, bool hasValue, double value, char* text,
                     size_t size);

// The points as a table: header "point\tNAME\tE/Eh\tdE/kcal mol-1", one row
// per point (1-based number, value, energy, energy above the lowest); empty
// energy fields for a point without one.
void writeScanPoints(std::FILE* out, const ScanPoints& points);
