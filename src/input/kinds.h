// The kinds of file read: one record per kind, each filled in its own file
// under kinds/, and the table of them in FileType order.
#pragma once

#include "input/blocks.h"
#include "input/energies.h"
#include "input/filetype.h"
#include "model/molecule.h"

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
