// The bytes of one input, opened once: a regular file (plain or gzip), read
// at any offset, or a pipe, read once; its identity kept, so that every
// later read is of the same file.
#pragma once

struct GzipInflater;

struct Source {
    int descriptor = -1;        // the one open of the path; -1 when closed
    bool regular = false;       // a regular file: its bytes can be read again at any offset
    bool once = false;          // a pipe or socket: its bytes can be read only once
    long long device = 0;       // the file's identity, as opened
    long long inode = 0;
    // Bytes of a regular file when it was listed: reads go no further, so a
    // file that grew shows nothing new until following takes the growth or
    // Reload opens the path again. -1 for other inputs.
    long long listedSize = -1;
    // What a first reading of a pipe handed over to the next one: the bytes
    // it read (given again from the start), a gzip pipe's inflater under way,
    // whether the pipe had ended. `handedOver` while they wait for it.
    bool handedOver = false;
    char* recorded = nullptr;
    long long recordedCount = 0;  // -1: the first reading read more than it could keep
    GzipInflater* inflater = nullptr;
    bool ended = false;
};

// Opens the path read-only, once. The open does not block, so that a
// device is turned away unread: it is no output file, and one such as
// /dev/zero never ends. A named pipe with no bytes waiting is opened again,
// waiting for its writer as cat(1) does: opened before the job, it would
// read as empty. False, the source closed, when it cannot be opened.
bool openSource(Source* source, const char* path);
// Closes the descriptor and frees what a pipe's first reading handed over.
void closeSource(Source* source);

// The file is still the one listed: the same device and inode, not shorter
// than the listed size. A pipe always is.
bool sourceUnchanged(const Source& source);
// The bytes at `offset` of a regular file, within its listed size; how many
// could be had, -1 when the file is no longer the one listed.
long readSourceAt(const Source& source, long long offset, char* into, long bytes);
// Following takes what the file gained: reads go up to `size` from here on.
void takeSourceGrowth(Source* source, long long size);
