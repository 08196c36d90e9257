// Geometries as XYZ text and the file's energies as a table.
#include "app/xyzout.h"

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

void appendXyzFrame(std::string* text, const std::vector<Atom>& atoms, const std::string& comment) {
    char line[160];
    std::snprintf(line, sizeof line, "%zu\n", atoms.size());
    *text += line;
    *text += comment;
    *text += '\n';
    for (const Atom& atom : atoms) {
        const int length = std::snprintf(line, sizeof line, "%-2s %15.8f %15.8f %15.8f\n",
                                         elementSymbol(atom.atomicNumber), atom.x, atom.y, atom.z);
        // a coordinate of a hundred digits does not fit the line: it is written whole all the same
        if (length >= static_cast<int>(sizeof line)) {
            std::vector<char> wide(static_cast<size_t>(length) + 1);
            std::snprintf(wide.data(), wide.size(), "%-2s %15.8f %15.8f %15.8f\n", elementSymbol(atom.atomicNumber),
                          atom.x, atom.y, atom.z);
            text->append(wide.data(), static_cast<size_t>(length));
        } else {
            text->append(line, static_cast<size_t>(length));
        }
    }
}

bool listedGeometryFrame(const GeometryIndex& index, const char* path, long number, std::string* text) {
    Reading reading;
    if (!loadGeometry(index, path, number, &reading)) return false;
    const GeometryEntry& entry = index.geometries[static_cast<size_t>(number)];
    const long long dropped = index.droppedGeometries;
    const long long count = static_cast<long long>(index.geometries.size()) + dropped;
    appendXyzFrame(text, reading.atoms,
                   xyzComment(path, dropped + number + 1, count, entry.hasEnergy ? &entry.energy : nullptr));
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
