// gzip files inflated with ISA-L's igzip, streaming as zlib's inflate does.
#pragma once

// A gzip file is read from its open descriptor through one GzipInflater,
// which holds its inflaters and the bytes they have yet to take; the reading
// that opened it owns it, so readings on two threads share nothing.
//
// What comes out is zlib's text for the same bytes: every byte decoded before
// a corrupt place, a cut end or a failed read stays, and such a place ends the
// file as its end would; members joined one after another (files joined with
// cat) read as one; a pipe reads like a file, since the bytes read before the
// file was known to be compressed are handed over. Where a corrupt member
// holds what zlib refuses but igzip takes (code lengths that do not make a
// whole code, reserved header flags), igzip's text goes on to its own break,
// the same at every read size.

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
