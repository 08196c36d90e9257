// The index's record: which blocks are geometries and which energy lines are theirs.
#include "input/list.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include "input/kinds.h"

static_assert(sizeof(GeometryEntry) <= 40, "a list of millions holds 40 bytes a geometry");

KeptRows& KeptRows::operator=(const KeptRows& other) {
    if (this != &other) assign(other.data(), other.size());
    return *this;
}

KeptRows& KeptRows::operator=(KeptRows&& other) noexcept {
    if (this != &other) {
        clear();
        kept = other.kept;
        other.kept = nullptr;
    }
    return *this;
}

size_t KeptRows::size() const {
    size_t count = 0;
    if (kept) std::memcpy(&count, kept, sizeof count);
    return count;
}

const char* KeptRows::data() const { return kept ? kept + sizeof(size_t) : ""; }

void KeptRows::assign(const char* bytes, size_t count) {
    if (count == 0) {
        clear();
        return;
    }
    char* fresh = static_cast<char*>(std::malloc(sizeof(size_t) + count));
    if (!fresh) throw std::bad_alloc();
    std::memcpy(fresh, &count, sizeof count);
    std::memcpy(fresh + sizeof count, bytes, count);
    clear();
    kept = fresh;
}

void KeptRows::assign(size_t count, char byte) {
    std::string bytes(count, byte);
    assign(bytes.data(), count);
}

void KeptRows::clear() {
    std::free(kept);
    kept = nullptr;
}

