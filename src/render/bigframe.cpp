// The display list of a big molecule: every sphere and bond sent once as
// triangles of as few slices as its size on the screen allows, each vertex
// placed in the molecule's own coordinates, the colour of each atom carried
// by the material's diffuse colour through glColor.
#include "render/bigframe.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "model/elements.h"
#include "model/molecule.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double nearestDepth = 1.0;  // Å; nothing nearer is drawn

struct Direction {
    float x, y, z;  // unit length: the normal and, times the radius, the vertex
};

// The list and what it was built from; none until the first big frame.
GLuint moleculeList = 0;
std::uint64_t listMolecule = 0;  // fingerprint of the atom and bond tables
double listEyeDistance = -1.0;   // Å
double listPixelsPerUnit = -1.0;
double listCornerTangentSquared = -1.0;
bool listBuilt = false;

// The sphere mesh of `slices` slices as pieces of triangle strip, each piece
// running round one band between two rings, the caps as bands to a pole:
// upper ring then lower ring at each longitude, 2 (slices + 1) directions a
// piece, every triangle counter-clockwise seen from outside.
std::vector<Direction> spherePieces(int slices) {
    std::vector<double> sine(static_cast<size_t>(slices) + 1), cosine(static_cast<size_t>(slices) + 1);
    for (int i = 0; i <= slices; ++i) {
        const double angle = static_cast<double>(2 * i) * pi / slices;
        sine[static_cast<size_t>(i)] = std::sin(angle);
        cosine[static_cast<size_t>(i)] = std::cos(angle);
    }
    auto ring = [&](int i, int j) {
        const double si = sine[static_cast<size_t>(i)], ci = cosine[static_cast<size_t>(i)];
        const double sj = sine[static_cast<size_t>(j)], cj = cosine[static_cast<size_t>(j)];
        return Direction{static_cast<float>(-si * sj), static_cast<float>(ci * sj), static_cast<float>(cj)};
    };
    std::vector<Direction> out;
    const Direction north = {0.0f, 0.0f, 1.0f}, south = {0.0f, 0.0f, -1.0f};
    for (int i = 0; i <= slices; ++i) out.insert(out.end(), {north, ring(i, 1)});
    const int h = slices / 2;
    for (int j = 1; j < h - 1; ++j)
        for (int i = 0; i <= slices; ++i) out.insert(out.end(), {ring(i, j), ring(i, j + 1)});
    const int k = slices / 2 - 1;
    for (int i = 0; i <= slices; ++i) out.insert(out.end(), {ring(i, k), south});
    return out;
}

const std::vector<Direction>& sphereMesh(int slices) {
    static std::vector<Direction> meshes[finestSphereSlices + 1];
    std::vector<Direction>& mesh = meshes[slices];
    if (mesh.empty()) mesh = spherePieces(slices);
    return mesh;
}

int piecesOf(int slices) { return slices / 2; }
int pieceLength(int slices) { return 2 * (slices + 1); }

// Every piece opens with up to three repeated vertices that join it to the last.
constexpr long joinVertices = 3;
long sphereVertices(int slices) { return piecesOf(slices) * (pieceLength(slices) + joinVertices); }
long bondVertices(int slices) { return pieceLength(slices) + joinVertices; }

// All spheres, or all bonds, as one triangle strip, so the list holds one
// primitive: each piece starts at an even place of the strip, as its own
// strip would, and repeats of the last vertex and of its first join it to the
// one before by triangles without area.
struct Strip {
    long sent = 0;  // vertices
    float lastNormal[3] = {0, 0, 0}, lastVertex[3] = {0, 0, 0};
};

// A moving molecule's strips are gathered here and drawn from arrays, one
// draw a strip of one colour: far fewer calls than a vertex at a time. Null:
// sent as they come.
struct StripArrays {
    std::vector<float> normals, vertices;
};
StripArrays* gathered = nullptr;

