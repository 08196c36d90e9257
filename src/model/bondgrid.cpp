// The cell grid bond search. Each atom takes its partners of higher index from
// the 27 cells around it, sorted, so the bonds come in the pairwise loop's
// order: lower index outer, higher index inner.
#include "model/bondgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/bondrule.h"
#include "model/molecule.h"

namespace {

// Cells a little wider than the longest bond: a bonded pair, whose computed
// distance is below that bond, never lies two cells apart, whatever the
// rounding of the cell numbers.
constexpr double cellMargin = 1.0 + 1e-6;
// Cell numbers up to this size are exact to far better than that margin.
constexpr double cellReach = 536870912.0;  // 2^29
constexpr long long partnerSources = 4;   // the three grids and the edge

struct Cell {
    int x, y, z;
};
bool operator==(const Cell& p, const Cell& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }
bool operator<(const Cell& p, const Cell& q) {
    if (p.x != q.x) return p.x < q.x;
    if (p.y != q.y) return p.y < q.y;
    return p.z < q.z;
}

struct Member {
    Cell cell;
    int atom;  // table index
};

// The atoms of one kind in cells of one size: members sorted by cell, then by
// index; an open-addressed table finds a cell's run of members.
struct CellGrid {
    double size = 0.0;  // Å
    std::vector<Member> members;
    std::vector<int> slotBegin, slotEnd;  // runs of members; an empty slot has begin == end
    std::uint64_t slotMask = 0;
};

std::uint64_t slotOf(const Cell& c, std::uint64_t mask) {
    std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x)) * 0x9E3779B97F4A7C15ULL ^
                        static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.y)) * 0xC2B2AE3D27D4EB4FULL ^
                        static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.z)) * 0x165667B19E3779F9ULL;
    key ^= key >> 31;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key & mask;
}

Cell cellOf(const Atom& a, double size) {
    return {static_cast<int>(std::floor(a.x / size)), static_cast<int>(std::floor(a.y / size)),
            static_cast<int>(std::floor(a.z / size))};
}

void buildGrid(CellGrid* grid, double size, const std::vector<int>& atoms) {
    grid->size = size;
    grid->members.clear();
    grid->members.reserve(atoms.size());
    for (int i : atoms) grid->members.push_back({cellOf(molecule.atoms[i], size), i});
    std::sort(grid->members.begin(), grid->members.end(), [](const Member& p, const Member& q) {
        return p.cell == q.cell ? p.atom < q.atom : p.cell < q.cell;
    });
    size_t slots = 16;
    while (slots < 2 * grid->members.size()) slots *= 2;
    grid->slotBegin.assign(slots, 0);
    grid->slotEnd.assign(slots, 0);
    grid->slotMask = slots - 1;
    const int count = static_cast<int>(grid->members.size());
    for (int begin = 0; begin < count;) {
        int end = begin;
        while (end < count && grid->members[end].cell == grid->members[begin].cell) ++end;
        std::uint64_t slot = slotOf(grid->members[begin].cell, grid->slotMask);
        while (grid->slotBegin[slot] != grid->slotEnd[slot]) slot = (slot + 1) & grid->slotMask;
        grid->slotBegin[slot] = begin;
        grid->slotEnd[slot] = end;
        begin = end;
    }
}

// Appends the members of higher index than `atom` in the 27 cells around the point.
void addNeighbours(const CellGrid& grid, const Atom& at, int atom, std::vector<int>* partners) {
    if (grid.members.empty()) return;
    const Cell centre = cellOf(at, grid.size);
    for (int z = centre.z - 1; z <= centre.z + 1; ++z)
        for (int y = centre.y - 1; y <= centre.y + 1; ++y)
            for (int x = centre.x - 1; x <= centre.x + 1; ++x) {
                const Cell cell = {x, y, z};
                std::uint64_t slot = slotOf(cell, grid.slotMask);
                while (grid.slotBegin[slot] != grid.slotEnd[slot] &&
                       !(grid.members[grid.slotBegin[slot]].cell == cell))
                    slot = (slot + 1) & grid.slotMask;
                if (grid.slotBegin[slot] == grid.slotEnd[slot]) continue;
                const Member* begin = grid.members.data() + grid.slotBegin[slot];
                const Member* end = grid.members.data() + grid.slotEnd[slot];
                begin = std::upper_bound(begin, end, atom,
                                         [](int i, const Member& m) { return i < m.atom; });
                for (; begin != end; ++begin) partners->push_back(begin->atom);
            }
}

