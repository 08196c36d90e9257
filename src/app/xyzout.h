// Geometries as XYZ text and the file's energies as a table: what --xyz,
// --all and --energies write, and what s and Ctrl+C give in the window.
#pragma once

#include <string>
#include <vector>

#include "input/index.h"
#include "input/readers.h"
#include "model/molecule.h"

constexpr double kcalPerHartree = 627.509474;  // kcal/mol per Eh
constexpr int fileEnergySize = 32;              // characters with the terminator: any double in fixed notation up to 1e12

// An energy as the file prints it: the fewest decimals (up to 17) that read
// back as the same double, so the file's digits come out again (trailing
// zeros aside); beyond 1e12 in magnitude, with an exponent.
void formatFileEnergy(double energy, char text[fileEnergySize]);

// The comment line of a frame: "FILE, geometry K of N" where the count is
// known, "FILE, last geometry" where count is below 1; then ", E = e Eh"
// where an energy is given. FILE with its control bytes escaped.
std::string xyzComment(const char* path, long long number, long long count, const double* energy);

// The comment of the start-up reading's geometry, whose number is not known
// without the whole list: "FILE, last geometry", with its energy where the reading has one.
std::string readingComment(const char* path, const Reading& reading);

// One XYZ frame onto the text: the atom count, the comment, one row per atom
// (symbol, x y z in Å with 8 decimals); atomic number 0 is X. Translation-
// vector rows are left out.
void appendXyzFrame(std::string* text, const std::vector<Atom>& atoms, const std::string& comment);

// The comment of listed geometry `number` (0 the first): its number in the
// file, the count and its energy.
std::string listedComment(const GeometryIndex& index, const char* path, long number);

// The frame of listed geometry `number` (0 the first) as --xyz --geometry
// writes it; false when its rows cannot be read again.
bool listedGeometryFrame(const GeometryIndex& index, const char* path, long number, std::string* text);

// The tab-separated table of every listed geometry: its number, its energy
// as the file prints it and its height above the lowest in kcal/mol with 4
// decimals; both fields empty where a geometry has no energy.
std::string energiesTable(const GeometryIndex& index);