void sendVertex(Strip* strip, const float* normal, const float* vertex) {
    if (gathered) {
        gathered->normals.insert(gathered->normals.end(), normal, normal + 3);
        gathered->vertices.insert(gathered->vertices.end(), vertex, vertex + 3);
    } else {
        glNormal3fv(normal);
        glVertex3fv(vertex);
    }
    std::memcpy(strip->lastNormal, normal, sizeof strip->lastNormal);
    std::memcpy(strip->lastVertex, vertex, sizeof strip->lastVertex);
    ++strip->sent;
}

// The two halves of a join: the last vertex again, then the piece's first,
// twice if that keeps the piece at an even place.
void repeatLast(Strip* strip) {
    if (strip->sent == 0) return;
    const float normal[3] = {strip->lastNormal[0], strip->lastNormal[1], strip->lastNormal[2]};
    const float vertex[3] = {strip->lastVertex[0], strip->lastVertex[1], strip->lastVertex[2]};
    sendVertex(strip, normal, vertex);
}

void repeatFirst(Strip* strip, const float* normal, const float* vertex) {
    if (strip->sent == 0) return;
    sendVertex(strip, normal, vertex);
    if (strip->sent % 2 != 0) sendVertex(strip, normal, vertex);
}

void beginStrip() {
    if (!gathered) {
        glBegin(GL_TRIANGLE_STRIP);
        return;
    }
    gathered->normals.clear();
    gathered->vertices.clear();
}

void endStrip() {
    if (!gathered) {
        glEnd();
        return;
    }
    if (gathered->vertices.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, gathered->vertices.data());
    glNormalPointer(GL_FLOAT, 0, gathered->normals.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(gathered->vertices.size() / 3));
    glPopClientAttrib();
}

void mix(std::uint64_t* hash, std::uint64_t value) {
    *hash = (*hash ^ value) * 0x100000001B3ULL;
    *hash ^= *hash >> 29;
}

std::uint64_t bitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The styles, then atoms and bonds field by field, padding aside.
std::uint64_t moleculeFingerprint() {
    std::uint64_t hash = 14695981039346656037ULL;
    mix(&hash, wholeTableStyles ? 1 : 0);  // the styles size and colour the spheres
    mix(&hash, static_cast<std::uint64_t>(molecule.atomCount));
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& a = molecule.atoms[i];
        mix(&hash, static_cast<std::uint64_t>(static_cast<std::uint32_t>(a.atomicNumber)));
        mix(&hash, bitsOf(a.x));
        mix(&hash, bitsOf(a.y));
        mix(&hash, bitsOf(a.z));
    }
    mix(&hash, static_cast<std::uint64_t>(molecule.bondCount));
    for (int i = 0; i < molecule.bondCount; ++i) {
        const Bond& b = molecule.bonds[i];
        mix(&hash, static_cast<std::uint64_t>(static_cast<std::uint32_t>(b.first)) << 32 |
                       static_cast<std::uint32_t>(b.second));
        mix(&hash, bitsOf(b.radius));
    }
    return hash;
}