bool onEdge(const Atom& a, double limit) {
    return std::fabs(a.x) >= limit || std::fabs(a.y) >= limit || std::fabs(a.z) >= limit;
}

}  // namespace

// Three grids: every atom in cells of 1.8 Å; the atoms that widen their bonds
// by their radii, and every atom, in cells of the longest widened bond. An atom
// takes its partners from the first two, and a widening atom from the third as
// well, so the few heavier atoms of an organic molecule do not widen the cells
// of all. Atoms near the grid's edge, or beyond it, far out where the cell
// numbers would no longer be exact, try each other pairwise.
void findBondsInGrid() {
    molecule.bondCount = 0;
    molecule.bonds.entries.clear();
    bondSearchCut = false;
    const int stored = static_cast<int>(molecule.atoms.entries.size());
    const int n = molecule.atomCount < 0 ? 0 : molecule.atomCount < stored ? molecule.atomCount : stored;
    const int capacity = bondCapacity(n);
    const double narrowSize = bondCutoff * cellMargin;  // Å
    double widestRadius = 0.0, widestWidening = 0.0;   // Å
    for (int i = 0; i < n; ++i) {
        const Atom& a = molecule.atoms[i];
        if (!hasFinitePosition(a)) continue;
        widestRadius = std::max(widestRadius, covalentRadius(a.atomicNumber));
        if (widensBonds(a.atomicNumber))
            widestWidening = std::max(widestWidening, covalentRadius(a.atomicNumber));
    }
    const bool widened = widestWidening > 0.0;
    const double wideSize =
        std::max(bondCutoff, widestWidening + widestRadius + covalentTolerance) * cellMargin;  // Å
    const double edge = cellReach * narrowSize;     // Å; no atom of the grids lies farther out
    const double nearEdge = edge - 2.0 * wideSize;  // Å

    std::vector<int> inside, widening, edgeAtoms;
    for (int i = 0; i < n; ++i) {
        const Atom& a = molecule.atoms[i];
        if (!hasFinitePosition(a)) continue;  // such an atom is never bonded
        if (onEdge(a, nearEdge)) edgeAtoms.push_back(i);
        if (onEdge(a, edge)) continue;
        inside.push_back(i);
        if (widensBonds(a.atomicNumber)) widening.push_back(i);
    }
    CellGrid narrow, wideWidening, wide;
    buildGrid(&narrow, narrowSize, inside);
    if (widened) {
        buildGrid(&wideWidening, wideSize, widening);
        buildGrid(&wide, wideSize, inside);
    }

    const long long workLimit = static_cast<long long>(bondTestsPerAtom) * n;
    long long work = 0;
    std::vector<int> partners;
    std::vector<char> isEdge(static_cast<size_t>(n), 0);
    for (int i : edgeAtoms) isEdge[static_cast<size_t>(i)] = 1;
    for (int i = 0; i < n; ++i) {
        const Atom& a = molecule.atoms[i];
        if (!hasFinitePosition(a)) continue;
        partners.clear();
        if (!onEdge(a, edge)) {
            addNeighbours(narrow, a, i, &partners);
            if (widened) {
                addNeighbours(wideWidening, a, i, &partners);
                if (widensBonds(a.atomicNumber)) addNeighbours(wide, a, i, &partners);
            }
        }
        if (isEdge[static_cast<size_t>(i)])
            partners.insert(partners.end(), std::upper_bound(edgeAtoms.begin(), edgeAtoms.end(), i),
                            edgeAtoms.end());
        // A partner comes at most once from each of the four sources: far more
        // than four times the work left is over the bound before any sorting.
        if (static_cast<long long>(partners.size()) > partnerSources * (workLimit - work)) {
            bondSearchCut = true;
            return;
        }
        std::sort(partners.begin(), partners.end());
        partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
        work += static_cast<long long>(partners.size());
        if (work > workLimit) {
            bondSearchCut = true;
            return;
        }
        for (int j : partners) {
            if (!atomsBonded(a, molecule.atoms[j])) continue;
            molecule.bonds[molecule.bondCount] = {j + 1, i + 1, bondRadius};
            if (++molecule.bondCount == capacity) return;
        }
    }
}
