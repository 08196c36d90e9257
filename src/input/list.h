// The list rule, once: which block is a new geometry, with which energy, and
// which group's list is shown. Every reading feeds it its blocks and the
// lines between them in file order: the forward index, its threaded shares
// replayed, the pipe's thread, and following a growing file.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "input/access.h"
#include "input/blocks.h"
#include "input/energies.h"
#include "model/molecule.h"

// A geometry's row bytes kept from an input that cannot be read again: one
// allocation holding their length and them, or none (8 bytes in the entry).
class KeptRows {
public:
    KeptRows() = default;
    KeptRows(const KeptRows& other) { assign(other.data(), other.size()); }
    KeptRows(KeptRows&& other) noexcept : kept(other.kept) { other.kept = nullptr; }
    KeptRows& operator=(const KeptRows& other);
    KeptRows& operator=(KeptRows&& other) noexcept;
    ~KeptRows() { clear(); }
    size_t size() const;
    bool empty() const { return kept == nullptr; }
    const char* data() const;  // "" when empty
    void assign(const char* bytes, size_t count);
    void assign(size_t count, char byte);
    void clear();

private:
    char* kept = nullptr;  // a size_t of the bytes' count, then the bytes
};
bool operator==(const KeptRows& a, const KeptRows& b);
inline bool operator!=(const KeptRows& a, const KeptRows& b) { return !(a == b); }

// One geometry: a block of the file, its rows read again from the file or
// kept from the one reading of a pipe. 40 bytes, since a list holds millions:
// the counts held in part of a word go up to 2^39 - 1, a group number up to
// 2^23 - 1 (a reading ends its list before a block beyond them, as where memory runs out).
struct GeometryEntry {
    GeometryEntry() : rowBytes(0), header(0), complete(false), hasEnergy(false), rowCount(0), group(0) {}
    long long rowsOffset = 0;  // file offset of its first row
    double energy = 0.0;       // hartree
    KeptRows rows;             // its row bytes, for an input that cannot be read again; else empty
    long long rowBytes : 40;   // bytes of its rows that are kept: at least the table's rows
    long long header : 8;      // the header text that opened it
    bool complete : 1;
    bool hasEnergy : 1;        // the program printed its total energy between this block and the next
    long long rowCount : 40;
    long long group : 24;      // blocks that share the title above (Gaussian) or the unit (GAMESS)
};
constexpr long long mostEntryRows = (1LL << 39) - 1;  // of rowBytes and rowCount
constexpr long long mostEntryGroups = (1LL << 23) - 1;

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
    long long droppedGeometries = 0;        // of them, the oldest not kept beyond the kept-rows budget
    std::string title;                      // their title above the header (Gaussian), else ""
    bool cut = false;                       // memory ran out while listing: the file holds more than these
};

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

// The list's record while a reading runs.
struct GeometryList {
    int fileType;
    bool titled;
    bool headerGroups;
    bool keepRows;                    // the input is read only once
    std::vector<std::string> titles;  // one per group of a titled kind
    struct Group {
        bool any = false;             // a geometry of the group was counted
        int header = -1;              // the last one's
        long long rowCount = 0;
        std::string rows;
        KeptAtoms atoms;              // of those rows, the ones converted
        long long dropped = 0;        // of its geometries, the ones not kept
        long long total = 0;          // its geometries counted, kept or not
        long long lastCounted = -1;   // the serial of its last counted geometry
        EnergySide lastSide = energyAfter;  // the side that geometry's energy stands on
        EnergyRange energies;         // the lines since that geometry's block, or since the start
    };
    std::vector<Group> groups;
    KeptAtoms blockAtoms;               // of the block being checked, the rows converted
    std::deque<GeometryEntry> counted;  // of every group, in file order
    long long countedSerials = 0;       // geometries ever counted: the next one's serial
    EnergyRange gapEnergies;            // the lines since the last block of any group
    // The bytes after the last newline met between blocks: a line still being
    // written, or one longer than a piece. Counted like any line, but kept
    // apart from the trail below until its newline or a block comes.
    EnergyRange openLine;
    EnergyRange sinceStart;             // the lines since the start, for a group's first geometry
    EnergySide sides[maxHeaderTexts] = {};  // per header text, the side of its blocks' energies
    long long keptBytes = 0;
    int shownGroup = -1;                // the last complete block's with rows
    bool haveCut = false;
    GeometryEntry cut;                  // a block the end of the file cut, when no complete one came
    void* observerContext = nullptr;
    BlockSink observer = nullptr;       // also sees every block, when given
    bool outOfMemory = false;           // memory ran out: the record ends before the block it ran out at
};