double lengthOf(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// The eye stands somewhere on the sphere of its distance around the centroid,
// whatever the turn; a point at distance d from the centroid is at least
// |d - eyeDistance| from it.
double nearestEyeDistance(double fromCentre, double eyeDistance) {
    return std::fabs(fromCentre - eyeDistance);
}

struct Plan {
    std::vector<unsigned char> sphereSlices;  // per atom; 0: not drawn
    std::vector<unsigned char> bondSlices;    // per bond; 0: not drawn
    long vertices = 0;
};

bool bondAtoms(const Bond& bond, const Atom** a, const Atom** b) {
    if (bond.first < 1 || bond.first > molecule.atomCount) return false;
    if (bond.second < 1 || bond.second > molecule.atomCount) return false;
    *a = &molecule.atoms[bond.first - 1];
    *b = &molecule.atoms[bond.second - 1];
    return hasFinitePosition(**a) && hasFinitePosition(**b);
}

// How much a sphere's image may stretch at its place: by 1 + tan^2 of its
// angle from the view's axis, which the view's corners bound, and which for an
// atom near the centroid stays small whatever the turn.
double stretchAt(double fromCentre, double eyeDistance, double cornerTangentSquared) {
    if (fromCentre >= eyeDistance) return 1.0 + cornerTangentSquared;
    const double sine = fromCentre / eyeDistance;
    const double tangentSquared = sine * sine / (1.0 - sine * sine);
    return 1.0 + std::min(tangentSquared, cornerTangentSquared);
}

Plan planMeshes(double eyeDistance, double pixelsPerUnit, double cornerTangentSquared) {
    Plan plan;
    plan.sphereSlices.assign(static_cast<size_t>(molecule.atomCount), 0);
    plan.bondSlices.assign(static_cast<size_t>(molecule.bondCount), 0);
    for (int i = 0; i < molecule.atomCount; ++i) {
        const Atom& atom = molecule.atoms[i];
        // a ghost is drawn apart, as lines
        if (!hasFinitePosition(atom) || isGhost(atom.atomicNumber)) continue;
        const double radius = 0.5 * elementStyle(atom.atomicNumber).radius;  // Å
        const double fromCentre = lengthOf(atom.x, atom.y, atom.z);          // Å
        const double depth = std::max(nearestDepth, nearestEyeDistance(fromCentre, eyeDistance) - radius);
        const double stretch = stretchAt(fromCentre + radius, eyeDistance, cornerTangentSquared);
        const int slices = sphereSlicesFor(radius * pixelsPerUnit * stretch / depth);
        plan.sphereSlices[static_cast<size_t>(i)] = static_cast<unsigned char>(slices);
        plan.vertices += sphereVertices(slices);
    }
    for (int i = 0; i < molecule.bondCount; ++i) {
        const Bond& bond = molecule.bonds[i];
        const Atom *a, *b;
        if (!bondAtoms(bond, &a, &b)) continue;
        const double dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
        const double length = lengthOf(dx, dy, dz);  // Å
        if (!(length > 0.0) || !std::isfinite(length)) continue;
        // The radii along the bond run from its nearest approach to the
        // centroid up to its farther end.
        const double t = std::min(1.0, std::max(0.0, -(a->x * dx + a->y * dy + a->z * dz) / (length * length)));
        const double closest = lengthOf(a->x + t * dx, a->y + t * dy, a->z + t * dz);
        const double farthest = std::max(lengthOf(a->x, a->y, a->z), lengthOf(b->x, b->y, b->z));
        const double apart = eyeDistance < closest ? closest - eyeDistance
                             : eyeDistance > farthest ? eyeDistance - farthest : 0.0;
        const double thickest = std::max(bond.radius * length, bond.radius);  // Å
        const double depth = std::max(nearestDepth, apart - thickest);
        const double stretch = stretchAt(farthest + thickest, eyeDistance, cornerTangentSquared);
        const int slices = bondSlicesFor(thickest * pixelsPerUnit * stretch / depth);
        plan.bondSlices[static_cast<size_t>(i)] = static_cast<unsigned char>(slices);
        plan.vertices += bondVertices(slices);
    }
    return plan;
}

// The spheres of atoms of one style (every atom with style -1) as one strip;
// with every atom, each one's colour is sent before its first vertex.
void emitSphereStrip(const Plan& plan, int onlyStyle) {
    Strip strip;
    beginStrip();
    for (int i = 0; i < molecule.atomCount; ++i) {
        const int slices = plan.sphereSlices[static_cast<size_t>(i)];
        if (slices == 0) continue;
        const Atom& atom = molecule.atoms[i];
        if (onlyStyle >= 0 && elementStyleIndex(atom.atomicNumber) != onlyStyle) continue;
        const ElementStyle style = elementStyle(atom.atomicNumber);
        const double radius = 0.5 * style.radius;  // Å
        const std::vector<Direction>& mesh = sphereMesh(slices);
        const int length = pieceLength(slices);
        for (size_t v = 0; v < mesh.size(); ++v) {
            const Direction& d = mesh[v];
            const float normal[3] = {d.x, d.y, d.z};
            const float vertex[3] = {static_cast<float>(atom.x + radius * d.x),
                                     static_cast<float>(atom.y + radius * d.y),
                                     static_cast<float>(atom.z + radius * d.z)};
            if (v % static_cast<size_t>(length) == 0) {
                repeatLast(&strip);
                if (v == 0 && onlyStyle < 0) glColor4fv(style.colour);
                repeatFirst(&strip, normal, vertex);
            }
            sendVertex(&strip, normal, vertex);
        }
    }
    endStrip();
}

// Gathered into arrays, the spheres go style by style, each strip of one
// colour: the arrays then need no colour per vertex.
void emitSpheres(const Plan& plan) {
    if (!gathered) {
        emitSphereStrip(plan, -1);
        return;
    }
    bool present[elementStyleCount] = {};
    for (int i = 0; i < molecule.atomCount; ++i) present[elementStyleIndex(molecule.atoms[i].atomicNumber)] = true;
    for (int style = 0; style < elementStyleCount; ++style) {
        if (!present[style]) continue;
        glColor4fv(elementColours[style]);
        emitSphereStrip(plan, style);
    }
}

// The tapered cylinder of the small molecule's bonds, placed directly: base
// around A, top around B, normals tilted by the taper as GLU tilts them.
void emitBonds(const Plan& plan) {
    glColor4fv(bondColour);
    Strip strip;
    beginStrip();
    for (int i = 0; i < molecule.bondCount; ++i) {
        const int slices = plan.bondSlices[static_cast<size_t>(i)];
        if (slices == 0) continue;
        const Bond& bond = molecule.bonds[i];
        const Atom *a, *b;
        bondAtoms(bond, &a, &b);
        const double dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
        const double length = lengthOf(dx, dy, dz);
        const double ax = dx / length, ay = dy / length, az = dz / length;  // along the bond
        // u and v across the bond, so that u, v, axis turn as x, y, z.
        double ux, uy, uz;
        if (std::fabs(az) < 0.9) {
            ux = -ay, uy = ax, uz = 0.0;  // axis x (0, 0, 1)
        } else {
            ux = 0.0, uy = az, uz = -ay;  // (1, 0, 0) x axis
        }
        const double ul = lengthOf(ux, uy, uz);
        ux /= ul, uy /= ul, uz /= ul;
        const double vx = ay * uz - az * uy, vy = az * ux - ax * uz, vz = ax * uy - ay * ux;
        const double base = bond.radius * length, top = bond.radius;  // Å
        const double slant = std::sqrt((base - top) * (base - top) + length * length);
        const double across = length / slant, along = (base - top) / slant;
        auto corner = [&](int s, bool atTop, float* normal, float* vertex) {
            const double angle = 2.0 * pi * s / slices;
            const double c = std::cos(angle), sn = std::sin(angle);
            const double rx = c * ux + sn * vx, ry = c * uy + sn * vy, rz = c * uz + sn * vz;
            const double r = atTop ? top : base;
            const double h = atTop ? length : 0.0;
            normal[0] = static_cast<float>(across * rx + along * ax);
            normal[1] = static_cast<float>(across * ry + along * ay);
            normal[2] = static_cast<float>(across * rz + along * az);
            vertex[0] = static_cast<float>(a->x + h * ax + r * rx);
            vertex[1] = static_cast<float>(a->y + h * ay + r * ry);
            vertex[2] = static_cast<float>(a->z + h * az + r * rz);
        };
        // Top then base at each angle: counter-clockwise seen from outside.
        for (int s = 0; s <= slices; ++s) {
            float normal[3], vertex[3];
            corner(s, true, normal, vertex);
            if (s == 0) {
                repeatLast(&strip);
                repeatFirst(&strip, normal, vertex);
            }
            sendVertex(&strip, normal, vertex);
            corner(s, false, normal, vertex);
            sendVertex(&strip, normal, vertex);
        }
    }
    endStrip();
}

void emitMolecule(const Plan& plan) {
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    // Spheres are closed, and bonds end inside their atoms: no back face shows.
    glEnable(GL_CULL_FACE);
    emitSpheres(plan);
    emitBonds(plan);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
}

}  // namespace

