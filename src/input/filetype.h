// The FileType codes: one per kind of file read, 0 for none.
#pragma once

constexpr int fileTypeNone = 0;
constexpr int fileTypeYrma = 1;
constexpr int fileTypeGaussian = 2;
constexpr int fileTypeGamess = 3;
constexpr int fileTypePriroda = 4;
// Detected only where none of the four above is.
constexpr int fileTypeOrca = 5;
constexpr int fileTypeNwchem = 6;
constexpr int fileTypeQchem = 7;
constexpr int fileTypePsi4 = 8;
constexpr int fileTypeMolpro = 9;
constexpr int fileTypeXyz = 10;
