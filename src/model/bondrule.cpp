// The bond rule and the covalent radii it widens by.
#include "model/bondrule.h"

#include <cmath>

#include "model/elements.h"

// Covalent radii of B. Cordero, V. Gómez, A. E. Platero-Prats, M. Revés,
// J. Echeverría, E. Cremades, F. Barragán and S. Alvarez, "Covalent radii
// revisited", Dalton Trans. 2008, 2832-2838. Carbon is its sp3 radius;
// manganese, iron and cobalt their low-spin radii.
const double covalentRadii[covalentRadiusCount] = {
//  radius       element
    0.00,  //  0 no element: none
    0.31,  //  1 H
    0.28,  //  2 He
    1.28,  //  3 Li
    0.96,  //  4 Be
    0.84,  //  5 B
    0.76,  //  6 C (sp3)
    0.71,  //  7 N
    0.66,  //  8 O
    0.57,  //  9 F
    0.58,  // 10 Ne
    1.66,  // 11 Na
    1.41,  // 12 Mg
    1.21,  // 13 Al
    1.11,  // 14 Si
    1.07,  // 15 P
    1.05,  // 16 S
    1.02,  // 17 Cl
    1.06,  // 18 Ar
    2.03,  // 19 K
    1.76,  // 20 Ca
    1.70,  // 21 Sc
    1.60,  // 22 Ti
    1.53,  // 23 V
    1.39,  // 24 Cr
    1.39,  // 25 Mn (low spin)
    1.32,  // 26 Fe (low spin)
    1.26,  // 27 Co (low spin)
    1.24,  // 28 Ni
    1.32,  // 29 Cu
    1.22,  // 30 Zn
    1.22,  // 31 Ga
    1.20,  // 32 Ge
    1.19,  // 33 As
    1.20,  // 34 Se
    1.20,  // 35 Br
    1.16,  // 36 Kr
    2.20,  // 37 Rb
    1.95,  // 38 Sr
    1.90,  // 39 Y
    1.75,  // 40 Zr
    1.64,  // 41 Nb
    1.54,  // 42 Mo
    1.47,  // 43 Tc
    1.46,  // 44 Ru
    1.42,  // 45 Rh
    1.39,  // 46 Pd
    1.45,  // 47 Ag
    1.44,  // 48 Cd
    1.42,  // 49 In
    1.39,  // 50 Sn
    1.39,  // 51 Sb
    1.38,  // 52 Te
    1.39,  // 53 I
    1.40,  // 54 Xe
    2.44,  // 55 Cs
    2.15,  // 56 Ba
    2.07,  // 57 La
    2.04,  // 58 Ce
    2.03,  // 59 Pr
    2.01,  // 60 Nd
    1.99,  // 61 Pm
    1.98,  // 62 Sm
    1.98,  // 63 Eu
    1.96,  // 64 Gd
    1.94,  // 65 Tb
    1.92,  // 66 Dy
    1.92,  // 67 Ho
    1.89,  // 68 Er
    1.90,  // 69 Tm
    1.87,  // 70 Yb
    1.87,  // 71 Lu
    1.75,  // 72 Hf
    1.70,  // 73 Ta
    1.62,  // 74 W
    1.51,  // 75 Re
    1.44,  // 76 Os
    1.41,  // 77 Ir
    1.36,  // 78 Pt
    1.36,  // 79 Au
    1.32,  // 80 Hg
    1.45,  // 81 Tl
    1.46,  // 82 Pb
    1.48,  // 83 Bi
    1.40,  // 84 Po
    1.50,  // 85 At
    1.50,  // 86 Rn
    2.60,  // 87 Fr
    2.21,  // 88 Ra
    2.15,  // 89 Ac
    2.06,  // 90 Th
    2.00,  // 91 Pa
    1.96,  // 92 U
    1.90,  // 93 Np
    1.87,  // 94 Pu
    1.80,  // 95 Am
    1.69,  // 96 Cm
};

double covalentRadius(int atomicNumber) {
    if (atomicNumber < 1 || atomicNumber >= covalentRadiusCount) return 0.0;
    return covalentRadii[atomicNumber];
}

bool widensBonds(int atomicNumber) {
    return atomicNumber >= lightestWidened && atomicNumber <= heaviestWidened &&
           covalentRadius(atomicNumber) > 0.0;
}

// A pair bonds by the radii only when both have one: elements the table
// leaves out keep the distance rule alone.
double bondingDistance(int firstNumber, int secondNumber) {
    if (!widensBonds(firstNumber) && !widensBonds(secondNumber)) return bondCutoff;
    const double first = covalentRadius(firstNumber), second = covalentRadius(secondNumber);  // Å
    if (first <= 0.0 || second <= 0.0) return bondCutoff;
    const double widened = first + second + covalentTolerance;  // Å
    return widened > bondCutoff ? widened : bondCutoff;
}

// A NaN distance never bonds. A ghost or dummy centre is no atom: it bonds
// with nothing, however near.
bool atomsBonded(const Atom& a, const Atom& b) {
    if (isGhost(a.atomicNumber) || isGhost(b.atomicNumber)) return false;
    if (a.atomicNumber == 1 && b.atomicNumber == 1) return false;
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;  // Å
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance < bondCutoff) return true;
    return distance < bondingDistance(a.atomicNumber, b.atomicNumber);
}
