// A file name with its control bytes escaped.
#include "app/printable.h"

// The bytes that have a C escape of their own.
struct NamedEscape {
    char byte;
    char letter;  // after the backslash
};
static constexpr NamedEscape namedEscapes[] = {
//   byte   letter
    {'\a',  'a'},
    {'\b',  'b'},
    {'\t',  't'},
    {'\n',  'n'},
    {'\v',  'v'},
    {'\f',  'f'},
    {'\r',  'r'},
    {'\\',  '\\'},
};

std::string printableName(const char* name) {
    std::string text;
    for (const char* at = name; *at; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        char letter = 0;
        for (const NamedEscape& e : namedEscapes) {
            if (e.byte == *at) letter = e.letter;
        }
        if (letter) {
            text += '\\';
            text += letter;
        } else if (c < 0x20 || c == 0x7F) {
            const char octal[] = {'\\', char('0' + (c >> 6)), char('0' + ((c >> 3) & 7)), char('0' + (c & 7))};
            text.append(octal, sizeof octal);
        } else {
            text += *at;
        }
    }
    return text;
}
