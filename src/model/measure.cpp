// Distances, angles and dihedral angles between atoms, in double precision.
#include "model/measure.h"

#include <cmath>
#include <limits>

constexpr double degreesPerRadian = 180.0 / 3.141592653589793;

namespace {
struct Vector {
    double x, y, z;
};
Vector between(const Atom& from, const Atom& to) { return {to.x - from.x, to.y - from.y, to.z - from.z}; }
double dot(const Vector& u, const Vector& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }
Vector cross(const Vector& u, const Vector& v) {
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
double length(const Vector& u) { return std::sqrt(dot(u, u)); }
}  // namespace

double atomDistance(const Atom& a, const Atom& b) { return length(between(a, b)); }

// atan2 of the sine and cosine parts keeps full precision near 0 and 180
// degrees, where an arc cosine loses half the digits.
double bondAngle(const Atom& a, const Atom& b, const Atom& c) {
    const Vector u = between(b, a), v = between(b, c);
    if (length(u) == 0.0 || length(v) == 0.0) return std::numeric_limits<double>::quiet_NaN();
    return std::atan2(length(cross(u, v)), dot(u, v)) * degreesPerRadian;
}

// The angle between the normals of the two planes, its sign from the side of
// the first plane on which d lies.
double dihedralAngle(const Atom& a, const Atom& b, const Atom& c, const Atom& d) {
    const Vector b1 = between(a, b), b2 = between(b, c), b3 = between(c, d);
    const Vector n1 = cross(b1, b2), n2 = cross(b2, b3);
    if (length(n1) == 0.0 || length(n2) == 0.0) return std::numeric_limits<double>::quiet_NaN();
    const double sine = length(b2) * dot(b1, n2);
    const double cosine = dot(n1, n2);
    const double degrees = std::atan2(sine, cosine) * degreesPerRadian;
    return degrees <= -180.0 ? 180.0 : degrees;  // the range's closed end is +180
}
