// Geometries as XYZ text and the file's energies as a table.
#include "app/xyzout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/printable.h"
#include "model/symbols.h"

constexpr int maxEnergyDecimals = 17;
constexpr double fixedFileEnergyLimit = 1e12;  // in magnitude: from here on an exponent

void formatFileEnergy(double energy, char text[fileEnergySize]) {
    if (!std::isfinite(energy) || std::fabs(energy) >= fixedFileEnergyLimit) {
        std::snprintf(text, fileEnergySize, "%.17g", energy);
        return;
    }
    for (int decimals = 1; decimals <= maxEnergyDecimals; ++decimals) {
        std::snprintf(text, fileEnergySize, "%.*f", decimals, energy);
        if (std::strtod(text, nullptr) == energy) return;
    }
}

std::string xyzComment(const char* path, long long number, long long count, const double* energy) {
    std::string comment = printableName(path);
    char part[96];
    if (count >= 1)
        std::snprintf(part, sizeof part, ", geometry %lld of %lld", number, count);
    else
        std::snprintf(part, sizeof part, ", last geometry");
    comment += part;
    if (energy) {
        char value[fileEnergySize];
        formatFileEnergy(*energy, value);
        comment += ", E = ";
        comment += value;
        comment += " Eh";
    }
    return comment;
}

std::string readingComment(const char* path, const Reading& reading) {
    return xyzComment(path, 0, 0, reading.hasEnergy ? &reading.energy : nullptr);
}

// " %15.8f" of a coordinate onto the text. Below 1e4 Å in magnitude the digits
// come from the coordinate times 1e8 rounded to a whole number, which is
// printf's own rounding wherever the product lies clearly off a half; the rest,
// and every value near a half, go through printf.
constexpr double fastCoordinateLimit = 1e4;  // Å
constexpr double halfMargin = 1e-3;          // of the last decimal: the product's error is below 1e-4
static void appendCoordinate(std::string* text, double value) {
    char field[400];
    const double scaled = value * 1e8;
    const double whole = std::nearbyint(scaled);
    if (std::fabs(value) < fastCoordinateLimit && std::fabs(std::fabs(scaled - whole) - 0.5) > halfMargin) {
        unsigned long long digits = static_cast<unsigned long long>(std::fabs(whole));
        char* end = field + sizeof field;
        char* place = end;
        for (int i = 0; i < 8; ++i) {
            *--place = static_cast<char>('0' + digits % 10);
            digits /= 10;
        }
        *--place = '.';
        do {
            *--place = static_cast<char>('0' + digits % 10);
            digits /= 10;
        } while (digits > 0);
        if (std::signbit(value)) *--place = '-';  // printf keeps the sign of a value that rounds to zero
        while (end - place < 15) *--place = ' ';
        *--place = ' ';
        text->append(place, static_cast<size_t>(end - place));
        return;
    }
    const int length = std::snprintf(field, sizeof field, " %15.8f", value);
    text->append(field, static_cast<size_t>(std::min<int>(length, sizeof field - 1)));
}

void appendXyzFrame(std::string* text, const std::vector<Atom>& atoms, const std::string& comment) {
    // A periodic run's translation vectors are no atoms: XYZ has no place for a cell.
    size_t count = 0;
    for (const Atom& atom : atoms)
        if (atom.atomicNumber != translationVectorNumber) ++count;
    char line[32];
    std::snprintf(line, sizeof line, "%zu\n", count);
    *text += line;
    *text += comment;
    *text += '\n';
    for (const Atom& atom : atoms) {
        if (atom.atomicNumber == translationVectorNumber) continue;
        const char* symbol = elementSymbol(atom.atomicNumber);
        text->append(symbol);
        if (symbol[1] == '\0') text->push_back(' ');
        appendCoordinate(text, atom.x);
        appendCoordinate(text, atom.y);
        appendCoordinate(text, atom.z);
        text->push_back('\n');
    }
}

std::string listedComment(const GeometryIndex& index, const char* path, long number) {
    const GeometryEntry& entry = index.geometries[static_cast<size_t>(number)];
    const long long dropped = index.droppedGeometries;
    const long long count = static_cast<long long>(index.geometries.size()) + dropped;
    return xyzComment(path, dropped + number + 1, count, entry.hasEnergy ? &entry.energy : nullptr);
}

bool listedGeometryFrame(const GeometryIndex& index, const char* path, long number, std::string* text) {
    Reading reading;
    if (!loadGeometry(index, path, number, &reading)) return false;
    appendXyzFrame(text, reading.atoms, listedComment(index, path, number));
    return true;
}

std::string energiesTable(const GeometryIndex& index) {
    std::string table = "geometry\tE/Eh\tdE/kcal mol-1\n";
    bool any = false;
    double lowest = 0.0;
    for (const GeometryEntry& entry : index.geometries) {
        if (!entry.hasEnergy) continue;
        if (!any || entry.energy < lowest) lowest = entry.energy;
        any = true;
    }
    char line[128];
    long long number = index.droppedGeometries;
    for (const GeometryEntry& entry : index.geometries) {
        ++number;
        if (!entry.hasEnergy) {
            std::snprintf(line, sizeof line, "%lld\t\t\n", number);
        } else {
            char value[fileEnergySize];
            formatFileEnergy(entry.energy, value);
            std::snprintf(line, sizeof line, "%lld\t%s\t%.4f\n", number, value,
                          (entry.energy - lowest) * kcalPerHartree);
        }
        table += line;
    }
    return table;
}
