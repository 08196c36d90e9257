// The chemical symbols, and atom names built from them.
#include "model/symbols.h"

#include <cstdio>

// The symbols IUPAC gives the elements 1 to 118; entry 0 stands for an atom
// the file gives no usable element for.
const char* const elementSymbols[symbolCount] = {
    "X", "H", "He", "Li", "Be", "B", "C", "N", "O", "F",              //   0 to   9
    "Ne", "Na", "Mg", "Al", "Si", "P", "S", "Cl", "Ar", "K",          //  10 to  19
    "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu",        //  20 to  29
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",        //  30 to  39
    "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In",       //  40 to  49
    "Sn", "Sb", "Te", "I", "Xe", "Cs", "Ba", "La", "Ce", "Pr",        //  50 to  59
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm",       //  60 to  69
    "Yb", "Lu", "Hf", "Ta", "W", "Re", "Os", "Ir", "Pt", "Au",        //  70 to  79
    "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",       //  80 to  89
    "Th", "Pa", "U", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es",        //  90 to  99
    "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt",       // 100 to 109
    "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og",             // 110 to 118
};

const char* elementSymbol(int atomicNumber) {
    if (atomicNumber < 1 || atomicNumber >= symbolCount) return elementSymbols[0];
    return elementSymbols[atomicNumber];
}

void formatAtomName(int atomicNumber, int atomNumber, char name[atomNameSize]) {
    std::snprintf(name, atomNameSize, "%s%d", elementSymbol(atomicNumber), atomNumber);
}