// What a reading that goes on after the record's end (a growing file read on,
// a pipe read on by its thread) needs to give the energies the record would:
// the lines since the list's last geometry, and the side its energy stands on.
struct EnergyTrail {
    int fileType = 0;
    bool live = false;                        // the list's last geometry is the one followed
    EnergySide sides[maxHeaderTexts] = {};    // per header text, as in the record
    EnergySide lastSide = energyBefore;       // the list's last geometry's
    EnergyRange since;                        // whole lines since its block
    EnergyRange openLine;                     // a last line without its newline yet, read again next time
};

// Starts the record for a reading of a kind; `keepRows` for an input read only once.
void startList(GeometryList* scan, int fileType, const BlockRules& rules, bool keepRows);
// Starts the record where an earlier reading's list ended, for reading on
// from there: `last` its last geometry, `rows` that geometry's rows (to tell
// a reprint), `title` its group's title, `trail` the lines since it. The
// record's group of `last` is returned; it holds `last` as serial 0, and the
// group is the shown one unless `otherShown`. Rows are not kept.
int resumeList(GeometryList* scan, int fileType, const BlockRules& rules, const GeometryEntry& last,
               const std::string& rows, const std::string& title, const EnergyTrail& trail, bool otherShown);
// The lines since the group's last geometry, as finishList would hand them on were that group shown.
void groupTrail(const GeometryList& scan, int group, EnergyTrail* trail);
// The energies of lines met between two blocks (or after the last), in file order.
void addGapEnergies(GeometryList* scan, const EnergyRange& gap);
// The bytes looked through between two blocks (or after the last), whole pieces in file order, searched.
void addGap(void* scan, const char* bytes, long count);
// The next block of the file, in file order; false when the observer ended the reading or memory ran out.
bool addBlock(void* scan, const Block& block);
// The same for a block whose reprint a reading of its stretch of the file
// already told, against the block before it of its group there: `told` 1 a
// reprint, 0 not, -1 not told (its rows tell it, as addBlock). A told
// block's rows may be null; given, they stand for the group's last rows.
bool addToldBlock(GeometryList* scan, const Block& block, int told);
// The geometries that the reading listed; false, with `index` unchanged, when it found none.
// Where memory ran out, as many of them as can be kept, the index marked cut.
// `trail`, when given, gets what reading on after the record's end needs.
bool finishList(GeometryList* scan, GeometryIndex* index, EnergyTrail* trail = nullptr);
// What finishList would list if the reading ended here, the record left
// to go on: the kept rows copied. False, with `index` unchanged, when it would find none.
bool listSoFar(const GeometryList& scan, GeometryIndex* index);
// Of the group's kept geometries, those counted after serial `after`, as
// listSoFar gives them, appended to `entries`.
void listedSince(const GeometryList& scan, int group, long long after, std::vector<GeometryEntry>* entries);
// The kept geometry of serial `serial` as listSoFar gives it; false when it is not kept.
bool listedEntry(const GeometryList& scan, long long serial, GeometryEntry* entry);

// A trail that starts right after the end of a list's last geometry, opened by `header`.
void startEnergyTrail(EnergyTrail* trail, int fileType, const BlockRules& rules, int header);
