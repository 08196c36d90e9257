// A file name as the terminal is given it: control bytes escaped, as `ls -b` writes them.
#pragma once

#include <string>

// The name with \a \b \t \n \v \f \r for those bytes, every other byte below
// 0x20 and DEL as a backslash and three octal digits (\033), and a backslash
// as \\; the rest, bytes from 0x80 on included, as they are. Every path or
// file name written on standard output or standard error goes through it, so
// that no name sets the terminal's title or splits a line in two.
std::string printableName(const char* name);
