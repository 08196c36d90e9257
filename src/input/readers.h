// The readings of the block to show: the kinds' rules, their rows converted, the last block of a file.
#pragma once

#include <vector>

#include "input/blocks.h"
#include "input/kinds.h"
#include "input/markers.h"
#include "model/molecule.h"

// What one reading of a file found: the atoms of the block to show, which
// is the last complete block with rows, else the rows of a block that the
// end of the file cut (the job still writes it, or was killed).
struct Reading {
    int fileType = 0;
    bool found = false;         // a block with rows
    bool complete = false;      // the block shown was complete
    int header = -1;            // its header text (for GAMESS, its unit)
    std::vector<Atom> atoms;    // its first rows, at most maxAtoms
    std::vector<int> ghostOf;   // by row, the element a ghost row names (0 none); empty when no row names one
    long long droppedRows = 0;  // its rows beyond them
    int readError = 0;          // the errno of a read of the file that failed: the file was read up to there
    long long readErrorAt = -1; // bytes of the file before that read
    // The shown geometry's energy as the list of every geometry gives it,
    // where the bytes the reading reads settle it; else none.
    bool hasEnergy = false;
    double energy = 0.0;        // hartree
};

// Reads the file with the kind's reader into the record, touching no other
// state; false when the file cannot be opened or the kind is none.
bool readLastBlock(const char* path, int fileType, Reading* reading);
struct Source;
// The same over the open input, which is left open.
bool readLastBlock(Source* input, int fileType, Reading* reading);
// The same on a source already open, from its cursor; `observer`, when
// given, sees every block first, on the reading's thread.
void readLastBlockFrom(PieceSource* source, int fileType, Reading* reading, void* context = nullptr,
                       BlockSink observer = nullptr);

// The kind's block rules; false for a kind without a reader.
bool readerRules(int fileType, BlockRules* rules);
// The rows of one block into the record as the block to show; a row count
// of -1 counts them from the bytes, which then hold them all.
void setReadingRows(Reading* reading, int fileType, int header, const char* rows, long rowBytes, long long rowCount,
                    bool complete);
