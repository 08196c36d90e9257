// Bytes of a regular file read again at known offsets, and the line starts near them.
#pragma once

constexpr long lineSearchSpan = 1L << 16;  // bytes looked through for a line start

// Tests: every read of the bytes from this file offset on fails with EIO, as
// at a damaged stretch of a disk; -1 none.
extern long long failingReadOffset;
// Tests: once a read has failed so, every later read fails too, as a device that stops answering.
extern bool failedReadsStay;

// One read `offset` bytes into the file, again when a signal cuts it short:
// at that offset when `positioned` (a regular file, whose descriptor other
// readings share), else at the descriptor's position, which is there. Bytes,
// 0 at its end, -1 on an error (errno says which).
long readFileNext(int descriptor, long long offset, char* into, long bytes, bool positioned);
// The bytes at `offset` of the open file; how many could be had (fewer at its end or on an error).
long readFileAt(int descriptor, long long offset, char* into, long bytes);

// The first line start at or after `offset`, looked for within lineSearchSpan bytes; -1 when none.
long long lineStartFrom(int descriptor, long long offset);
// The last line start at or before `offset` (the file's start is one), looked for within lineSearchSpan bytes; -1 when none.
long long lineStartBefore(int descriptor, long long offset);
