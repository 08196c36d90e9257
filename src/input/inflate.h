// gzip files inflated with ISA-L's igzip, streaming as zlib's inflate does.
#pragma once

// One gzip file at a time, read from its open descriptor in reads of a size
// the caller gives; the module owns the inflater and the compressed bytes it
// has yet to take.
//
// What comes out is what zlib's inflate gives for the same bytes: every byte
// decoded before a corrupt place, a cut end or a failed read stays, and such a
// place ends the file as its end would; members joined one after another
// (files joined with cat) read as one; a pipe reads like a file, since the
// bytes read before the file was known to be compressed are handed over.

constexpr long inflateInputSize = 1L << 20;  // bytes, the most compressed bytes held at once

// Starts inflating the file open on the descriptor, whose first `count` bytes
// (at most inflateInputSize) were read already into `first`.
void openInflate(int descriptor, const char* first, long count);
// Decompresses into [into, into + ask), reading at most `readSize` bytes of the
// file at a time; the bytes made. `finished` tells that the file has no more
// to give: its end, a read error or a corrupt stream.
long inflateInto(char* into, long ask, long readSize, bool* finished);
void closeInflate();
