// Which atom's sphere lies under a pixel: a ray test against every drawn sphere.
#include "view/picking.h"

#include <cmath>

#include "model/elements.h"
#include "model/molecule.h"
#include "render/camera.h"

// The first t >= the near plane at which the ray t * direction meets the
// sphere, or -1. Behind a sphere cut open by the near plane lies its inside,
// which is drawn too: then the far side counts.
static double firstVisibleHit(const EyePoint& direction, const EyePoint& centre, double radius) {
    const double a = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    const double b = direction.x * centre.x + direction.y * centre.y + direction.z * centre.z;  // half of it
    const double c = centre.x * centre.x + centre.y * centre.y + centre.z * centre.z - radius * radius;
    const double discriminant = b * b - a * c;
    if (!(discriminant >= 0.0)) return -1.0;
    const double root = std::sqrt(discriminant);
    const double entry = (b - root) / a;
    const double exit = (b + root) / a;
    if (entry >= cameraNearPlane) return entry;
    if (exit >= cameraNearPlane) return exit;
    return -1.0;
}

int atomUnderPointer(int x, int y) {
    EyePoint direction;
    if (!pointerRay(x, y, &direction)) return -1;
    int nearest = -1;
    double nearestDepth = 0.0;  // Å in front of the eye
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        if (!hasFinitePosition(atom)) continue;  // never drawn
        const double radius = 0.5 * elementStyle(atom.atomicNumber).radius;  // Å, as the atom pass draws it
        const double depth = firstVisibleHit(direction, toEyeFrame(atom.x, atom.y, atom.z), radius);
        if (depth < 0.0) continue;
        if (nearest < 0 || depth < nearestDepth) {
            nearest = i;
            nearestDepth = depth;
        }
    }
    return nearest;
}
