// Test helpers: small program outputs built from a step number, and atoms
// compared bit for bit.
#include "support/outputs.h"

#include <cstdio>
#include <cstring>

std::string gaussianStandardBlock(int step) {
    char row[128];
    std::snprintf(row, sizeof row, "      1          6           0        %d.000000    0.000000    0.000000\n", step);
    return std::string(
               "                         Standard orientation:\n"
               " ---------------------------------------------------------------------\n"
               " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
               " Number     Number      Type              X           Y           Z\n"
               " ---------------------------------------------------------------------\n") +
           row + " ---------------------------------------------------------------------\n";
}

std::string nwchemAngstrom(int step) {
    char rows[256];
    std::snprintf(rows, sizeof rows,
                  "    1 C                    6.0000     %d.00000000     0.00000000     0.00000000\n"
                  "    2 H                    1.0000     %d.00000000     1.08000000     0.00000000\n\n",
                  step, step);
    return std::string(" Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n\n"
                       "  No.       Tag          Charge          X              Y              Z\n"
                       " ---- ---------------- ---------- -------------- -------------- --------------\n") +
           rows;
}

std::string nwchemGradient(int step) {
    char rows[256];
    std::snprintf(rows, sizeof rows,
                  "   1 C       %d.000000   0.000000   0.000000    0.000239  -0.000679   0.000000\n"
                  "   2 H       %d.000000   2.040000   0.000000    0.000239  -0.000679   0.000000\n\n",
                  step, step);
    return std::string("                         DFT ENERGY GRADIENTS\n\n"
                       "    atom               coordinates                        gradient\n"
                       "                 x          y          z           x          y          z\n") +
           rows;
}

bool sameAtoms(const std::vector<Atom>& a, const std::vector<Atom>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].atomicNumber != b[i].atomicNumber || std::memcmp(&a[i].x, &b[i].x, sizeof a[i].x) != 0 ||
            std::memcmp(&a[i].y, &b[i].y, sizeof a[i].y) != 0 || std::memcmp(&a[i].z, &b[i].z, sizeof a[i].z) != 0)
            return false;
    }
    return true;
}