double sphereMeshSag(int slices) { return 1.0 - std::cos(std::sqrt(2.0) * pi / slices); }

int sphereSlicesFor(double pixels) {
    for (int slices = coarsestSphereSlices; slices <= finestSphereSlices; slices += 2)
        if (pixels * sphereMeshSag(slices) <= outlineTolerance) return slices;
    return finestSphereSlices;
}

int bondSlicesFor(double pixels) {
    for (int slices = coarsestBondSlices; slices <= finestBondSlices; ++slices)
        if (pixels * (1.0 - std::cos(pi / slices)) <= outlineTolerance) return slices;
    return finestBondSlices;
}

// Written by the app's animation of a normal mode only.
bool moleculeMoving = false;

namespace {

// A moving molecule's meshes, planned at its first moving frame: the atoms
// move by a fraction of an Å, too little to change a sphere's slices.
Plan movingPlan;
bool movingPlanned = false;
double movingEyeDistance = -1.0;  // Å
double movingPixelsPerUnit = -1.0;
double movingCornerTangentSquared = -1.0;
int movingAtomCount = -1;

void emitMoving(double eyeDistance, double pixelsPerUnit, double cornerTangentSquared) {
    if (!movingPlanned || eyeDistance != movingEyeDistance || pixelsPerUnit != movingPixelsPerUnit ||
        cornerTangentSquared != movingCornerTangentSquared || molecule.atomCount != movingAtomCount) {
        movingPlan = planMeshes(eyeDistance, pixelsPerUnit, cornerTangentSquared);
        movingPlanned = true;
        movingEyeDistance = eyeDistance;
        movingPixelsPerUnit = pixelsPerUnit;
        movingCornerTangentSquared = cornerTangentSquared;
        movingAtomCount = molecule.atomCount;
    }
    static StripArrays arrays;  // kept from frame to frame: no allocation once grown
    gathered = &arrays;
    emitMolecule(movingPlan);
    gathered = nullptr;
}

}  // namespace

