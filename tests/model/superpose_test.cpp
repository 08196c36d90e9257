// The superposition's RMSD: copies moved rigidly give 0, pairs worked out by hand their value.
#include "model/superpose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

Atom at(double x, double y, double z) { return {6, x, y, z}; }

// The atoms turned by the unit quaternion of (w, x, y, z) and shifted.
std::vector<Atom> moved(const std::vector<Atom>& atoms, double w, double x, double y, double z, double sx, double sy,
                        double sz) {
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    w /= n, x /= n, y /= n, z /= n;
    const double r[3][3] = {{w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z}};
    std::vector<Atom> out;
    for (const Atom& a : atoms)
        out.push_back(at(r[0][0] * a.x + r[0][1] * a.y + r[0][2] * a.z + sx,
                         r[1][0] * a.x + r[1][1] * a.y + r[1][2] * a.z + sy,
                         r[2][0] * a.x + r[2][1] * a.y + r[2][2] * a.z + sz));
    return out;
}

// A molecule-sized cloud of atoms, the same every run.
std::vector<Atom> cloud(int count) {
    std::vector<Atom> atoms;
    unsigned state = 12345u;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 8) % 20000u) / 1000.0 - 10.0;
    };
    for (int i = 0; i < count; ++i) {
        const double x = next(), y = next(), z = next();
        atoms.push_back(at(x, y, z));
    }
    return atoms;
}

TEST(Superpose, RigidCopiesGiveZero) {
    struct Case {
        const char* name;
        double w, x, y, z, sx, sy, sz;
    };
    const Case cases[] = {
        {"unmoved", 1, 0, 0, 0, 0, 0, 0},
        {"shifted only", 1, 0, 0, 0, 120.5, -33.25, 7},
        {"turned and shifted", 0.3, -0.5, 0.7, 0.2, 100, -50, 30},
        {"half turn about z", 0, 0, 0, 1, -4, 2, 1},
        {"small turn, far away", 1, 1e-4, 0, 0, 1000, 1000, 1000},
    };
    const std::vector<Atom> from = cloud(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Atom> to = moved(from, c.w, c.x, c.y, c.z, c.sx, c.sy, c.sz);
        const Superposition s = superpose(from.data(), to.data(), static_cast<int>(from.size()));
        ASSERT_TRUE(s.found);
        EXPECT_LT(s.rmsd, 1e-9);
        for (size_t i = 0; i < from.size(); ++i) {
            const Atom m = superposedAtom(s, from[i]);
            EXPECT_NEAR(to[i].x, m.x, 1e-9);
            EXPECT_NEAR(to[i].y, m.y, 1e-9);
            EXPECT_NEAR(to[i].z, m.z, 1e-9);
        }
    }
}

TEST(Superpose, KnownPairsGiveTheirValue) {
    struct Case {
        const char* name;
        std::vector<Atom> from, to;
        double rmsd;  // Å
    };
    const Case cases[] = {
        // each end 1 Å off whatever the turn: twice as long, along another axis
        {"stretched pair", {at(-1, 0, 0), at(1, 0, 0)}, {at(0, -2, 5), at(0, 2, 5)}, 1.0},
        // a square and its double: every corner sqrt(2) Å off
        {"square and its double",
         {at(1, 1, 0), at(-1, 1, 0), at(-1, -1, 0), at(1, -1, 0)},
         {at(2, 2, 0), at(-2, 2, 0), at(-2, -2, 0), at(2, -2, 0)},
         std::sqrt(2.0)},
        // one of four atoms lifted 2 Å: unturned, after centring, three atoms
        // are 0.5 Å off and one 1.5 Å; the best turn can only lessen that
        {"one atom lifted",
         {at(1, 0, 0), at(-1, 0, 0), at(0, 1, 0), at(0, -1, 0)},
         {at(1, 0, 0), at(-1, 0, 0), at(0, 1, 0), at(0, -1, 2)},
         -1.0},
        {"one atom", {at(3, 4, 5)}, {at(-1, 0, 2)}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Superposition s = superpose(c.from.data(), c.to.data(), static_cast<int>(c.from.size()));
        ASSERT_TRUE(s.found);
        if (c.rmsd >= 0) EXPECT_NEAR(c.rmsd, s.rmsd, 1e-12);
        else EXPECT_LT(s.rmsd, std::sqrt(3.0) / 2 + 1e-12);  // a turn can only lessen the unturned deviation
    }
}

TEST(Superpose, TheRmsdIsThatOfTheAtomsAsItMovesThem) {
    // from the eigenvalue where the deviation is large, summed where it is near 0: the same either way
    struct Case {
        const char* name;
        double noise;  // Å
    };
    const Case cases[] = {{"far apart", 0.5}, {"near", 1e-3}, {"just above the sum's share", 2e-5}, {"below it", 1e-7}};
    const std::vector<Atom> from = cloud(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Atom> to = moved(from, 0.9, 0.1, -0.3, 0.2, 3, 4, 5);
        unsigned state = 99u;
        for (Atom& a : to) {
            state = state * 1103515245u + 12345u;
            a.x += c.noise * (static_cast<double>(state >> 16) / 32768.0 - 1.0);
        }
        const Superposition s = superpose(from.data(), to.data(), static_cast<int>(from.size()));
        double sum = 0;
        for (size_t i = 0; i < from.size(); ++i) {
            const Atom m = superposedAtom(s, from[i]);
            sum += (m.x - to[i].x) * (m.x - to[i].x) + (m.y - to[i].y) * (m.y - to[i].y) + (m.z - to[i].z) * (m.z - to[i].z);
        }
        EXPECT_NEAR(std::sqrt(sum / from.size()), s.rmsd, 1e-9 + 1e-8 * s.rmsd);
    }
}

TEST(Superpose, MirrorImageKeepsADeviation) {
    // A tetrahedron of four distinct arms is chiral: no proper turn takes it onto its mirror image.
    const std::vector<Atom> from = {at(0, 0, 0), at(1.5, 0, 0), at(0, 1.1, 0), at(0, 0, 0.9), at(-0.7, -0.8, -0.6)};
    std::vector<Atom> mirror = from;
    for (Atom& a : mirror) a.z = -a.z;
    const Superposition s = superpose(from.data(), mirror.data(), static_cast<int>(from.size()));
    ASSERT_TRUE(s.found);
    EXPECT_GT(s.rmsd, 0.1);
    double det = 0;
    const double (*r)[3] = s.rotation;
    det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
          r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    EXPECT_NEAR(1.0, det, 1e-12);
    // the mirror of a rigid copy as well: turned and shifted, still not 0
    const std::vector<Atom> far = moved(mirror, 0.3, -0.5, 0.7, 0.2, 40, 0, -9);
    EXPECT_NEAR(s.rmsd, superpose(from.data(), far.data(), static_cast<int>(from.size())).rmsd, 1e-9);
}

TEST(Superpose, NoAtomsOrAnUnusableCoordinateFindNothing) {
    EXPECT_FALSE(superpose(nullptr, nullptr, 0).found);
    const std::vector<Atom> a = {at(0, 0, 0), at(1, 0, 0)};
    const std::vector<Atom> b = {at(0, 0, 0), at(NAN, 0, 0)};
    EXPECT_FALSE(superpose(a.data(), b.data(), 2).found);
}

}  // namespace
