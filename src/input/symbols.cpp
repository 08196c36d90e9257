// Element symbols, as ORCA, NWChem, Q-Chem, Psi4, Molpro and XYZ files write them in their coordinate rows.
#include "input/symbols.h"

constexpr int elementCount = 118;
static const char* const elementSymbols[elementCount + 1] = {
    "",   "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",
    "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As",
    "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn",
    "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho",
    "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po",
    "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md",
    "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og",
};

// Centres without a nucleus, as the programs name them (Q-Chem "Gh", Psi4 "Gh(O)", NWChem "Bq").
static const char* const ghostWords[] = {"X", "XX", "BQ", "DU", "GH"};

static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the word equals the text in any case.
static bool sameLetters(const char* word, int length, const char* text) {
    int i = 0;
    for (; i < length && text[i]; ++i) {
        if (upper(word[i]) != upper(text[i])) return false;
    }
    return i == length && !text[i];
}

// Atomic numbers by the letters of a symbol in any case: the first letter's
// place in the alphabet times 27, plus the second's place from 1 (0 for none).
struct SymbolTable {
    signed char numbers[26 * 27];
    SymbolTable() {
        for (signed char& n : numbers) n = -1;
        for (int z = 1; z <= elementCount; ++z) {
            const char* s = elementSymbols[z];
            numbers[(s[0] - 'A') * 27 + (s[1] ? s[1] - 'a' + 1 : 0)] = static_cast<signed char>(z);
        }
    }
};
static const SymbolTable symbolTable;

static int letterPlace(char c) {
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}

static int symbolNumber(const char* word, int length) {
    if (length < 1 || length > 2) return -1;
    const int first = letterPlace(word[0]);
    const int second = length == 2 ? letterPlace(word[1]) : -1;
    if (first < 0 || (length == 2 && second < 0)) return -1;
    return symbolTable.numbers[first * 27 + second + 1];
}

static bool isGhost(const char* word, int length) {
    for (const char* ghost : ghostWords) {
        if (sameLetters(word, length, ghost)) return true;
    }
    return false;
}

int elementOfWord(const char* word, int length) {
    if (length <= 0) return -1;
    if (length <= 2) {
        const int z = symbolNumber(word, length);  // the common case, settled by one look-up
        if (z > 0) return z;
    }
    if (word[0] >= '0' && word[0] <= '9') {
        int number = 0;
        for (int i = 0; i < length; ++i) {
            if (word[i] < '0' || word[i] > '9' || number > elementCount) return -1;
            number = number * 10 + (word[i] - '0');
        }
        return number <= elementCount ? number : -1;
    }
    if (ghostElementOfWord(word, length) > 0) return 0;
    if (word[length - 1] == '>') --length;  // an embedding centre of that element
    if (length >= 4 && sameLetters(word, 3, "GH(") && word[length - 1] == ')') return 0;
    if (isGhost(word, length)) return 0;
    return symbolNumber(word, length);
}

int ghostElementOfWord(const char* word, int length) {
    int z = 0;
    if (length >= 2 && word[0] == '@') z = symbolNumber(word + 1, length - 1);
    if (length >= 5 && sameLetters(word, 3, "GH(") && word[length - 1] == ')') z = symbolNumber(word + 3, length - 4);
    return z > 0 ? z : 0;
}

int elementOfLabel(const char* label, int length) {
    int letters = 0;
    while (letters < length && isLetter(label[letters])) ++letters;
    if (letters == 0) return -1;
    if (letters >= 2 && sameLetters(label, 2, "BQ")) return 0;
    if (isGhost(label, letters)) return 0;
    if (letters == 1 || letters == 2) {
        int z = symbolNumber(label, letters);
        if (z >= 0) return z;
    }
    if (letters >= 2) {
        int z = symbolNumber(label, 2);
        if (z >= 0) return z;
    }
    if (sameLetters(label, 1, "X")) return 0;
    return symbolNumber(label, 1);
}
