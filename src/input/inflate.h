// gzip files inflated with ISA-L's igzip, streaming as zlib's inflate does.
#pragma once

#include "input/limits.h"

// A gzip file is read from its open descriptor through one GzipInflater,
// which holds its inflaters and the bytes they have yet to take; the reading
// that opened it owns it, so readings on two threads share nothing. Past
// readLimits.inflateAheadAfter of text, igzip makes the next fills on a
// thread of the inflater's own while the reader takes the ones before, the
// same bytes in the same order; closeInflate ends it.
//
// What comes out is zlib's text for the same bytes: every byte decoded before
// a corrupt place, a cut end or a failed read stays, and such a place ends the
// file as its end would; members joined one after another (files joined with
// cat) read as one; a pipe reads like a file, since the bytes read before the
// file was known to be compressed are handed over. Where a corrupt member
// holds what zlib refuses but igzip takes (code lengths that do not make a
// whole code, reserved header flags), igzip's text goes on to the symbol it
// refuses, the same at every read size and whatever room igzip is given.

constexpr long inflateInputSize = 1L << 20;  // bytes, the most compressed bytes held at once


struct GzipInflater;

// Starts inflating the file open on the descriptor, whose first `count` bytes
// (at most inflateInputSize) were read already into `first`; nullptr when
// there is no memory for it.
GzipInflater* openInflate(int descriptor, const char* first, long count);
// Decompresses into [into, into + ask), reading at most `readSize` bytes of a
// pipe at a time; the bytes made. `finished` tells that the file has no more
// to give: its end, a read error or a corrupt stream.
long inflateInto(GzipInflater* inflater, char* into, long ask, long readSize, bool* finished);
void closeInflate(GzipInflater* inflater);  // and frees it; nullptr is none

// An access point: an inflater's whole state at one place of the text and
// where in the file it reads on, so that the text from there is inflated
// again exactly as the first time (igzip's state, about 54 KB, or zlib's
// with its 32 KiB window, about 40 KB).
struct InflatePoint;
// Takes each point the inflater keeps; the callee owns it.
using InflatePointSink = void (*)(void* context, InflatePoint* point);

// The inflater hands `sink` a point at its first place on or after every
// `spacing` bytes of text from the last one, the first at or near the
// start (after the fills already made ahead, if any). Only for a file,
// which can be read again.
void keepInflatePoints(GzipInflater* inflater, long long spacing, void* context, InflatePointSink sink);
// Bytes of text the inflater has given so far: the offset of the next one.
long long inflatedText(const GzipInflater* inflater);
// The point where the inflater stands, every byte it made given: to read on
// from once the file grows. nullptr where it cannot be kept here.
InflatePoint* inflatePointHere(const GzipInflater* inflater);
// A new inflater on the open file that goes on from the point: the text from
// the point's offset on, as the first reading gave it. nullptr when the
// file no longer holds the bytes the point read, or there is no memory.
GzipInflater* resumeInflate(int descriptor, const InflatePoint* point);
long long inflatePointText(const InflatePoint* point);        // text offset where it stands
long long inflatePointMemberText(const InflatePoint* point);  // text offset where its member starts
// Whether zlib made it, over a member that igzip broke off in: igzip's points
// in that member would hand over to zlib at the member's start again.
bool inflatePointTakesOver(const InflatePoint* point);
long long inflatePointInput(const InflatePoint* point);       // file offset of the first byte it reads
long inflatePointBytes(const InflatePoint* point);            // memory it holds
void freeInflatePoint(InflatePoint* point);                   // nullptr is none
