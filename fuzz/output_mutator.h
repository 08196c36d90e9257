// Output files of the four kinds, made and changed so that their coordinate
// blocks stay well formed: the structure-aware mutations of the start-up target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Whether the bytes open with the gzip magic, as the program tests a file.
bool isGzipFile(const std::uint8_t* data, std::size_t size);

// The text a file stands for as the program reads it: a gzip file decoded
// member after member up to its end or its first damage, any other file as
// it is. False when that text would be longer than `most` bytes.
bool decodedText(const std::uint8_t* data, std::size_t size, std::size_t most, std::string* text);

// A text that text mode reads as it reads this one, with plain newlines
// where it can: a lone carriage return before a newline is dropped. A run of
// two or more stays, since text mode takes only its last one away.
std::string plainNewlineCopy(const std::string& text);

// A whole output file of one kind (1 YRMA, 2 Gaussian, 3 GAMESS, 4 Priroda,
// 0 any), plain text, with one to three coordinate blocks.
std::string generatedOutputFile(unsigned seed, int kind);

// Changes the file in place, within maxSize bytes: its numbers, row counts,
// row lengths, line ends, headers and block ends, or its gzip framing
// (compressed anew, cut, members joined, bytes corrupted). The new size.
std::size_t mutateOutputFile(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed);

// The lines of one file up to a point, then those of the other from a point,
// or a run of the other's lines put into the first. The size written to `out`.
std::size_t crossOutputFiles(const std::uint8_t* first, std::size_t firstSize, const std::uint8_t* second,
                             std::size_t secondSize, std::uint8_t* out, std::size_t maxSize, unsigned seed);
