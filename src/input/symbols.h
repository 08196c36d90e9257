// Element symbols and the other ways the rows of ORCA, NWChem, Q-Chem, Psi4, Molpro and XYZ files name an element.
#pragma once

// The atomic number of a symbol in any case (the 118 IUPAC symbols), of a
// number written in digits, or 0 for a ghost or dummy centre ("X", "Xx",
// "Bq", "Du", "Gh", "Gh(O)", "@O"); an ORCA embedding centre ("Cl>") is its element.
// -1 when the word names no element.
int elementOfWord(const char* word, int length);

// The element a ghost word stands for: Psi4's "Gh(O)", Q-Chem's "@O" give 8;
// 0 for any other word, a ghost that names none ("Bq", "X") among them.
int ghostElementOfWord(const char* word, int length);

// The element of a label such as "H1" or "C12a" that a program prints in
// place of a symbol: the letters it starts with, as long a symbol as they
// hold ("Cl1" is chlorine); a ghost label ("bqH", "X1") gives 0; -1 none.
int elementOfLabel(const char* label, int length);