bool operator==(const KeptRows& a, const KeptRows& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {

// The bytes' whole lines into `lines`; what follows the last newline into
// `open` alone, joined to the lines once more bytes or a block follow it.
void searchGapBytes(int fileType, const char* bytes, long count, EnergyRange* lines, EnergyRange* open) {
    if (count <= 0) return;
    joinEnergyRange(lines, *open);
    *open = EnergyRange();
    const void* newline = memrchr(bytes, '\n', static_cast<size_t>(count));
    const long whole = newline ? static_cast<long>(static_cast<const char*>(newline) - bytes) + 1 : 0;
    searchEnergies(fileType, bytes, whole, lines);
    searchEnergies(fileType, bytes + whole, count - whole, open);
}

// Groups up to `size`, each new one holding the lines since the start: its first geometry's range before it.
void addGroups(GeometryList* scan, size_t size) {
    while (scan->groups.size() < size) {
        scan->groups.emplace_back();
        scan->groups.back().energies = scan->sinceStart;
    }
}

int groupOf(GeometryList* scan, const Block& block) {
    if (scan->headerGroups) {
        addGroups(scan, static_cast<size_t>(block.header) + 1);
        return block.header;
    }
    if (!scan->titled) {
        addGroups(scan, 1);
        return 0;
    }
    for (size_t i = 0; i < scan->titles.size(); ++i) {
        if (scan->titles[i] == block.title) return static_cast<int>(i);
    }
    scan->titles.push_back(block.title);
    addGroups(scan, scan->titles.size());
    return static_cast<int>(scan->titles.size()) - 1;
}

long long rowsOf(const GeometryList& scan, const Block& block) {
    return block.rowCount >= 0 ? block.rowCount : countRows(scan.fileType, block.rows, block.rowBytes);
}

GeometryEntry entryOf(const GeometryList& scan, const Block& block, int group, long long rows) {
    GeometryEntry entry;
    entry.header = block.header;
    entry.group = group;
    entry.rowsOffset = block.rowsOffset;
    entry.rowBytes = block.rowBytes;
    entry.rowCount = rows;
    entry.complete = block.complete;
    if (scan.keepRows) entry.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
    return entry;
}

// Whether the block's rows give the group's last geometry's atoms, each row
// of either block converted at most once.
bool reprintsGroup(GeometryList* scan, GeometryList::Group* g, const Block& block, long long count) {
    return sameBlockAtoms(scan->fileType, g->header, g->rows.data(), static_cast<long>(g->rows.size()), g->rowCount,
                          block.header, block.rows, block.rowBytes, count, &g->atoms, &scan->blockAtoms);
}

// The lines since the last block belong to every group's range: after its
// last geometry so far, and before its next one.
void joinGapEnergies(GeometryList* scan) {
    // Lines that held no energy change no range: back-to-back blocks cost no pass over the groups.
    const auto holdsEnergy = [](const EnergyRange& range) {
        return std::find(std::begin(range.found), std::end(range.found), true) != std::end(range.found);
    };
    if (!holdsEnergy(scan->gapEnergies) && !holdsEnergy(scan->openLine)) return;
    joinEnergyRange(&scan->gapEnergies, scan->openLine);
    scan->openLine = EnergyRange();
    for (GeometryList::Group& g : scan->groups) joinEnergyRange(&g.energies, scan->gapEnergies);
    joinEnergyRange(&scan->sinceStart, scan->gapEnergies);
    scan->gapEnergies = EnergyRange();
}

EnergySide sideOf(const GeometryList& scan, int header) {
    return header >= 0 && header < maxHeaderTexts ? scan.sides[header] : energyAfter;
}

// The energy of the range on the given side, into the entry.
void takeEnergy(const EnergyRange& range, EnergySide side, GeometryEntry* entry) {
    double energy;
    if (side == energyFirstAfter ? rangeFirstEnergy(range, &energy) : rangeEnergy(range, &energy)) {
        entry->hasEnergy = true;
        entry->energy = energy;
    }
}

// The group's last geometry gets the energy of the range after it, when
// its energy stands there and it is still kept; the range starts anew.
void settleEnergy(GeometryList* scan, GeometryList::Group* g) {
    const long long first = scan->countedSerials - static_cast<long long>(scan->counted.size());
    if (g->lastCounted >= first && g->lastSide != energyBefore)
        takeEnergy(g->energies, g->lastSide, &scan->counted[static_cast<size_t>(g->lastCounted - first)]);
    g->energies = EnergyRange();
}

}  // namespace

// Bytes of the row that starts at `at`, cut as the kind cuts its pieces.
static long rowPiece(const char* rows, long bytes, long at, const Kind& kind) {
    return cutBytes(rows + at, bytes - at, kind.bufferSize - 1, kind.wholeLines, true);
}

// Coordinates compare as numbers (a reprint may write -0.000000 for
// 0.000000); a field that read as the same bits, a NaN among them, is the same too.
static bool sameNumber(double a, double b) { return a == b || std::memcmp(&a, &b, sizeof a) == 0; }

static bool sameAtom(const Atom& a, const Atom& b) {
    return a.atomicNumber == b.atomicNumber && sameNumber(a.x, b.x) && sameNumber(a.y, b.y) && sameNumber(a.z, b.z);
}

// The atom of row `row`, whose text starts at `text`: converted once, when kept.
static bool atomOfRow(int fileType, int header, const char* text, long length, long long row, KeptAtoms* kept,
                      Atom* atom) {
    if (!kept) return convertRows(fileType, header, text, length, 1, atom, 1) == 1;
    const size_t at = static_cast<size_t>(row);
    if (at < kept->known.size() && kept->known[at]) {
        *atom = kept->atoms[at];
        return true;
    }
    if (convertRows(fileType, header, text, length, 1, atom, 1) != 1) return false;
    if (kept->known.size() <= at) {
        kept->known.resize(at + 1, 0);
        kept->atoms.resize(at + 1);
    }
    kept->known[at] = 1;
    kept->atoms[at] = *atom;
    return true;
}


bool sameBlockAtoms(int fileType, int headerA, const char* rowsA, long bytesA, long long countA, int headerB,
                    const char* rowsB, long bytesB, long long countB, KeptAtoms* atomsA, KeptAtoms* atomsB) {
    if (countA != countB) return false;
    // The kind's piece cut alone: its whole rules are more than a block's check needs.
    const Kind* kind = kindOf(fileType);
    if (!kind) return false;
    const long long rows = countA < maxAtoms ? countA : maxAtoms;
    // Row by row: the same text gives the same atom, so only rows whose text
    // differs are converted, and the first that differs in its atom settles it.
    long atA = 0, atB = 0;
    for (long long i = 0; i < rows && atA < bytesA && atB < bytesB; ++i) {
        const long lengthA = rowPiece(rowsA, bytesA, atA, *kind);
        const long lengthB = rowPiece(rowsB, bytesB, atB, *kind);
        if (headerA != headerB || lengthA != lengthB ||
            std::memcmp(rowsA + atA, rowsB + atB, static_cast<size_t>(lengthA)) != 0) {
            Atom a, b;
            if (!atomOfRow(fileType, headerA, rowsA + atA, lengthA, i, atomsA, &a) ||
                !atomOfRow(fileType, headerB, rowsB + atB, lengthB, i, atomsB, &b) || !sameAtom(a, b))
                return false;
        }
        atA += lengthA;
        atB += lengthB;
    }
    return true;
}

// The block into the record; every allocation comes before the record
// changes, so that memory running out leaves it as it was before the block.
// `told`: -1 the block's rows tell a reprint here; else whether it is one,
// told by the reading that met it, its rows (when given) then the group's last.
static bool listBlock(GeometryList* scan, const Block& block, int told) {
    if (scan->outOfMemory) return false;
    if (scan->observer && !scan->observer(scan->observerContext, block)) return false;
    joinGapEnergies(scan);
    if (!blockHasRows(block)) return true;  // an empty block is no geometry
    // Counts beyond what an entry holds end the list here, as memory running out does.
    const long long rows = rowsOf(*scan, block);
    if (block.rowBytes > mostEntryRows || rows > mostEntryRows) {
        scan->outOfMemory = true;
        return false;
    }
    if (!block.complete) {
        if (showsInstead(block, scan->shownGroup >= 0)) {
            GeometryEntry cut = entryOf(*scan, block, -1, rows);
            if (sideOf(*scan, block.header) == energyBefore) takeEnergy(scan->sinceStart, energyBefore, &cut);
            scan->cut = std::move(cut);
            scan->haveCut = true;
        }
        return true;
    }
    const int group = groupOf(scan, block);
    if (group > mostEntryGroups) {
        scan->outOfMemory = true;
        return false;
    }
    GeometryList::Group& g = scan->groups[static_cast<size_t>(group)];
    // A reprint of the group's last geometry is that geometry again.
    scan->blockAtoms.known.clear();
    if (told == 1) {
        // Rows with the same atoms as the group's last tell later reprints as its own do.
        if (block.rows) {
            g.rows.assign(block.rows, static_cast<size_t>(block.rowBytes));
            g.header = block.header;
            g.atoms.known.clear();
        }
        scan->shownGroup = group;
        return true;
    }
    if (told < 0 && g.any && reprintsGroup(scan, &g, block, rows)) {
        scan->shownGroup = group;
        return true;
    }
    GeometryEntry entry = entryOf(*scan, block, group, rows);
    // Without rows the group's last rows wait for the told block that brings them.
    std::string groupRows = block.rows ? std::string(block.rows, static_cast<size_t>(block.rowBytes)) : std::string();
    const EnergySide side = sideOf(*scan, block.header);
    // The lines since the group's last geometry: this one's when its energy
    // stands before its block, else the last one's.
    if (side == energyBefore) takeEnergy(g.energies, side, &entry);
    scan->counted.push_back(std::move(entry));
    const long long serial = scan->countedSerials++;
    scan->shownGroup = group;
    settleEnergy(scan, &g);
    g.lastCounted = serial;
    ++g.total;
    g.lastSide = side;
    g.any = true;
    g.header = block.header;
    g.rowCount = rows;
    if (block.rows) g.rows = std::move(groupRows);
    // The rows converted in the check are this block's: they stand for the group's last now.
    std::swap(g.atoms, scan->blockAtoms);
    scan->blockAtoms.known.clear();
    scan->keptBytes += static_cast<long long>(scan->counted.back().rows.size());
    // Beyond the budget the oldest kept geometries go.
    while (scan->keptBytes > readLimits.keptRowsBudget && scan->counted.size() > 1) {
        const GeometryEntry& oldest = scan->counted.front();
        scan->keptBytes -= static_cast<long long>(oldest.rows.size());
        ++scan->groups[static_cast<size_t>(oldest.group)].dropped;
        scan->counted.pop_front();
    }
    return true;
}

bool addBlock(void* context, const Block& block) {
    GeometryList* scan = static_cast<GeometryList*>(context);
    try {
        return listBlock(scan, block, -1);
    } catch (const std::bad_alloc&) {
        scan->outOfMemory = true;
        return false;
    }
}

bool addToldBlock(GeometryList* scan, const Block& block, int told) {
    try {
        return listBlock(scan, block, told);
    } catch (const std::bad_alloc&) {
        scan->outOfMemory = true;
        return false;
    }
}

void startList(GeometryList* scan, int fileType, const BlockRules& rules, bool keepRows) {
    scan->fileType = fileType;
    scan->titled = rules.titled;
    scan->headerGroups = rules.headerGroups;
    scan->keepRows = keepRows;
    for (int i = 0; i < rules.headerCount && i < maxHeaderTexts; ++i) scan->sides[i] = energySide(fileType, rules.headers[i].text);
}

int resumeList(GeometryList* scan, int fileType, const BlockRules& rules, const GeometryEntry& last,
               const std::string& rows, const std::string& title, const EnergyTrail& trail, bool otherShown) {
    startList(scan, fileType, rules, false);
    int group = 0;
    if (scan->headerGroups) {
        group = last.header;
    } else if (scan->titled) {
        scan->titles.push_back(title);
    }
    addGroups(scan, static_cast<size_t>(group) + 1);
    GeometryList::Group& g = scan->groups[static_cast<size_t>(group)];
    GeometryEntry kept = last;
    kept.group = group;
    kept.rows.clear();
    scan->counted.push_back(std::move(kept));
    scan->countedSerials = 1;
    g.any = true;
    g.header = last.header;
    g.rowCount = last.rowCount;
    g.rows = rows;
    g.total = 1;
    // A last geometry whose energy the earlier reading no longer settled stays as it is.
    g.lastCounted = trail.live ? 0 : -1;
    g.lastSide = trail.lastSide;
    g.energies = trail.since;
    scan->openLine = trail.openLine;
    scan->shownGroup = otherShown ? -1 : group;
    return group;
}

void addGapEnergies(GeometryList* scan, const EnergyRange& gap) {
    joinEnergyRange(&scan->gapEnergies, scan->openLine);
    scan->openLine = EnergyRange();
    joinEnergyRange(&scan->gapEnergies, gap);
}

void addGap(void* context, const char* bytes, long count) {
    GeometryList* scan = static_cast<GeometryList*>(context);
    searchGapBytes(scan->fileType, bytes, count, &scan->gapEnergies, &scan->openLine);
}

void groupTrail(const GeometryList& scan, int group, EnergyTrail* trail) {
    *trail = EnergyTrail();
    trail->fileType = scan.fileType;
    std::memcpy(trail->sides, scan.sides, sizeof trail->sides);
    trail->openLine = scan.openLine;
    if (group < 0 || static_cast<size_t>(group) >= scan.groups.size()) return;
    const GeometryList::Group& g = scan.groups[static_cast<size_t>(group)];
    // The list's last geometry is the group's last counted one, when that is still kept.
    const long long first = scan.countedSerials - static_cast<long long>(scan.counted.size());
    trail->live = g.any && g.lastCounted >= first;
    trail->lastSide = g.lastSide;
    trail->since = g.energies;
    joinEnergyRange(&trail->since, scan.gapEnergies);
}

bool finishList(GeometryList* scan, GeometryIndex* index, EnergyTrail* trail) {
    if (trail) groupTrail(*scan, scan->shownGroup, trail);
    joinGapEnergies(scan);
    for (GeometryList::Group& g : scan->groups) settleEnergy(scan, &g);
    if (scan->shownGroup < 0 && !scan->haveCut) return false;
    GeometryIndex built;
    built.fileType = scan->fileType;
    built.built = true;
    built.rereadable = !scan->keepRows;
    built.cut = scan->outOfMemory;
    if (scan->shownGroup >= 0) {
        // The groups' last rows are needed no more: their memory goes first.
        for (GeometryList::Group& g : scan->groups) {
            std::string().swap(g.rows);
            g.atoms = KeptAtoms();
        }
        scan->blockAtoms = KeptAtoms();
        size_t listed = 0;
        for (const GeometryEntry& entry : scan->counted) listed += entry.group == scan->shownGroup;
        // The list's room at once, its entries moved out of the record as they
        // are placed, so that it never needs more than the record held. Where
        // even that is not to be had, the newest of them are left out.
        for (;;) {
            try {
                built.geometries.reserve(listed);
                break;
            } catch (const std::bad_alloc&) {
                built.cut = true;
                listed /= 2;
                while (!scan->counted.empty() && scan->counted.size() > listed) scan->counted.pop_back();
                listed = 0;
                for (const GeometryEntry& entry : scan->counted) listed += entry.group == scan->shownGroup;
            }
        }
        // The record's pages go back to the system as the list fills, so that
        // the two together never hold much more than one of them.
        constexpr long movedBetweenTrims = 1L << 15;
        long moved = 0;
        while (!scan->counted.empty()) {
            if (scan->counted.front().group == scan->shownGroup && built.geometries.size() < listed)
                built.geometries.push_back(std::move(scan->counted.front()));
            scan->counted.pop_front();
            if (++moved % movedBetweenTrims == 0) malloc_trim(0);
        }
        built.droppedGeometries = scan->groups[static_cast<size_t>(scan->shownGroup)].dropped;
        if (built.geometries.empty()) return false;
        if (scan->titled) built.title = std::move(scan->titles[static_cast<size_t>(scan->shownGroup)]);
    } else {
        try {
            built.geometries.push_back(std::move(scan->cut));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    *index = std::move(built);
    return true;
}

// The energy the group's last counted geometry would get if the reading
// ended here, as finishList settles it: the lines since its block,
// those since the last block and a last line without its newline.
static void pendingEnergy(const GeometryList& scan, const GeometryList::Group& g, GeometryEntry* entry) {
    if (g.lastSide == energyBefore) return;
    EnergyRange lines = g.energies;
    joinEnergyRange(&lines, scan.gapEnergies);
    joinEnergyRange(&lines, scan.openLine);
    takeEnergy(lines, g.lastSide, entry);
}

bool listedEntry(const GeometryList& scan, long long serial, GeometryEntry* entry) {
    const long long first = scan.countedSerials - static_cast<long long>(scan.counted.size());
    if (serial < first || serial >= scan.countedSerials) return false;
    *entry = scan.counted[static_cast<size_t>(serial - first)];
    const GeometryList::Group& g = scan.groups[static_cast<size_t>(entry->group)];
    if (g.lastCounted == serial) pendingEnergy(scan, g, entry);
    return true;
}

void listedSince(const GeometryList& scan, int group, long long after, std::vector<GeometryEntry>* entries) {
    const long long first = scan.countedSerials - static_cast<long long>(scan.counted.size());
    const GeometryList::Group& g = scan.groups[static_cast<size_t>(group)];
    // From the newest back to the first one after `after`, then in file order.
    size_t from = scan.counted.size();
    while (from > 0 && first + static_cast<long long>(from) - 1 > after) --from;
    for (size_t i = from; i < scan.counted.size(); ++i) {
        if (scan.counted[i].group != group) continue;
        entries->push_back(scan.counted[i]);
        if (g.lastCounted == first + static_cast<long long>(i)) pendingEnergy(scan, g, &entries->back());
    }
}

bool listSoFar(const GeometryList& scan, GeometryIndex* index) {
    if (scan.shownGroup < 0 && !scan.haveCut) return false;
    GeometryIndex built;
    built.fileType = scan.fileType;
    built.built = true;
    built.rereadable = !scan.keepRows;
    if (scan.shownGroup >= 0) {
        listedSince(scan, scan.shownGroup, -1, &built.geometries);
        built.droppedGeometries = scan.groups[static_cast<size_t>(scan.shownGroup)].dropped;
        if (scan.titled) built.title = scan.titles[static_cast<size_t>(scan.shownGroup)];
    } else {
        built.geometries.push_back(scan.cut);
    }
    *index = std::move(built);
    return true;
}

void startEnergyTrail(EnergyTrail* trail, int fileType, const BlockRules& rules, int header) {
    *trail = EnergyTrail();
    trail->fileType = fileType;
    for (int i = 0; i < rules.headerCount && i < maxHeaderTexts; ++i) trail->sides[i] = energySide(fileType, rules.headers[i].text);
    trail->live = true;
    trail->lastSide = header >= 0 && header < maxHeaderTexts ? trail->sides[header] : energyAfter;
}
