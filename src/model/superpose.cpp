// Kabsch superposition by Horn's quaternion: the rotation is the eigenvector
// of the largest eigenvalue of a symmetric 4x4 matrix built from the 3x3
// correlation of the two centred geometries.
#include "model/superpose.h"

#include <cmath>

// The symmetric 4x4 matrix's largest eigenvalue and its eigenvector, by
// cyclic Jacobi turns: a handful of sweeps bring them to double precision.
static double largestEigenvector(double m[4][4], double vector[4]) {
    double v[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    constexpr int maxSweeps = 50;
    for (int sweep = 0; sweep < maxSweeps; ++sweep) {
        double off = 0.0, diagonal = 0.0;
        for (int p = 0; p < 4; ++p) {
            diagonal += m[p][p] * m[p][p];
            for (int q = p + 1; q < 4; ++q) off += m[p][q] * m[p][q];
        }
        if (off <= 1e-32 * diagonal || off == 0.0) break;
        for (int p = 0; p < 3; ++p)
            for (int q = p + 1; q < 4; ++q) {
                if (m[p][q] == 0.0) continue;
                const double theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < 4; ++k) {
                    const double kp = m[k][p], kq = m[k][q];
                    m[k][p] = c * kp - s * kq;
                    m[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 4; ++k) {
                    const double pk = m[p][k], qk = m[q][k];
                    m[p][k] = c * pk - s * qk;
                    m[q][k] = s * pk + c * qk;
                }
                for (int k = 0; k < 4; ++k) {
                    const double kp = v[k][p], kq = v[k][q];
                    v[k][p] = c * kp - s * kq;
                    v[k][q] = s * kp + c * kq;
                }
            }
    }
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (m[i][i] > m[best][best]) best = i;
    for (int k = 0; k < 4; ++k) vector[k] = v[k][best];
    return m[best][best];
}

Superposition superpose(const Atom* from, const Atom* to, int count) {
    Superposition s;
    if (count <= 0) return s;
    // One pass for the centroids, the correlation and the spreads, taken
    // about the first atoms so that a far translation does not cancel away the digits.
    const double fx0 = from[0].x, fy0 = from[0].y, fz0 = from[0].z;
    const double tx0 = to[0].x, ty0 = to[0].y, tz0 = to[0].z;
    double sfx = 0, sfy = 0, sfz = 0, stx = 0, sty = 0, stz = 0, spread = 0;
    double cxx = 0, cxy = 0, cxz = 0, cyx = 0, cyy = 0, cyz = 0, czx = 0, czy = 0, czz = 0;
    for (int i = 0; i < count; ++i) {
        const double fx = from[i].x - fx0, fy = from[i].y - fy0, fz = from[i].z - fz0;
        const double tx = to[i].x - tx0, ty = to[i].y - ty0, tz = to[i].z - tz0;
        sfx += fx, sfy += fy, sfz += fz;
        stx += tx, sty += ty, stz += tz;
        cxx += fx * tx, cxy += fx * ty, cxz += fx * tz;
        cyx += fy * tx, cyy += fy * ty, cyz += fy * tz;
        czx += fz * tx, czy += fz * ty, czz += fz * tz;
        spread += (fx * fx + fy * fy + fz * fz) + (tx * tx + ty * ty + tz * tz);
    }
    double sf[3] = {sfx, sfy, sfz}, st[3] = {stx, sty, stz};
    double c[3][3] = {{cxx, cxy, cxz}, {cyx, cyy, cyz}, {czx, czy, czz}};
    const double n = count;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) c[a][b] -= sf[a] * st[b] / n;
    for (int a = 0; a < 3; ++a) spread -= (sf[a] * sf[a] + st[a] * st[a]) / n;
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(sf[a]) || !std::isfinite(st[a])) return s;
        sf[a] /= n;
        st[a] /= n;
    }
    s.fromCentre[0] = fx0 + sf[0];
    s.fromCentre[1] = fy0 + sf[1];
    s.fromCentre[2] = fz0 + sf[2];
    s.toCentre[0] = tx0 + st[0];
    s.toCentre[1] = ty0 + st[1];
    s.toCentre[2] = tz0 + st[2];

    // Horn's matrix: its top eigenvector is the unit quaternion of the best proper rotation.
    const double xx = c[0][0], xy = c[0][1], xz = c[0][2];
    const double yx = c[1][0], yy = c[1][1], yz = c[1][2];
    const double zx = c[2][0], zy = c[2][1], zz = c[2][2];
    double k[4][4] = {
        {xx + yy + zz, yz - zy, zx - xz, xy - yx},
        {yz - zy, xx - yy - zz, xy + yx, zx + xz},
        {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
        {xy - yx, zx + xz, yz + zy, -xx - yy + zz},
    };
    double q[4];
    const double largest = largestEigenvector(k, q);
    const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const double w = q[0] / norm, x = q[1] / norm, y = q[2] / norm, z = q[3] / norm;
    double (*r)[3] = s.rotation;
    r[0][0] = w * w + x * x - y * y - z * z;
    r[0][1] = 2 * (x * y - w * z);
    r[0][2] = 2 * (x * z + w * y);
    r[1][0] = 2 * (x * y + w * z);
    r[1][1] = w * w - x * x + y * y - z * z;
    r[1][2] = 2 * (y * z - w * x);
    r[2][0] = 2 * (x * z - w * y);
    r[2][1] = 2 * (y * z + w * x);
    r[2][2] = w * w - x * x - y * y + z * z;

    // The squared deviation is the spreads less twice the eigenvalue, with
    // an error of a few roundings of the spreads: kept where it is well above
    // them; near zero it is summed over the turned atoms themselves instead.
    constexpr double trustedShare = 1e-6;  // of the spreads: below, a second pass
    const double fromEigenvalue = spread - 2.0 * largest;
    if (fromEigenvalue > trustedShare * spread) {
        s.rmsd = std::sqrt(fromEigenvalue / n);
        s.found = std::isfinite(s.rmsd);
        return s;
    }
    double sum = 0.0;
    const double mf[3] = {sf[0] + fx0, sf[1] + fy0, sf[2] + fz0};
    const double mt[3] = {st[0] + tx0, st[1] + ty0, st[2] + tz0};
    for (int i = 0; i < count; ++i) {
        const double f[3] = {from[i].x - mf[0], from[i].y - mf[1], from[i].z - mf[2]};
        const double dx = r[0][0] * f[0] + r[0][1] * f[1] + r[0][2] * f[2] - (to[i].x - mt[0]);
        const double dy = r[1][0] * f[0] + r[1][1] * f[1] + r[1][2] * f[2] - (to[i].y - mt[1]);
        const double dz = r[2][0] * f[0] + r[2][1] * f[1] + r[2][2] * f[2] - (to[i].z - mt[2]);
        sum += dx * dx + dy * dy + dz * dz;
    }
    s.rmsd = std::sqrt(sum / n);
    s.found = std::isfinite(s.rmsd);
    return s;
}

Atom superposedAtom(const Superposition& s, const Atom& a) {
    const double f[3] = {a.x - s.fromCentre[0], a.y - s.fromCentre[1], a.z - s.fromCentre[2]};
    const double (*r)[3] = s.rotation;
    Atom moved = a;
    moved.x = r[0][0] * f[0] + r[0][1] * f[1] + r[0][2] * f[2] + s.toCentre[0];
    moved.y = r[1][0] * f[0] + r[1][1] * f[1] + r[1][2] * f[2] + s.toCentre[1];
    moved.z = r[2][0] * f[0] + r[2][1] * f[1] + r[2][2] * f[2] + s.toCentre[2];
    return moved;
}
