// The kinds of file read: one record per kind, each filled in its own file
// under kinds/ (beside the kind's section reader of modetext.h, where it has
// one), and the table of them in FileType order.
#pragma once

#include <vector>

#include "input/blocks.h"
#include "input/filetype.h"
#include "model/molecule.h"

// The energy lines each kind carries, as its row of the table holds them.
constexpr int maxEnergyTexts = 4;    // per kind
constexpr int maxSideHeaders = 2;    // header texts of a kind whose energies stand on another side

// Which lines of the file give the energy of a geometry whose block opens with a header text.
enum EnergySide {
    energyAfter,       // the lines after its block, up to the next geometry's; the last one wins
    energyFirstAfter,  // the same lines, the first one winning: the later ones are of steps never printed
    energyBefore,      // the lines since the previous geometry's block (the file's start); the last one wins
};

// A line that carries a geometry's total energy, in hartree: it holds `text`,
// the number stands after `numberAfter` further on the line ("" right after
// the text), and `follows`, when not "", stands after the number.
struct EnergyText {
    const char* text;
    const char* numberAfter;
    const char* follows;
    bool anyCase;  // `numberAfter` (upper case) stands in any case
};

// A header text of a kind whose geometries have their energy on another side than the kind's.
struct EnergyHeaderSide {
    const char* header;
    EnergySide side;
};

// One kind's lines in order of precedence: the first text that a range holds
// gives its energy. A kind whose lines have a form of their own reads each
// line with `lineEnergy` instead (its value counts as the first text's).
struct EnergyKind {
    int fileType;
    EnergyText texts[maxEnergyTexts];
    int count;
    EnergySide side;  // of the kind's blocks
    EnergyHeaderSide headerSides[maxSideHeaders];
    int headerSideCount;
    bool (*lineEnergy)(const char* line, long length, double* value);
};

// Whether each text holds a pair of bytes, through which the one pass finds it.
template <int count>
constexpr bool energyTextsHoldPairs(const EnergyText (&texts)[count]) {
    for (const EnergyText& text : texts) {
        if (!text.text[0] || !text.text[1]) return false;
    }
    return true;
}

using RowConverter = void (*)(const char* row, double scale, Atom* atom);
using PieceTest = bool (*)(const char* text, int length);

// One header text of a kind: where its block's rows start and how they read.
struct KindHeader {
    const char* text = "";
    int skippedPieces = 0;        // pieces between the header and the first row
    double scale = 1.0;           // Å per unit of the block's values
    RowConverter convert = nullptr;  // the block's rows, when not the kind's
    PieceTest endsBlock = nullptr;   // the block's end, when not the kind's
    PieceTest isRow = nullptr;       // the block's complete row, when not the kind's
};

// One kind of file: how its blocks are found and ended, how a row becomes
// an atom, which lines carry its energies, and its name in messages.
struct Kind {
    int fileType = fileTypeNone;
    const char* name = "";           // as the supported-types line names it
    int bufferSize = 0;              // bytes of the read buffer
    bool wholeLines = false;         // a longer line is one row (its text what the buffer takes of it), else several
    const char* anchor = "";         // held by every header text: one search finds them all
    KindHeader headers[maxHeaderTexts];
    int headerCount = 0;
    PieceTest endsBlock = nullptr;
    long (*findEnd)(const PieceSource* source, long from) = nullptr;  // the end test over the window at once
    RowConverter convert = nullptr;
    bool titled = false;             // the geometries to step through share the title above their header
    bool headerGroups = false;       // the geometries to step through share the header text, their unit
    PieceTest skipsPiece = nullptr;  // optional pieces before the rows
    bool (*scan)(PieceSource* source, const BlockRules& rules, void* context, BlockSink sink,
                 GapSink gap) = nullptr;  // a block scan of the kind's own
    bool endIsNoRow = false;         // a block ends at a line that is no row, which a row still being written may look like
    // Whether every field of the row format converts, for a kind whose blocks
    // also end at a line that is no complete row; nullptr where the end test says it.
    PieceTest isRow = nullptr;
    EnergyKind energies = {};  // fileType fileTypeNone: its energies are not looked for
};

// The kind's energy lines, in order of precedence, on one side of its blocks.
template <int count>
void setEnergies(Kind* kind, const EnergyText (&texts)[count], EnergySide side) {
    static_assert(count <= maxEnergyTexts, "every energy text of a kind fits its record");
    kind->energies.fileType = kind->fileType;
    for (int i = 0; i < count; ++i) kind->energies.texts[i] = texts[i];
    kind->energies.count = count;
    kind->energies.side = side;
}

// The table's rows, one per kind, each in its kind's file.
Kind yrmaKind();
Kind gaussianKind();
Kind gamessKind();
Kind prirodaKind();
Kind orcaKind();
Kind nwchemKind();
Kind qchemKind();
Kind psi4Kind();
Kind molproKind();
Kind xyzKind();

constexpr int kindCount = fileTypeXyz;  // FileType codes 1 to kindCount

// The kind's record; nullptr for fileTypeNone and any code past the table.
const Kind* kindOf(int fileType);

// "Supported types are: " and every kind's name, in table order, with a newline.
const char* supportedTypesText();

// A block's first `most` rows converted as the kind converts them; the count.
// With `ghostOf`, the element each ghost row names goes there (sized to the count, 0
// for none), emptied again when no row names one.
int convertRows(int fileType, int header, const char* rows, long rowBytes, long long rowCount, Atom* atoms, int most,
                std::vector<int>* ghostOf = nullptr);
// The rows among a block's bytes, cut as the kind cuts them.
long long countRows(int fileType, const char* rows, long rowBytes);
