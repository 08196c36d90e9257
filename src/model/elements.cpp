// The fixed display style of every atomic number, and the bond colour.
#include "model/elements.h"

#include "model/bondrule.h"

// Entries 19 to 104 share the default colour and radius. Entry 0, a ghost or
// dummy centre, is grey, so its wire frame reads as no element. Alpha is never
// blended: boron's 0.2 draws as opaque as the rest.
const float elementColours[elementStyleCount][4] = {
//   red    green  blue   alpha
    {0.60f, 0.60f, 0.60f, 1.00f},  //   0 ghost or dummy centre
    {0.60f, 0.70f, 0.80f, 1.00f},  //   1 H
    {0.10f, 0.20f, 0.50f, 1.00f},  //   2 He
    {0.70f, 0.00f, 0.70f, 1.00f},  //   3 Li
    {0.50f, 0.00f, 0.30f, 1.00f},  //   4 Be
    {0.20f, 0.70f, 0.30f, 0.20f},  //   5 B
    {0.10f, 0.10f, 0.10f, 1.00f},  //   6 C
    {0.20f, 0.20f, 0.90f, 1.00f},  //   7 N
    {0.90f, 0.20f, 0.20f, 1.00f},  //   8 O
    {0.20f, 0.90f, 0.20f, 1.00f},  //   9 F
    {0.50f, 0.00f, 0.30f, 1.00f},  //  10 Ne
    {0.90f, 0.00f, 0.50f, 1.00f},  //  11 Na
    {0.90f, 0.20f, 0.90f, 1.00f},  //  12 Mg
    {0.50f, 0.20f, 0.30f, 1.00f},  //  13 Al
    {0.40f, 0.30f, 0.10f, 1.00f},  //  14 Si
    {1.00f, 0.40f, 0.40f, 1.00f},  //  15 P
    {0.90f, 0.90f, 0.30f, 1.00f},  //  16 S
    {0.20f, 0.90f, 0.20f, 1.00f},  //  17 Cl
    {0.50f, 0.10f, 0.30f, 1.00f},  //  18 Ar
    {0.96f, 0.00f, 0.88f, 1.00f},  //  19 K
    {0.96f, 0.00f, 0.88f, 1.00f},  //  20 Ca
    {0.96f, 0.00f, 0.88f, 1.00f},  //  21 Sc
    {0.96f, 0.00f, 0.88f, 1.00f},  //  22 Ti
    {0.96f, 0.00f, 0.88f, 1.00f},  //  23 V
    {0.96f, 0.00f, 0.88f, 1.00f},  //  24 Cr
    {0.96f, 0.00f, 0.88f, 1.00f},  //  25 Mn
    {0.96f, 0.00f, 0.88f, 1.00f},  //  26 Fe
    {0.96f, 0.00f, 0.88f, 1.00f},  //  27 Co
    {0.96f, 0.00f, 0.88f, 1.00f},  //  28 Ni
    {0.96f, 0.00f, 0.88f, 1.00f},  //  29 Cu
    {0.96f, 0.00f, 0.88f, 1.00f},  //  30 Zn
    {0.96f, 0.00f, 0.88f, 1.00f},  //  31 Ga
    {0.96f, 0.00f, 0.88f, 1.00f},  //  32 Ge
    {0.96f, 0.00f, 0.88f, 1.00f},  //  33 As
    {0.96f, 0.00f, 0.88f, 1.00f},  //  34 Se
    {0.96f, 0.00f, 0.88f, 1.00f},  //  35 Br
    {0.96f, 0.00f, 0.88f, 1.00f},  //  36 Kr
    {0.96f, 0.00f, 0.88f, 1.00f},  //  37 Rb
    {0.96f, 0.00f, 0.88f, 1.00f},  //  38 Sr
    {0.96f, 0.00f, 0.88f, 1.00f},  //  39 Y
    {0.96f, 0.00f, 0.88f, 1.00f},  //  40 Zr
    {0.96f, 0.00f, 0.88f, 1.00f},  //  41 Nb
    {0.96f, 0.00f, 0.88f, 1.00f},  //  42 Mo
    {0.96f, 0.00f, 0.88f, 1.00f},  //  43 Tc
    {0.96f, 0.00f, 0.88f, 1.00f},  //  44 Ru
    {0.96f, 0.00f, 0.88f, 1.00f},  //  45 Rh
    {0.96f, 0.00f, 0.88f, 1.00f},  //  46 Pd
    {0.96f, 0.00f, 0.88f, 1.00f},  //  47 Ag
    {0.96f, 0.00f, 0.88f, 1.00f},  //  48 Cd
    {0.96f, 0.00f, 0.88f, 1.00f},  //  49 In
    {0.96f, 0.00f, 0.88f, 1.00f},  //  50 Sn
    {0.96f, 0.00f, 0.88f, 1.00f},  //  51 Sb
    {0.96f, 0.00f, 0.88f, 1.00f},  //  52 Te
    {0.96f, 0.00f, 0.88f, 1.00f},  //  53 I
    {0.96f, 0.00f, 0.88f, 1.00f},  //  54 Xe
    {0.96f, 0.00f, 0.88f, 1.00f},  //  55 Cs
    {0.96f, 0.00f, 0.88f, 1.00f},  //  56 Ba
    {0.96f, 0.00f, 0.88f, 1.00f},  //  57 La
    {0.96f, 0.00f, 0.88f, 1.00f},  //  58 Ce
    {0.96f, 0.00f, 0.88f, 1.00f},  //  59 Pr
    {0.96f, 0.00f, 0.88f, 1.00f},  //  60 Nd
    {0.96f, 0.00f, 0.88f, 1.00f},  //  61 Pm
    {0.96f, 0.00f, 0.88f, 1.00f},  //  62 Sm
    {0.96f, 0.00f, 0.88f, 1.00f},  //  63 Eu
    {0.96f, 0.00f, 0.88f, 1.00f},  //  64 Gd
    {0.96f, 0.00f, 0.88f, 1.00f},  //  65 Tb
    {0.96f, 0.00f, 0.88f, 1.00f},  //  66 Dy
    {0.96f, 0.00f, 0.88f, 1.00f},  //  67 Ho
    {0.96f, 0.00f, 0.88f, 1.00f},  //  68 Er
    {0.96f, 0.00f, 0.88f, 1.00f},  //  69 Tm
    {0.96f, 0.00f, 0.88f, 1.00f},  //  70 Yb
    {0.96f, 0.00f, 0.88f, 1.00f},  //  71 Lu
    {0.96f, 0.00f, 0.88f, 1.00f},  //  72 Hf
    {0.96f, 0.00f, 0.88f, 1.00f},  //  73 Ta
    {0.96f, 0.00f, 0.88f, 1.00f},  //  74 W
    {0.96f, 0.00f, 0.88f, 1.00f},  //  75 Re
    {0.96f, 0.00f, 0.88f, 1.00f},  //  76 Os
    {0.96f, 0.00f, 0.88f, 1.00f},  //  77 Ir
    {0.96f, 0.00f, 0.88f, 1.00f},  //  78 Pt
    {0.96f, 0.00f, 0.88f, 1.00f},  //  79 Au
    {0.96f, 0.00f, 0.88f, 1.00f},  //  80 Hg
    {0.96f, 0.00f, 0.88f, 1.00f},  //  81 Tl
    {0.96f, 0.00f, 0.88f, 1.00f},  //  82 Pb
    {0.96f, 0.00f, 0.88f, 1.00f},  //  83 Bi
    {0.96f, 0.00f, 0.88f, 1.00f},  //  84 Po
    {0.96f, 0.00f, 0.88f, 1.00f},  //  85 At
    {0.96f, 0.00f, 0.88f, 1.00f},  //  86 Rn
    {0.96f, 0.00f, 0.88f, 1.00f},  //  87 Fr
    {0.96f, 0.00f, 0.88f, 1.00f},  //  88 Ra
    {0.96f, 0.00f, 0.88f, 1.00f},  //  89 Ac
    {0.96f, 0.00f, 0.88f, 1.00f},  //  90 Th
    {0.96f, 0.00f, 0.88f, 1.00f},  //  91 Pa
    {0.96f, 0.00f, 0.88f, 1.00f},  //  92 U
    {0.96f, 0.00f, 0.88f, 1.00f},  //  93 Np
    {0.96f, 0.00f, 0.88f, 1.00f},  //  94 Pu
    {0.96f, 0.00f, 0.88f, 1.00f},  //  95 Am
    {0.96f, 0.00f, 0.88f, 1.00f},  //  96 Cm
    {0.96f, 0.00f, 0.88f, 1.00f},  //  97 Bk
    {0.96f, 0.00f, 0.88f, 1.00f},  //  98 Cf
    {0.96f, 0.00f, 0.88f, 1.00f},  //  99 Es
    {0.96f, 0.00f, 0.88f, 1.00f},  // 100 Fm
    {0.96f, 0.00f, 0.88f, 1.00f},  // 101 Md
    {0.96f, 0.00f, 0.88f, 1.00f},  // 102 No
    {0.96f, 0.00f, 0.88f, 1.00f},  // 103 Lr
    {0.96f, 0.00f, 0.88f, 1.00f},  // 104 Rf
};

