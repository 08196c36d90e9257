// A file name for the terminal: control bytes escaped as `ls -b` writes them.
#include "app/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableName, ControlBytesAndTheBackslashAreEscapedTheRestStays) {
    const struct {
        const char* name;
        const char* printed;
    } cases[] = {
        {"opt.log", "opt.log"},
        {"", ""},
        {"x\033]0;pwned\007\nz.log", "x\\033]0;pwned\\a\\nz.log"},
        {"\a\b\t\n\v\f\r", "\\a\\b\\t\\n\\v\\f\\r"},
        {"\001\002\037", "\\001\\002\\037"},
        {"del\177", "del\\177"},
        {"back\\slash", "back\\\\slash"},
        {"with space", "with space"},
        {"\xc3\xa9t\xc3\xa9.log", "\xc3\xa9t\xc3\xa9.log"},  // UTF-8 as it is
        {"\x80\x9b\xff", "\x80\x9b\xff"},                    // every byte from 0x80 on
        {"~ !\"#$%&'()*+,-./:;<=>?@[]^_`{|}", "~ !\"#$%&'()*+,-./:;<=>?@[]^_`{|}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.printed), printableName(c.name)) << c.printed;
    }
}

}  // namespace
