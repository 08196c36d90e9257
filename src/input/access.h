// Access points into a gzip file's text: the inflater's state kept every so
// often by a forward reading, so that any geometry is inflated again from
// the nearest point before it and a growing file is read on from its end.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "input/blocks.h"
#include "input/limits.h"
#include "input/pieces.h"

struct InflatePoint;


// Where a reading of a grown gzip file goes on: the inflater's state after
// the last byte of text read, and the text before it that the next reading
// looks at again (from a piece start), since an inflater cannot go back.
struct AccessEnd {
    std::shared_ptr<InflatePoint> point;
    long long tailOffset = -1;   // text offset of tail[0], a piece start; -1: no end kept
    std::string tail;            // the text from tailOffset up to the point
    long long checkOffset = 0;   // file offset of the compressed bytes just before the point's input
    std::string checkBytes;      // those bytes, to tell a file rewritten from one appended to
};

// One gzip file's access points, made by one forward reading of it.
struct AccessPoints {
    dev_t device = 0;            // the file as that reading found it
    ino_t inode = 0;
    long long size = 0;          // bytes
    long long modified = 0;      // ns
    std::vector<std::shared_ptr<InflatePoint>> points;  // in text order
    long long pointBytes = 0;    // memory they hold
    struct RowsCheck {
        long long rowsOffset;
        long rowBytes;
        unsigned crc;            // CRC-32 of the rows' bytes
    };
    std::vector<RowsCheck> checks;  // every block's rows, in file order
    AccessEnd end;               // the reading's end, for a file that grows
};

// Starts keeping points for the source of a regular gzip file just opened;
// nullptr for any other source, which is read again or kept otherwise.
std::shared_ptr<AccessPoints> startAccessPoints(PieceSource* source);
// The source's inflater adds the points it passes to the list (a source
// that reads a grown file on).
void keepAccessPoints(PieceSource* source, AccessPoints* access);
// Notes a block's rows, so that what is inflated again can be told from a changed file.
void noteAccessRows(AccessPoints* access, const Block& block);
// At the source's end (its last byte of text read): the end to read on from.
void finishAccessPoints(PieceSource* source, AccessPoints* access);

// The rows noted at `rowsOffset`, inflated again from the nearest point, from
// the file open at `descriptor` (whose place it moves). False when the file
// changed since (another file, shorter, rewritten: its size, time or the
// rows differ) or cannot be read.
bool readAccessRows(const AccessPoints& access, int descriptor, long long rowsOffset, long rowBytes,
                    std::string* into);

// The end of a source read to its last byte: the inflater's state there and
// the text from the last piece start at or before `from` on, found among the
// bytes held or in the tail of the end `before` that the source went on
// from; false where it cannot be kept (no such piece start at hand, an
// inflater mid-way).
bool keepAccessEnd(PieceSource* source, long long from, AccessEnd* end, const AccessEnd* before = nullptr);
// A source of the grown file from the end's tail on: the kept text again,
// then what the file gained, from the file open at `descriptor` (left open
// by closePieces). False when the file was rewritten rather than appended
// to, or cannot be read.
bool openAccessEnd(PieceSource* source, int descriptor, int bufferSize, const AccessEnd& end);