const float elementRadii[elementStyleCount] = {
//  Å
    0.30f,  //   0 ghost or dummy centre: a sphere of 0.15 Å
    0.46f,  //   1 H
    1.45f,  //   2 He
    1.51f,  //   3 Li
    1.12f,  //   4 Be
    0.97f,  //   5 B
    0.77f,  //   6 C
    0.71f,  //   7 N
    0.65f,  //   8 O
    0.71f,  //   9 F
    1.56f,  //  10 Ne
    1.86f,  //  11 Na
    1.60f,  //  12 Mg
    1.43f,  //  13 Al
    1.17f,  //  14 Si
    1.10f,  //  15 P
    1.04f,  //  16 S
    1.07f,  //  17 Cl
    1.91f,  //  18 Ar
    2.00f,  //  19 K
    2.00f,  //  20 Ca
    2.00f,  //  21 Sc
    2.00f,  //  22 Ti
    2.00f,  //  23 V
    2.00f,  //  24 Cr
    2.00f,  //  25 Mn
    2.00f,  //  26 Fe
    2.00f,  //  27 Co
    2.00f,  //  28 Ni
    2.00f,  //  29 Cu
    2.00f,  //  30 Zn
    2.00f,  //  31 Ga
    2.00f,  //  32 Ge
    2.00f,  //  33 As
    2.00f,  //  34 Se
    2.00f,  //  35 Br
    2.00f,  //  36 Kr
    2.00f,  //  37 Rb
    2.00f,  //  38 Sr
    2.00f,  //  39 Y
    2.00f,  //  40 Zr
    2.00f,  //  41 Nb
    2.00f,  //  42 Mo
    2.00f,  //  43 Tc
    2.00f,  //  44 Ru
    2.00f,  //  45 Rh
    2.00f,  //  46 Pd
    2.00f,  //  47 Ag
    2.00f,  //  48 Cd
    2.00f,  //  49 In
    2.00f,  //  50 Sn
    2.00f,  //  51 Sb
    2.00f,  //  52 Te
    2.00f,  //  53 I
    2.00f,  //  54 Xe
    2.00f,  //  55 Cs
    2.00f,  //  56 Ba
    2.00f,  //  57 La
    2.00f,  //  58 Ce
    2.00f,  //  59 Pr
    2.00f,  //  60 Nd
    2.00f,  //  61 Pm
    2.00f,  //  62 Sm
    2.00f,  //  63 Eu
    2.00f,  //  64 Gd
    2.00f,  //  65 Tb
    2.00f,  //  66 Dy
    2.00f,  //  67 Ho
    2.00f,  //  68 Er
    2.00f,  //  69 Tm
    2.00f,  //  70 Yb
    2.00f,  //  71 Lu
    2.00f,  //  72 Hf
    2.00f,  //  73 Ta
    2.00f,  //  74 W
    2.00f,  //  75 Re
    2.00f,  //  76 Os
    2.00f,  //  77 Ir
    2.00f,  //  78 Pt
    2.00f,  //  79 Au
    2.00f,  //  80 Hg
    2.00f,  //  81 Tl
    2.00f,  //  82 Pb
    2.00f,  //  83 Bi
    2.00f,  //  84 Po
    2.00f,  //  85 At
    2.00f,  //  86 Rn
    2.00f,  //  87 Fr
    2.00f,  //  88 Ra
    2.00f,  //  89 Ac
    2.00f,  //  90 Th
    2.00f,  //  91 Pa
    2.00f,  //  92 U
    2.00f,  //  93 Np
    2.00f,  //  94 Pu
    2.00f,  //  95 Am
    2.00f,  //  96 Cm
    2.00f,  //  97 Bk
    2.00f,  //  98 Cf
    2.00f,  //  99 Es
    2.00f,  // 100 Fm
    2.00f,  // 101 Md
    2.00f,  // 102 No
    2.00f,  // 103 Lr
    2.00f,  // 104 Rf
};

