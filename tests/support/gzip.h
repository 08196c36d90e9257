// gzip fixtures: members as gzip writes them, and a stream written a piece at a time.
#pragma once

#include <string>

// The text as one gzip member.
std::string gzipMember(const std::string& text, int level = 6);

// One member written as a program that flushes writes it: each call gives
// the bytes for `text` flushed with `flush` (Z_SYNC_FLUSH, Z_FULL_FLUSH, or
// Z_FINISH, which ends the member). No memory outlives the Z_FINISH.
struct GzipStream;
GzipStream* startGzipStream(int level = 6);
std::string gzipStreamBytes(GzipStream* stream, const std::string& text, int flush);
