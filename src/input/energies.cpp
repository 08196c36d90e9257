// Energy lines per kind, as data; a range's energy from the last of the first text that it holds.
#include "input/energies.h"

#include <cstdlib>
#include <cstring>

#include "input/filetype.h"

// A kind that prints its energies in more ways, or a new kind, is one more row.
static const EnergyKind energyKinds[] = {
//   kind               text                  number after   follows
    {fileTypeGaussian, {{"EUMP2 =",           "",            "", false},          // MP2, where the run prints it
                        {"SCF Done:  E(",     ") =",         "", false},          // HF and DFT
                        {" Energy= ",         "",            "NIter=", false}},   // semi-empirical
     3},
    {fileTypeGamess,   {{"FINAL ",            "ENERGY IS",   "", false},          // the SCF's final energy
                        {"TOTAL ENERGY =",    "",            "", false}},         // the energy components' total
     2},
    {fileTypePriroda,  {{"eng> E=",           "",            "", false}},         // the total energy
     1},
    {fileTypeOrca,     {{"FINAL SINGLE POINT ENERGY", "",    "", false}},         // every method's total
     1},
    {fileTypePsi4,     {{"* MP2 total energy", "=",          "", false},          // MP2
                        {"Total Energy =",    "",            "", false}},         // HF and DFT
     2},
    // Molpro prints "ENERGY" or "Energy" after the state, by version.
    {fileTypeMolpro,   {{"!CCSD(T) total energy", "",        "", false},          // CCSD(T)
                        {"!MP2 STATE",        "ENERGY",      "", true},    // MP2
                        {"!RKS STATE",        "ENERGY",      "", true},    // DFT
                        {"!RHF STATE",        "ENERGY",      "", true}},   // HF
     4},
};
static const int energyKindCount = sizeof energyKinds / sizeof energyKinds[0];

static const EnergyKind* kindOf(int fileType) {
    for (int i = 0; i < energyKindCount; ++i) {
        if (energyKinds[i].fileType == fileType) return &energyKinds[i];
    }
    return nullptr;
}

bool kindHasEnergies(int fileType) { return kindOf(fileType) != nullptr; }

bool readEnergyNumber(const char* text, long length, double* value) {
    long at = 0;
    while (at < length && (text[at] == ' ' || text[at] == '\t')) ++at;
    constexpr int numberSize = 48;
    char number[numberSize];
    int n = 0;
    while (at < length && n < numberSize - 1) {
        char c = text[at];
        if (c == 'D' || c == 'd') c = 'E';
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'E' || c == 'e')) break;
        number[n++] = c;
        ++at;
    }
    number[n] = '\0';
    if (n == 0) return false;
    char* end = nullptr;
    const double read = std::strtod(number, &end);
    if (end == number) return false;
    *value = read;
    return true;
}

// Where `word` (upper case) first stands in [at, end) in any case; null when nowhere.
static const char* findAnyCase(const char* at, const char* end, const char* word, size_t length) {
    for (; at + length <= end; ++at) {
        size_t i = 0;
        while (i < length && (at[i] == word[i] || (at[i] >= 'a' && at[i] <= 'z' && at[i] - 'a' + 'A' == word[i]))) ++i;
        if (i == length) return at;
    }
    return nullptr;
}

// The value of the line that holds the text at `at`; false when the line carries none.
static bool lineValue(const EnergyText& text, const char* at, const char* end, double* value) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
    if (!lineEnd) lineEnd = end;
    const char* number = at + std::strlen(text.text);
    if (*text.numberAfter) {
        const size_t afterLength = std::strlen(text.numberAfter);
        const char* after = text.anyCase ? findAnyCase(number, lineEnd, text.numberAfter, afterLength)
                                         : static_cast<const char*>(memmem(number, static_cast<size_t>(lineEnd - number),
                                                                           text.numberAfter, afterLength));
        if (!after) return false;
        number = after + afterLength;
    }
    if (!readEnergyNumber(number, lineEnd - number, value)) return false;
    if (*text.follows && !memmem(number, static_cast<size_t>(lineEnd - number), text.follows, std::strlen(text.follows)))
        return false;
    return true;
}

void searchEnergies(int fileType, const char* bytes, long count, EnergyRange* range) {
    const EnergyKind* kind = kindOf(fileType);
    if (!kind || count <= 0) return;
    const char* end = bytes + count;
    for (int t = 0; t < kind->count; ++t) {
        // A text found already outranks the later ones in every range these bytes belong to.
        if (t > 0 && range->found[t - 1]) break;
        const EnergyText& text = kind->texts[t];
        const size_t length = std::strlen(text.text);
        const char* at = bytes;
        while (at < end) {
            const char* hit = static_cast<const char*>(memmem(at, static_cast<size_t>(end - at), text.text, length));
            if (!hit) break;
            double value;
            if (lineValue(text, hit, end, &value)) {
                range->found[t] = true;
                range->value[t] = value;
            }
            at = hit + length;
        }
    }
}

void joinEnergyRange(EnergyRange* range, const EnergyRange& later) {
    for (int t = 0; t < maxEnergyTexts; ++t) {
        if (later.found[t]) {
            range->found[t] = true;
            range->value[t] = later.value[t];
        }
    }
}

bool rangeEnergy(const EnergyRange& range, double* energy) {
    for (int t = 0; t < maxEnergyTexts; ++t) {
        if (range.found[t]) {
            *energy = range.value[t];
            return true;
        }
    }
    return false;
}
