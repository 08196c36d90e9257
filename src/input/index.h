// The geometries of a file: every block the keys step through, found in one forward reading.
#pragma once

#include "input/limits.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "input/access.h"
#include "input/blocks.h"
#include "input/readers.h"
#include "model/molecule.h"


// One geometry: a block of the file, its rows read again from the file or
// kept from the one reading of a pipe.
struct GeometryEntry {
    int header;              // the header text that opened it
    int group;               // blocks that share the title above (Gaussian) or the unit (GAMESS)
    long long rowsOffset;    // file offset of its first row
    long rowBytes;           // bytes of its rows that are kept: at least the table's rows
    long long rowCount;
    bool complete;
    bool hasEnergy = false;  // the program printed its total energy between this block and the next
    double energy = 0.0;     // hartree
    std::string rows;        // its row bytes, for an input that cannot be read again; else empty
};

// A geometry's energy as the lines after its block, read later, settle it.
struct EntryEnergy {
    bool hasEnergy = false;
    double energy = 0.0;  // hartree
};

struct GeometryIndex {
    int fileType = 0;
    bool built = false;       // a reading found a geometry
    bool rereadable = false;  // rows are read again from the file at rowsOffset
    // A regular gzip file's: rows are inflated again from the nearest point; else null.
    // Reading on as the file grows adds to it.
    std::shared_ptr<AccessPoints> access;
    std::vector<GeometryEntry> geometries;  // the ones the keys step through, in file order; the last is shown
    long long droppedGeometries = 0;        // of them, the oldest not kept beyond readLimits.keptRowsBudget
    std::string title;                      // their title above the header (Gaussian), else ""
    bool cut = false;                       // memory ran out while listing: the file holds more than these
};

// Reads the whole file once and lists its geometries: the blocks whose title
// (Gaussian) or unit (GAMESS) is that of the last complete block with rows,
// without empty blocks and without a block that repeats the previous one's
// coordinates exactly. Where the file holds no complete block with rows, the
// rows of the block cut by its end are the one geometry. False when the file
// cannot be opened or holds no geometry; the index is then left as it was.
// A large plain file is read on several threads, with the same result.
bool buildGeometryIndex(const char* path, int fileType, GeometryIndex* index);
struct EnergyTrail;

// The same over a source already open (read only once: the rows are kept);
// `observer`, when given, sees every block first, on the reading's thread;
// `trail`, when given, gets what reading on from the source's end needs for
// the energies (input/list).
bool buildGeometryIndexFrom(PieceSource* source, int fileType, GeometryIndex* index, void* context = nullptr,
                            BlockSink observer = nullptr, EnergyTrail* trail = nullptr);

// The index that the one reading of an input that cannot be read again
// made at start-up, handed over once; false when there is none.
void keepOnePassIndex(GeometryIndex&& index);
bool takeOnePassIndex(GeometryIndex* index);

// Geometry `number` (0 the first) of the index into the reading; false when
// its rows cannot be had again.
bool loadGeometry(const GeometryIndex& index, const char* path, long number, Reading* reading);

// The atoms of a block's rows converted so far, row by row as a reprint
// check needs them: most blocks differ from the last in their first row.
struct KeptAtoms {
    std::vector<Atom> atoms;
    std::vector<unsigned char> known;  // per row: atoms[row] holds its atom
};

// Whether two blocks' rows give the same atoms, field by field and bit for
// bit; rows converted for the check are kept in `atomsA` and `atomsB` when
// given, and taken from them again.
bool sameBlockAtoms(int fileType, int headerA, const char* rowsA, long bytesA, long long countA, int headerB,
                    const char* rowsB, long bytesB, long long countB, KeptAtoms* atomsA = nullptr,
                    KeptAtoms* atomsB = nullptr);