const float bondColour[4] = {0.27f, 0.57f, 0.73f, 0.5f};  // red, green, blue, alpha

constexpr Rgba byteColour(int red, int green, int blue) {
    return {{red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f}};
}

// Jmol's table gives each colour as three bytes.
const Rgba wholeTableColours[elementStyleCount] = {
//             red  green blue
    byteColour(153, 153, 153),  //   0 ghost or dummy centre: grey in both styles
    byteColour(255, 255, 255),  //   1 H
    byteColour(217, 255, 255),  //   2 He
    byteColour(204, 128, 255),  //   3 Li
    byteColour(194, 255,   0),  //   4 Be
    byteColour(255, 181, 181),  //   5 B
    byteColour(144, 144, 144),  //   6 C
    byteColour( 48,  80, 248),  //   7 N
    byteColour(255,  13,  13),  //   8 O
    byteColour(144, 224,  80),  //   9 F
    byteColour(179, 227, 245),  //  10 Ne
    byteColour(171,  92, 242),  //  11 Na
    byteColour(138, 255,   0),  //  12 Mg
    byteColour(191, 166, 166),  //  13 Al
    byteColour(240, 200, 160),  //  14 Si
    byteColour(255, 128,   0),  //  15 P
    byteColour(255, 255,  48),  //  16 S
    byteColour( 31, 240,  31),  //  17 Cl
    byteColour(128, 209, 227),  //  18 Ar
    byteColour(143,  64, 212),  //  19 K
    byteColour( 61, 255,   0),  //  20 Ca
    byteColour(230, 230, 230),  //  21 Sc
    byteColour(191, 194, 199),  //  22 Ti
    byteColour(166, 166, 171),  //  23 V
    byteColour(138, 153, 199),  //  24 Cr
    byteColour(156, 122, 199),  //  25 Mn
    byteColour(224, 102,  51),  //  26 Fe
    byteColour(240, 144, 160),  //  27 Co
    byteColour( 80, 208,  80),  //  28 Ni
    byteColour(200, 128,  51),  //  29 Cu
    byteColour(125, 128, 176),  //  30 Zn
    byteColour(194, 143, 143),  //  31 Ga
    byteColour(102, 143, 143),  //  32 Ge
    byteColour(189, 128, 227),  //  33 As
    byteColour(255, 161,   0),  //  34 Se
    byteColour(166,  41,  41),  //  35 Br
    byteColour( 92, 184, 209),  //  36 Kr
    byteColour(112,  46, 176),  //  37 Rb
    byteColour(  0, 255,   0),  //  38 Sr
    byteColour(148, 255, 255),  //  39 Y
    byteColour(148, 224, 224),  //  40 Zr
    byteColour(115, 194, 201),  //  41 Nb
    byteColour( 84, 181, 181),  //  42 Mo
    byteColour( 59, 158, 158),  //  43 Tc
    byteColour( 36, 143, 143),  //  44 Ru
    byteColour( 10, 125, 140),  //  45 Rh
    byteColour(  0, 105, 133),  //  46 Pd
    byteColour(192, 192, 192),  //  47 Ag
    byteColour(255, 217, 143),  //  48 Cd
    byteColour(166, 117, 115),  //  49 In
    byteColour(102, 128, 128),  //  50 Sn
    byteColour(158,  99, 181),  //  51 Sb
    byteColour(212, 122,   0),  //  52 Te
    byteColour(148,   0, 148),  //  53 I
    byteColour( 66, 158, 176),  //  54 Xe
    byteColour( 87,  23, 143),  //  55 Cs
    byteColour(  0, 201,   0),  //  56 Ba
    byteColour(112, 212, 255),  //  57 La
    byteColour(255, 255, 199),  //  58 Ce
    byteColour(217, 255, 199),  //  59 Pr
    byteColour(199, 255, 199),  //  60 Nd
    byteColour(163, 255, 199),  //  61 Pm
    byteColour(143, 255, 199),  //  62 Sm
    byteColour( 97, 255, 199),  //  63 Eu
    byteColour( 69, 255, 199),  //  64 Gd
    byteColour( 48, 255, 199),  //  65 Tb
    byteColour( 31, 255, 199),  //  66 Dy
    byteColour(  0, 255, 156),  //  67 Ho
    byteColour(  0, 230, 117),  //  68 Er
    byteColour(  0, 212,  82),  //  69 Tm
    byteColour(  0, 191,  56),  //  70 Yb
    byteColour(  0, 171,  36),  //  71 Lu
    byteColour( 77, 194, 255),  //  72 Hf
    byteColour( 77, 166, 255),  //  73 Ta
    byteColour( 33, 148, 214),  //  74 W
    byteColour( 38, 125, 171),  //  75 Re
    byteColour( 38, 102, 150),  //  76 Os
    byteColour( 23,  84, 135),  //  77 Ir
    byteColour(208, 208, 224),  //  78 Pt
    byteColour(255, 209,  35),  //  79 Au
    byteColour(184, 184, 208),  //  80 Hg
    byteColour(166,  84,  77),  //  81 Tl
    byteColour( 87,  89,  97),  //  82 Pb
    byteColour(158,  79, 181),  //  83 Bi
    byteColour(171,  92,   0),  //  84 Po
    byteColour(117,  79,  69),  //  85 At
    byteColour( 66, 130, 150),  //  86 Rn
    byteColour( 66,   0, 102),  //  87 Fr
    byteColour(  0, 125,   0),  //  88 Ra
    byteColour(112, 171, 250),  //  89 Ac
    byteColour(  0, 186, 255),  //  90 Th
    byteColour(  0, 161, 255),  //  91 Pa
    byteColour(  0, 143, 255),  //  92 U
    byteColour(  0, 128, 255),  //  93 Np
    byteColour(  0, 107, 255),  //  94 Pu
    byteColour( 84,  92, 242),  //  95 Am
    byteColour(120,  92, 227),  //  96 Cm
    byteColour(138,  79, 227),  //  97 Bk
    byteColour(161,  54, 212),  //  98 Cf
    byteColour(179,  31, 212),  //  99 Es
    byteColour(179,  31, 186),  // 100 Fm
    byteColour(179,  13, 166),  // 101 Md
    byteColour(189,  13, 135),  // 102 No
    byteColour(199,   0, 102),  // 103 Lr
    byteColour(204,   0,  89),  // 104 Rf
};

bool wholeTableStyles = false;

float wholeTableRadius(int index) {
    if (index <= lightElements) return elementRadii[index];
    if (index > covalentRadiiEnd) return heaviestElementRadius;
    return static_cast<float>(covalentRadiusScale * covalentRadius(index));
}

// Preparation leaves no negative number; any other stays inside the table all the same.
int elementStyleIndex(int atomicNumber) {
    if (atomicNumber < 0) return 0;
    return atomicNumber < elementStyleCount ? atomicNumber : defaultStyleIndex;
}

ElementStyle elementStyle(int atomicNumber) {
    const int i = elementStyleIndex(atomicNumber);
    if (wholeTableStyles) return {wholeTableColours[i].value, wholeTableRadius(i)};
    return {elementColours[i], elementRadii[i]};
}