void drawBigMolecule(double eyeDistance, double pixelsPerUnit, double cornerTangentSquared) {
    // Positions that change every frame are sent as they are; the list stays
    // for the still molecule that follows.
    if (moleculeMoving) {
        emitMoving(eyeDistance, pixelsPerUnit, cornerTangentSquared);
        return;
    }
    const std::uint64_t fingerprint = moleculeFingerprint();
    if (listBuilt && fingerprint == listMolecule && eyeDistance == listEyeDistance &&
        pixelsPerUnit == listPixelsPerUnit && cornerTangentSquared == listCornerTangentSquared) {
        glCallList(moleculeList);
        return;
    }
    // Coarser meshes as long as the list would not fit its budget; the
    // coarsest that still does not fit is drawn without a list, frame by frame.
    double scale = pixelsPerUnit;
    Plan plan = planMeshes(eyeDistance, scale, cornerTangentSquared);
    while (plan.vertices > listVertexBudget && scale > 1e-6) {
        scale *= 0.5;
        plan = planMeshes(eyeDistance, scale, cornerTangentSquared);
    }
    if (plan.vertices > listVertexBudget) {
        if (listBuilt) glDeleteLists(moleculeList, 1);
        listBuilt = false;
        emitMolecule(plan);
        return;
    }
    if (!listBuilt) moleculeList = glGenLists(1);
    listBuilt = moleculeList != 0;
    if (!listBuilt) {
        emitMolecule(plan);
        return;
    }
    glNewList(moleculeList, GL_COMPILE);
    emitMolecule(plan);
    glEndList();
    listMolecule = fingerprint;
    listEyeDistance = eyeDistance;
    listPixelsPerUnit = pixelsPerUnit;
    listCornerTangentSquared = cornerTangentSquared;
    glCallList(moleculeList);
}
