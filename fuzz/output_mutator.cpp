// Structure-aware mutations of output files: each kind's blocks, their rows, line ends and gzip framing.
#include "fuzz/output_mutator.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "input/filetype.h"
#include "model/molecule.h"

// Decodes a fuzz input, plain or gzip, into text, changes it by lines, and packs it again within
// the fuzzer's buffer. mutateOutputFile draws one number to choose between a wholly new file,
// libFuzzer's own byte changes, damaged gzip framing and line mutations; crossOutputFiles splices
// two inputs at line borders. The line mutations share one signature and one vector of Line, and
// return false when they find nothing to change, so that mutateLines can try another. Choices made
// here come from a Dice built from the caller's seed, passed by reference so that each draw moves
// it on.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Text a mutation works on as lines; a gzip file that decodes to more is changed as bytes.
constexpr std::size_t mutatedTextLimit = 4u << 20;  // bytes
// Rows a block may be given at most, so that a plain file still fits the inputs' size.
constexpr int mostRows = maxAtoms < 2048 ? 2 * maxAtoms + 1 : 2048;

// The texts the four kinds are known by, written out as the programs print them.
static const char* const yrmaHeaders[] = {
    " > Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:",
    " > Cartesian coordinates of all atoms (Angstroms) in principal axes:",
    " Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:",
};
// A header and its column line are picked together as one row of this table, so a generated block
// pairs lines of the same layout. Mixed pairs arise only later, when mutateKnownText swaps one of
// them.
static const char* const gaussianHeaders[][2] = {
//   header                                                               column line
    {" Center     Atomic     Atomic              Coordinates (Angstroms)",
     " Number     Number      Type              X           Y           Z"},  // Gaussian 98, 03
    {" Center     Atomic      Atomic             Coordinates (Angstroms)",
     " Number     Number       Type             X           Y           Z"},  // Gaussian 09, 16
};
// Entry 0 is the header and entry 1 the column line; generatedBlock pushes both by index, then
// adds a rule of dashes that the bohr form does not get.
static const char* const gamessAngstrom[] = {
    " COORDINATES OF ALL ATOMS ARE (ANGS)",
    "   ATOM   CHARGE       X              Y              Z",
};
static const char* const gamessBohr[] = {
    " ATOM      ATOMIC                      COORDINATES (BOHR)",
    "           CHARGE         X                   Y                   Z",
};
// Holds the whole header of this kind: generatedBlock lets the rows follow it directly, with no
// column line or rule between.
static const char* const prirodaHeader = " Atomic Coordinates:";
// Every text detection or a reader looks for, and near misses of them.
static const char* const knownTexts[] = {
    "YRMA",
    "> Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:",
    "> Cartesian coordinates of all atoms (Angstroms) in principal axes:",
    "Cartesian coordinates of all atoms (Angstroms) in principal axes:",
    "Center     Atomic     Atomic              Coordinates (Angstroms)",
    "Number     Number      Type              X           Y           Z",
    "Center     Atomic      Atomic             Coordinates (Angstroms)",
    "Number     Number       Type             X           Y           Z",
    "COORDINATES OF ALL ATOMS ARE (ANGS)",
    "  ATOM   CHARGE       X              Y              Z",
    "ATOM      ATOMIC                      COORDINATES (BOHR)",
    "          CHARGE         X                   Y                   Z",
    "program  Priroda",
    "Atomic Coordinates:",
    "---------------------------------------------------------------------",
    "-----------------------------------",
};
// Taken from the table itself, so a text added above is searched by mutateKnownText without
// another change.
constexpr int knownTextCount = sizeof knownTexts / sizeof knownTexts[0];
// Lines that name a program: banners, and titles that only look like one.
static const char* const programLines[] = {
    " Priroda 17 (2017.09.19)",
    "Priroda 11",
    "  Priroda 2",
    " Priroda x",
    " Priroda 17 comparison, benzene B3LYP",
    "   program  Priroda",
    " program Priroda",
    " YRMA 2.1 geometry optimisation",
    " Entering Gaussian System, Link 0=g98",
    " GAMESS VERSION = 11 APR 2008 (R1)",
    " Firefly version 8.0.1, build number 6142",
};
// Numbers that meet the edges of scanning, conversion, the bond cut-off and the tables.
static const char* const oddNumbers[] = {
    "0", "0.0", "-0.0", "-0", "1", "-1", "5.9", "6.0", "-1.0", "0.5", "1.8", "1.7999999999", "1.8000000001",
    "0.9", "1e308", "-1e308", "1e309", "-1e309", "1.7976931348623157e308", "1e-320", "4.9e-324",
    "2.2250738585072014e-308", "inf", "-inf", "INF", "infinity", "nan", "-nan", "NAN(0x7)", "0x1p3",
    "0x1.8p1", "1e", "1e+", ".", "-", "+", "..5", "1.2.3", "1,5", "2147483647", "2147483648",
    "-2147483648", "-2147483649", "4294967295", "4294967302", "9223372036854775807", "9223372036854775808",
    "18446744073709551616", "104", "105", "118", "255", "256", "00000000000000000000000000000000006",
    "3.4e38", "1e6", "1000000.5", "0.00000000000000000000000000000000000000000000000000000000000001",
};
// Indexed by atomic number, with "X" standing at 0, so the order must stay that of the elements.
// generatedRow falls back to "X" for a number outside the table, such as -1 or 104.
static const char* const elementSymbols[] = {
    "X", "H", "HE", "LI", "BE", "B", "C", "N", "O", "F", "NE", "NA", "MG", "AL", "SI", "P", "S", "CL", "AR",
};
constexpr int symbolCount = sizeof elementSymbols / sizeof elementSymbols[0];
// Line lengths around the read buffers of the kinds: 79, 99 and 199 characters a piece.
static const int pieceEdges[] = {78, 79, 80, 81, 97, 98, 99, 100, 101, 197, 198, 199, 200, 201, 297, 298};
// Row counts around the atom table's capacity, when a file of that many rows stays small.
static const int tableEdges[] = {maxAtoms - 1, maxAtoms, maxAtoms + 1, maxAtoms + 2};
// gzipMember picks among these so that the decoder meets different kinds of deflate blocks, for
// instance fixed codes from Z_FIXED and matches limited to distance one from Z_RLE.
static const int zlibStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};

namespace {

// The mutation's own random source, seeded by the fuzzer so that a run can be repeated.
struct Dice {
    std::minstd_rand random;
    // A multiplicative generator cannot leave state zero, so seed 0 is run as seed 1; the two give
    // the same sequence.
    explicit Dice(unsigned seed) : random(seed ? seed : 1) {}
    // Returns 0 to n - 1. For n of zero or less it returns 0 and draws nothing, so an empty range
    // is no division by zero, though the caller must still check that index 0 exists.
    int below(int n) { return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n)); }
    // below(100) gives 0 to 99, so chance(0) never holds and chance(100) always does. Nested
    // chances multiply: a 10 percent test reached only after a 45 percent one failed holds in 5.5
    // percent of cases.
    bool chance(int percent) { return below(100) < percent; }
    template <class T, std::size_t n>
    const T& pick(const T (&table)[n]) {
        // The length is deduced from the array type, so the index stays in range when a table
        // grows. It returns a reference into the table, not a copy.
        return table[below(static_cast<int>(n))];
    }
};

// A line and its end: "\n", "\r\n", or nothing at the end of the file.
struct Line {
    // Holds no '\n' after splitLines, but may hold a '\r' that is not part of the end, NULs, and
    // whatever bytes mutateBytes puts in.
    std::string text;
    // Kept apart from the text so that a mutation can change one without the other. mutateLineEnds
    // also stores ends here that splitLines would not produce, such as "\r" or a blank.
    std::string end;
};

}  // namespace

// A row count at the edge of the atom table, or the most rows a block is given.
static int edgeRowCount(Dice& dice) {
    const int rows = dice.pick(tableEdges);
    // With maxAtoms at 500 mostRows is 1001 and the result is 499 to 502. With maxAtoms at 5000
    // all four edges are cut to 2048, and the table's edge is not reached by one block.
    return rows < mostRows ? rows : mostRows;
}

// Looks at the two magic bytes alone, so a file whose later header bytes are damaged still counts
// as gzip and takes the gzip paths. The size test comes first, so shorter data is not read.
bool isGzipFile(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

// Returns false only when the content is too large, not when it is damaged: a broken gzip file
// yields true with the text decoded up to the damage. After false the text is empty or a mere
// beginning, so callers fall back to the raw bytes.
bool decodedText(const std::uint8_t* data, std::size_t size, std::size_t most, std::string* text) {
    text->clear();
    if (!isGzipFile(data, size)) {
        if (size > most) return false;
        text->assign(reinterpret_cast<const char*>(data), size);
        return true;
    }
    // avail_in is an unsigned int, so a larger size would be silently shortened by the cast below.
    if (size > UINT_MAX) return false;
    z_stream stream = {};
    // 15 is the largest window, which takes streams made with any smaller one, and the added 16
    // makes zlib accept the gzip wrapper only, not a bare zlib stream.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return true;  // unread, as the program leaves it
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    static char chunk[1 << 16];
    bool fits = true;
    // Each pass empties the output chunk and decodes into it again, while next_in and avail_in
    // carry on where the last pass stopped. If the input ends just as the chunk is full, one more
    // pass is made; it either yields the rest or makes no progress, and the status then ends the
    // loop.
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = sizeof chunk - stream.avail_out;
        // Tested before appending, so the text never grows beyond the limit, and a small file that
        // expands enormously costs at most one chunk more than that.
        if (text->size() + made > most) {
            fits = false;
            break;
        }
        text->append(chunk, made);
        if (status == Z_STREAM_END) {
            // Joined members read on as one file; whatever follows that is no member ends it.
            if (stream.avail_in == 0) break;
            // inflateReset keeps the input position, so the next pass expects a new gzip header
            // right after the finished member's trailer. Bytes that are no header give an error
            // status there, which ends the loop with the earlier members' text kept.
            inflateReset(&stream);
            continue;
        }
        if (status != Z_OK) break;  // damage: what came before it stays
        if (stream.avail_in == 0 && stream.avail_out > 0) break;  // every byte given, all it makes taken
    }
    inflateEnd(&stream);
    return fits;
}

// Turns "\r\n" into "\n" but removes a '\r' only when it stands alone before the newline. "a\r\nb"
// becomes "a\nb", while "a\r\r\n" stays as it is, and so does a '\r' in mid-line or at the very
// end.
std::string plainNewlineCopy(const std::string& text) {
    std::string copy;
    copy.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool loneReturn = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' &&
                                !(i > 0 && text[i - 1] == '\r');
        if (!loneReturn) copy += text[i];
    }
    return copy;
}

// Loses nothing: joinLines gives back the same bytes. "a\r\nb" becomes {"a", "\r\n"} and {"b",
// ""}; "a\r\r\n" keeps its first '\r' in the text. A final newline adds no empty line after it,
// and empty text gives no lines at all.
static std::vector<Line> splitLines(const std::string& text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t newline = text.find('\n', start);
        if (newline == std::string::npos) {
            lines.push_back({text.substr(start), ""});
            break;
        }
        // The test against start keeps text[newline - 1] from reaching before the text when the
        // very first character is a newline.
        std::size_t end = newline > start && text[newline - 1] == '\r' ? newline - 1 : newline;
        lines.push_back({text.substr(start, end - start), text.substr(end, newline + 1 - end)});
        start = newline + 1;
    }
    return lines;
}

// Line breaks come only from the stored ends, so a line whose end was emptied runs into the next
// one, and the next splitLines sees the two as one.
static std::string joinLines(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) text += line.text + line.end;
    return text;
}

// The attribute lets the compiler check the arguments against the format, which matters with the
// many "*" widths below: each takes an int of its own from the list.
static std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
static std::string formatted(const char* format, ...) {
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts at 511 characters and still ends the string. The longest value changedNumber
    // prints, near 1.8e308 with 11 decimals, takes 322 characters with its sign and fits.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

// Four percent of the atoms get a number from the odd table, which reaches from -1 to the largest
// int; the rest are light elements, weighted by repetition, so that hydrogen and carbon each come
// up in 3 of 15 picks.
static int generatedAtomicNumber(Dice& dice) {
    static const int common[] = {1, 1, 1, 6, 6, 6, 7, 8, 8, 9, 14, 15, 16, 17, 18};
    static const int odd[] = {0, -1, 19, 26, 53, 104, 105, 118, 255, 1000, 2147483647};
    if (dice.chance(4)) return dice.pick(odd);
    return dice.pick(common);
}

// One row of a kind at (x, y, z) Å; GAMESS blocks in bohr get bohr values.
static std::string generatedRow(Dice& dice, int kind, bool bohr, int serial, int number, double x, double y,
                                double z) {
    // Most rows print the usual six decimals; the others print 0 to 11, so that columns touch,
    // lose their decimal point or grow wider.
    const int digits = dice.chance(80) ? 6 : dice.below(12);
    const char* symbol = number >= 0 && number < symbolCount ? elementSymbols[number] : "X";
    switch (kind) {
    case fileTypeYrma:
        // The mass column simply repeats the atomic number; multiplying by 1.0 makes it the double
        // that "%f" needs.
        return formatted("%5d  %-2s %4d %12.*f %12.*f %12.*f %12.*f", serial, symbol, number, digits,
                         1.0 * number, digits, x, digits, y, digits, z);
    case fileTypeGaussian:
        return formatted("%7d%11d%12d    %12.*f%12.*f%12.*f", serial, number, dice.below(3), digits, x, digits,
                         y, digits, z);
    case fileTypeGamess: {
        // Positions are kept in Å by the caller, so 1 Å is printed as about 1.8897 in a bohr block
        // and a reader that converts back finds the same bond lengths.
        const double scale = bohr ? 1.0 / 0.529177249 : 1.0;
        // One row in twenty gets a charge with a fraction drawn from .0 to .9, such as 6.3 for
        // carbon, where a reader has to decide how to make an atomic number of it.
        const double charge = dice.chance(95) ? number : number + 0.1 * dice.below(10);
        // A "%*s" with an empty string prints just that many blanks, so the gaps between the
        // columns vary from row to row.
        return formatted(" %-10s%5.1f%*s%.*f%*s%.*f%*s%.*f", symbol, charge, 2 + dice.below(6), "", digits + 4,
                         x * scale, 2 + dice.below(8), "", digits + 4, y * scale, 2 + dice.below(8), "",
                         digits + 4, z * scale);
    }
    default:
        return formatted("%3d%*s%.*f%*s%.*f%*s%.*f", number, 2 + dice.below(4), "", digits + 2, x,
                         2 + dice.below(4), "", digits + 2, y, 2 + dice.below(4), "", digits + 2, z);
    }
}

// A block of one kind, header to end, with `rows` atoms along a chain of bonded lengths.
static std::vector<std::string> generatedBlock(Dice& dice, int kind, int rows) {
    std::vector<std::string> block;
    // The kind is tested first, so other kinds draw no number here. The choice is made once per
    // block, because the header and each row must agree on the unit.
    const bool bohr = kind == fileTypeGamess && dice.chance(50);
    const std::string rule = " " + std::string(static_cast<std::size_t>(60 + dice.below(12)), '-');
    switch (kind) {
    case fileTypeYrma:
        block.push_back(dice.pick(yrmaHeaders));
        block.push_back(rule);
        block.push_back("   No.  Atom   Z      Mass        X            Y            Z");
        block.push_back(rule);
        break;
    case fileTypeGaussian: {
        // A reference to one whole row of the table, which keeps header and column line together.
        const auto& layout = dice.pick(gaussianHeaders);
        block.push_back(dice.chance(50) ? "                         Standard orientation:"
                                        : "                          Input orientation:");
        block.push_back(" " + std::string(69, '-'));
        block.push_back(layout[0]);
        block.push_back(layout[1]);
        block.push_back(" " + std::string(69, '-'));
        break;
    }
    case fileTypeGamess:
        if (bohr) {
            block.push_back(gamessBohr[0]);
            block.push_back(gamessBohr[1]);
        } else {
            block.push_back(gamessAngstrom[0]);
            block.push_back(gamessAngstrom[1]);
            block.push_back(" ------------------------------------------------------------");
        }
        break;
    default:
        block.push_back(prirodaHeader);
        break;
    }
    // The first atom sits at the origin, and each row is written before the position moves on.
    // With rows at 0 the block is a header followed at once by its end.
    double x = 0.0, y = 0.0, z = 0.0;
    for (int i = 0; i < rows; ++i) {
        block.push_back(generatedRow(dice, kind, bohr, i + 1, generatedAtomicNumber(dice), x, y, z));
        // The next atom one bond length on, now and then far off or on top of this one.
        const int way = dice.below(3);
        // The chances are tried in turn: 5 percent give a zero step, so two atoms coincide; 5
        // percent of the rest give 40; otherwise the step is 0.90 to 1.89, drawn in hundredths.
        // One axis takes the whole step, so it is also the distance between the two atoms.
        const double step = dice.chance(5) ? 0.0 : dice.chance(5) ? 40.0 : 0.9 + 0.01 * dice.below(100);
        (way == 0 ? x : way == 1 ? y : z) += dice.chance(50) ? step : -step;
    }
    // Each kind closes in its own way, and the default " #" carries its mark in the second column,
    // where endsSomeBlock looks for it.
    switch (kind) {
    case fileTypeYrma: block.push_back(rule); break;
    case fileTypeGaussian: block.push_back(" " + std::string(69, '-')); break;
    case fileTypeGamess: block.push_back(""); break;
    default: block.push_back(" #"); break;
    }
    return block;
}

// What a kind's files open with, so that detection finds the kind.
static std::vector<std::string> generatedPreamble(Dice& dice, int kind) {
    std::vector<std::string> lines;
    switch (kind) {
    case fileTypeYrma:
        lines.push_back(" YRMA 2.1 geometry optimisation");
        break;
    case fileTypeGaussian:
        lines.push_back(" Entering Gaussian System, Link 0=g03");
        lines.push_back(" #P B3LYP/6-31G(d) Opt");
        break;
    case fileTypeGamess:
        lines.push_back("          ******************************************************");
        lines.push_back(" GAMESS VERSION = 11 APR 2008 (R1)");
        break;
    default:
        lines.push_back(dice.chance(80) ? " Priroda 17 (2017.09.19)" : "Priroda 11");
        lines.push_back(" program  Priroda");
        break;
    }
    if (dice.chance(30)) lines.push_back(" Priroda 17 comparison, benzene B3LYP");  // a title, not a banner
    lines.push_back(" run title");
    return lines;
}

// Depends on nothing but seed and kind, so the same pair gives the same file. A kind outside the
// known range, such as the 0 that mutateOutputFile passes, is replaced by a drawn one.
std::string generatedOutputFile(unsigned seed, int kind) {
    Dice dice(seed);
    if (kind < fileTypeYrma || kind > fileTypePriroda) kind = 1 + dice.below(4);
    std::vector<std::string> lines = generatedPreamble(dice, kind);
    const int blocks = 1 + dice.below(3);
    for (int b = 0; b < blocks; ++b) {
        // Usually 0 to 13 rows, empty blocks included, to keep inputs small and fast; about 3
        // percent of the blocks go to the edge of the atom table instead.
        const int rows = dice.chance(3) ? edgeRowCount(dice) : dice.below(14);
        // One block in ten draws its kind afresh, so a file can hold a block its preamble does not
        // announce.
        const int blockKind = dice.chance(90) ? kind : 1 + dice.below(4);
        for (std::string& line : generatedBlock(dice, blockKind, rows)) lines.push_back(line);
        lines.push_back(formatted(" energy = %.8f", -76.0 - 0.001 * dice.below(1000)));
    }
    lines.push_back(" Normal termination.");
    const bool crlf = dice.chance(15);
    std::string text;
    for (const std::string& line : lines) text += line + (crlf ? "\r\n" : "\n");
    // Takes off exactly one line end, two characters or one, so that the file stops within its
    // last line. The text always holds the termination line, so there is something to erase.
    if (dice.chance(10)) text.erase(text.size() - (crlf ? 2 : 1));
    return text;
}

// Whitespace-separated words of a line: start and length of each.
static std::vector<std::pair<std::size_t, std::size_t>> wordsOf(const std::string& line) {
    std::vector<std::pair<std::size_t, std::size_t>> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back({start, i - start});
    }
    return words;
}

// One digit anywhere is enough: "1e" and "B3LYP" count as numbers, "nan" and "inf" do not. The
// test is loose so that words damaged by earlier mutations are still found.
static bool isNumberWord(const std::string& line, std::pair<std::size_t, std::size_t> word) {
    for (std::size_t i = word.first; i < word.first + word.second; ++i)
        if (line[i] >= '0' && line[i] <= '9') return true;
    return false;
}

// A row is a line with three numbers or more.
static bool looksLikeRow(const std::string& line) {
    int numbers = 0;
    // A row whose coordinates have turned into "nan" may drop below three and no longer be found:
    // " 6 0.0 nan 1.5" still counts three, a second "nan" makes it two.
    for (const auto& word : wordsOf(line)) numbers += isNumberWord(line, word);
    return numbers >= 3;
}

// A random line that passes the test, looked for from a random place on; -1 when none.
static int findLine(Dice& dice, const std::vector<Line>& lines, bool (*test)(const std::string&)) {
    if (lines.empty()) return -1;
    const int n = static_cast<int>(lines.size());
    const int from = dice.below(n);
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        if (test(lines[static_cast<std::size_t>(i)].text)) return i;
    }
    return -1;
}

// Takes the first end that is not empty, so added lines follow the file's own habit, even when an
// earlier round left an odd end there; "\n" serves when no line has one.
static std::string lineEndOf(const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (!line.end.empty()) return line.end;
    return "\n";
}

static void insertLines(std::vector<Line>& lines, int at, const std::vector<std::string>& texts) {
    const std::string end = lineEndOf(lines);
    // Lines added after an unfinished last line would otherwise begin in the middle of it. The
    // place must be between 0 and the number of lines; the callers draw it that way.
    if (at == static_cast<int>(lines.size()) && !lines.empty() && lines.back().end.empty()) lines.back().end = end;
    std::vector<Line> added;
    for (const std::string& text : texts) added.push_back({text, end});
    lines.insert(lines.begin() + at, added.begin(), added.end());
}

// Never fails: strtod gives 0 for a word that is no number, and that 0 is then changed like any
// other value.
static std::string changedNumber(Dice& dice, const std::string& word) {
    if (dice.chance(45)) return dice.pick(oddNumbers);
    if (dice.chance(10)) {
        // Digits enough to run past a piece of any kind.
        std::string digits = dice.chance(50) ? "-" : "";
        // Repeats one digit 40 to 239 times, so the word alone can exceed the shorter read buffers
        // and overflow any integer type.
        digits += std::string(static_cast<std::size_t>(40 + dice.below(200)), static_cast<char>('0' + dice.below(10)));
        if (dice.chance(50)) digits.insert(digits.size() / 2, ".");
        return digits;
    }
    static const double factors[] = {0.0, -1.0, 2.0, 0.5, 1.0e10, 1.0e-10, 1.0e300, 1.01, 0.99};
    const double value = std::strtod(word.c_str(), nullptr);
    // Half the time the value is multiplied by a factor, which may turn it into zero, its negative
    // or infinity; otherwise it moves by up to 2.0 either way in steps of 0.1, so 1.5 with a draw
    // of 25 becomes 2.0.
    const double changed = dice.chance(50) ? value * dice.pick(factors) : value + 0.1 * (dice.below(41) - 20);
    // Fixed notation with 0 to 11 decimals, or 1 to 17 significant digits, where large and small
    // values turn to exponents. Seventeen digits are enough to give back the same double.
    return dice.chance(50) ? formatted("%.*f", dice.below(12), changed) : formatted("%.*g", 1 + dice.below(17), changed);
}

static bool mutateNumber(Dice& dice, std::vector<Line>& lines) {
    // One time in five, or when no row is found, a random line is used instead, so that numbers in
    // titles and banners change too.
    const int i = dice.chance(80) ? findLine(dice, lines, looksLikeRow) : -1;
    if (i < 0 && lines.empty()) return false;
    std::string& line = lines[static_cast<std::size_t>(i >= 0 ? i : dice.below(static_cast<int>(lines.size())))].text;
    const auto words = wordsOf(line);
    if (words.empty()) return false;
    std::vector<std::pair<std::size_t, std::size_t>> numbers;
    for (const auto& word : words)
        if (isNumberWord(line, word)) numbers.push_back(word);
    const std::pair<std::size_t, std::size_t> word =
        numbers.empty() || dice.chance(10) ? words[static_cast<std::size_t>(dice.below(static_cast<int>(words.size())))]
                                           : numbers[static_cast<std::size_t>(dice.below(static_cast<int>(numbers.size())))];
    // The new word may be longer or shorter than the old, and the rest of the line moves with it,
    // so columns shift for readers that count characters.
    line.replace(word.first, word.second, changedNumber(dice, line.substr(word.first, word.second)));
    return true;
}

// Rows added or taken away: a few, or up to a count around the table's capacity.
static bool mutateRowCount(Dice& dice, std::vector<Line>& lines) {
    const int i = findLine(dice, lines, looksLikeRow);
    if (i < 0) return false;
    // Widens the found line to the whole run of neighbouring rows, first included and last not, so
    // that the count below is that of the block, whichever of its rows was hit.
    int first = i, last = i + 1;
    while (first > 0 && looksLikeRow(lines[static_cast<std::size_t>(first - 1)].text)) --first;
    while (last < static_cast<int>(lines.size()) && looksLikeRow(lines[static_cast<std::size_t>(last)].text)) ++last;
    const int count = last - first;
    int wanted;
    switch (dice.below(10)) {
    case 0:
    case 1:
    case 2: wanted = count + 1; break;
    case 3:
    // Gives 0 to count - 1, so at least one row goes and sometimes the whole block.
    case 4: wanted = count - 1 - dice.below(count); break;
    case 5: wanted = edgeRowCount(dice); break;
    case 6: wanted = count * 2; break;
    default: wanted = count + 1 + dice.below(20); break;
    }
    // A run already longer than mostRows is brought down to it here, even when the draw asked for
    // more rows, and is then handled by the removal below.
    if (wanted > mostRows) wanted = mostRows;
    if (wanted < count) {
        const int drop = count - wanted;
        // The removed stretch may start at the first row or end at the last, but never leaves the
        // block: with 5 rows and 2 wanted, 3 go and the start is offset by 0 to 2.
        const int at = first + dice.below(count - drop + 1);
        lines.erase(lines.begin() + at, lines.begin() + at + drop);
        return true;
    }
    // Copies of the block's rows, in turn, so that the atoms keep their spacing
    // and the copies shifted, or left on top of each other.
    const double shift = dice.chance(50) ? 0.0 : 1.0 + dice.below(10);
    std::vector<Line> added;
    for (int k = 0; k < wanted - count; ++k) {
        Line row = lines[static_cast<std::size_t>(first + k % count)];
        if (shift != 0.0) {
            const auto words = wordsOf(row.text);
            const auto& last3 = words[words.size() - 1];
            // Each full pass over the block moves one shift further: with 3 rows and a shift of 2,
            // copies 0 to 2 get 2 added to their last number and copies 3 to 5 get 4, so the
            // passes do not coincide with each other.
            const double value = std::strtod(row.text.c_str() + last3.first, nullptr) + shift * (1 + k / count);
            row.text.replace(last3.first, last3.second, formatted("%.6f", value));
        }
        added.push_back(row);
    }
    const int at = first + dice.below(count + 1);
    // When the run ends an unfinished file, the last row needs an end before copies can stand
    // behind it.
    if (at == static_cast<int>(lines.size()) && lines.back().end.empty()) lines.back().end = lineEndOf(lines);
    lines.insert(lines.begin() + at, added.begin(), added.end());
    return true;
}

// A line padded or cut to a length at the edge of a piece.
static bool mutateLineLength(Dice& dice, std::vector<Line>& lines) {
    if (lines.empty()) return false;
    // Rows are preferred, since their pieces are what the readers parse; any line will do when
    // there is none.
    int i = dice.chance(60) ? findLine(dice, lines, looksLikeRow) : -1;
    if (i < 0) i = dice.below(static_cast<int>(lines.size()));
    std::string& line = lines[static_cast<std::size_t>(i)].text;
    const std::size_t wanted = static_cast<std::size_t>(dice.chance(85) ? dice.pick(pieceEdges) : dice.below(400));
    if (line.size() >= wanted) {
        line.resize(wanted);
        return true;
    }
    // The three cases put the blanks at the end, where they only lengthen the line, at its start,
    // which moves all of its text towards the edge, or before a word, which can separate that word
    // from the ones ahead of it.
    const std::string blanks(wanted - line.size(), ' ');
    switch (dice.below(3)) {
    case 0: line += blanks; break;
    case 1: line.insert(0, blanks); break;
    default: {
        const auto words = wordsOf(line);
        const std::size_t at = words.empty() ? 0 : words[static_cast<std::size_t>(dice.below(static_cast<int>(words.size())))].first;
        line.insert(at, blanks);
        break;
    }
    }
    return true;
}

static bool mutateLineEnds(Dice& dice, std::vector<Line>& lines) {
    if (lines.empty()) return false;
    const int index = dice.below(static_cast<int>(lines.size()));
    Line& line = lines[static_cast<std::size_t>(index)];
    switch (dice.below(8)) {
    case 0:
    case 1: {
        const std::string end = dice.chance(50) ? "\r\n" : "\n";
        // An unfinished last line keeps its empty end, so this changes the style of the line ends
        // and not their number.
        for (Line& each : lines)
            if (!each.end.empty()) each.end = end;
        break;
    }
    // Anything but "\n" becomes "\n", so this also closes an unfinished last line and mends an odd
    // end.
    case 2: line.end = line.end == "\n" ? "\r\n" : "\n"; break;
    case 3: lines.back().end = lines.back().end.empty() ? lineEndOf(lines) : ""; break;
    case 4: line.end = dice.chance(50) ? "\r\r\n" : "\r"; break;
    case 5: line.text.insert(static_cast<std::size_t>(dice.below(static_cast<int>(line.text.size()) + 1)), "\r"); break;
    case 6: {
        // A line split in two.
        const std::size_t at = static_cast<std::size_t>(dice.below(static_cast<int>(line.text.size()) + 1));
        Line rest = {line.text.substr(at), line.end};
        line.text.resize(at);
        // The first half gets an end of the file's usual kind, while the rest keeps the original
        // one. This must come before the insertion, which may move the vector's storage and leave
        // the reference to the line dangling.
        line.end = lineEndOf(lines);
        lines.insert(lines.begin() + index + 1, rest);
        break;
    }
    default: line.end = dice.chance(50) ? "" : " "; break;  // joined with the next line
    }
    return true;
}

static bool holdsKnownText(const std::string& line) {
    for (const char* text : knownTexts)
        if (line.find(text) != std::string::npos) return true;
    // The bare name catches banners and titles that hold none of the listed texts; for those
    // mutateKnownText finds no table entry and replaces the whole line.
    return line.find("Priroda") != std::string::npos;
}

// A header, column line, marker or rule: swapped for a sibling, damaged, moved along its line, doubled or dropped.
static bool mutateKnownText(Dice& dice, std::vector<Line>& lines) {
    const int i = findLine(dice, lines, holdsKnownText);
    if (i < 0) {
        insertLines(lines, dice.below(static_cast<int>(lines.size()) + 1), {dice.chance(50) ? dice.pick(knownTexts) : dice.pick(programLines)});
        return true;
    }
    std::string& line = lines[static_cast<std::size_t>(i)].text;
    // The first entry in table order wins, so a longer text must stand before one it contains: a
    // header with ">" is matched whole, not as the form without it. It stays -1 for a line that
    // holds the bare name only.
    int known = -1;
    for (int k = 0; k < knownTextCount && known < 0; ++k)
        if (line.find(knownTexts[k]) != std::string::npos) known = k;
    switch (dice.below(6)) {
    case 0:
        if (known >= 0) {
            const std::size_t at = line.find(knownTexts[known]);
            line.replace(at, std::strlen(knownTexts[known]), dice.pick(knownTexts));
        } else {
            line = dice.pick(programLines);
        }
        break;
    case 1: {
        // One blank more or fewer, a letter's case, or a character cut off.
        if (line.empty()) return false;
        const std::size_t at = static_cast<std::size_t>(dice.below(static_cast<int>(line.size())));
        switch (dice.below(3)) {
        case 0: line.insert(at, " "); break;
        // Flips the case of a letter, but changes other characters as well: a blank becomes NUL
        // and a '-' becomes '\r'.
        case 1: line[at] = static_cast<char>(line[at] ^ 0x20); break;
        default: line.erase(at, 1); break;
        }
        break;
    }
    case 2: {
        // Blanks before it, so that it ends near a piece's last character.
        const int edge = dice.pick(pieceEdges);
        // The line's new length is the chosen edge give or take two: 71 characters with edge 99
        // and a draw of 4 get 30 blanks and reach 101. A line already that long is left alone, and
        // the call still counts as done.
        const int wanted = edge - static_cast<int>(line.size()) + dice.below(5) - 2;
        if (wanted > 0) line.insert(0, std::string(static_cast<std::size_t>(wanted), ' '));
        break;
    }
    case 3: {
        const Line copy = lines[static_cast<std::size_t>(i)];
        lines.insert(lines.begin() + i, copy);
        break;
    }
    case 4: lines.erase(lines.begin() + i); break;
    // Mostly right above the known line, three times in ten at the very start of the file, so a
    // program's name can compete with what the file already says.
    default: lines.insert(lines.begin() + (dice.chance(30) ? 0 : i), {dice.pick(programLines), lineEndOf(lines)}); break;
    }
    return true;
}

// Covers the ends of all four kinds: an empty line, a long run of dashes, or a '#' in the second
// column. Rules under headers and empty lines elsewhere pass too, so the mutation can strike those
// as well.
static bool endsSomeBlock(const std::string& line) {
    return line.empty() || line.find("-----------------------------------") != std::string::npos ||
           (line.size() >= 2 && line[1] == '#');
}

// A block's end dropped, shortened or lengthened, or put where rows stand.
static bool mutateBlockEnd(Dice& dice, std::vector<Line>& lines) {
    const int i = findLine(dice, lines, endsSomeBlock);
    if (i < 0 || dice.chance(25)) {
        static const char* const ends[] = {"", " #", "#", "# x", " ----------------------------------",
                                           " -----------------------------------"};
        std::string end = dice.chance(30) ? std::string(" ") + std::string(static_cast<std::size_t>(68 + dice.below(3)), '-') : dice.pick(ends);
        insertLines(lines, dice.below(static_cast<int>(lines.size()) + 1), {end});
        return true;
    }
    std::string& line = lines[static_cast<std::size_t>(i)].text;
    // A line without a dash has no length to change, so it is always dropped; a rule is dropped
    // half the time.
    if (dice.chance(50) || line.find('-') == std::string::npos) {
        lines.erase(lines.begin() + i);
    } else {
        const std::size_t first = line.find('-');
        const std::size_t dashes = static_cast<std::size_t>(dice.chance(50) ? 34 + dice.below(3) : 68 + dice.below(3));
        // Keeps what stands before the first dash and discards everything behind it. The new run
        // is 34 to 36 or 68 to 70 dashes long, the latter around the 69 that generatedBlock
        // writes.
        line = line.substr(0, first) + std::string(dashes, '-');
    }
    return true;
}

// A generated block of some kind, or a run of the file's own lines, put in somewhere.
static bool insertBlock(Dice& dice, std::vector<Line>& lines) {
    const int at = dice.below(static_cast<int>(lines.size()) + 1);
    if (!lines.empty() && dice.chance(30)) {
        const int from = dice.below(static_cast<int>(lines.size()));
        // At least one line and at most 40; since from lies below the line count, the run cannot
        // go past the end.
        const int count = 1 + dice.below(std::min(40, static_cast<int>(lines.size()) - from));
        // Copied out first, because a vector may not insert a range of its own elements.
        std::vector<Line> copied(lines.begin() + from, lines.begin() + from + count);
        if (copied.back().end.empty()) copied.back().end = lineEndOf(lines);
        if (at == static_cast<int>(lines.size()) && lines.back().end.empty()) lines.back().end = lineEndOf(lines);
        lines.insert(lines.begin() + at, copied.begin(), copied.end());
        return true;
    }
    const int rows = dice.chance(5) ? edgeRowCount(dice) : dice.below(12);
    insertLines(lines, at, generatedBlock(dice, 1 + dice.below(4), rows));
    return true;
}

static bool mutateBytes(Dice& dice, std::vector<Line>& lines) {
    if (lines.empty()) return false;
    std::string& line = lines[static_cast<std::size_t>(dice.below(static_cast<int>(lines.size())))].text;
    const std::size_t at = static_cast<std::size_t>(dice.below(static_cast<int>(line.size()) + 1));
    if (dice.chance(40)) {
        // A NUL ends the line early for code that treats it as a C string, while the bytes behind
        // it remain in the file.
        line.insert(at, 1, '\0');
        return true;
    }
    std::vector<std::uint8_t> bytes(line.begin(), line.end());
    // The 64 spare bytes give libFuzzer room to lengthen the line, and keep the buffer from having
    // size zero when the line is empty. The value it returns is the new length, to which the
    // buffer is then cut.
    bytes.resize(line.size() + 64);
    bytes.resize(LLVMFuzzerMutate(bytes.data(), line.size(), bytes.size()));
    line.assign(bytes.begin(), bytes.end());
    return true;
}

// Splits once and joins once, so further rounds work on the lines as the earlier ones left them.
static void mutateLines(Dice& dice, std::string& text) {
    std::vector<Line> lines = splitLines(text);
    // Repetition is the weight: numbers are picked 3 times in 12, line lengths and known texts 2,
    // the others once.
    bool (*const mutations[])(Dice&, std::vector<Line>&) = {
        mutateNumber, mutateNumber, mutateNumber, mutateRowCount, mutateLineLength, mutateLineLength,
        mutateLineEnds, mutateKnownText, mutateKnownText, mutateBlockEnd, insertBlock, mutateBytes,
    };
    // One round in 80 percent of the calls, two or three in 10 percent each, so that most changes
    // stay small enough to be told apart.
    const int rounds = 1 + (dice.chance(30) ? dice.below(3) : 0);
    for (int r = 0; r < rounds; ++r) {
        // Stops at the first mutation that returns true. After four refusals the round ends
        // without a change; on text without lines only those that insert something can succeed.
        for (int tries = 0; tries < 4 && !dice.pick(mutations)(dice, lines); ++tries) {
        }
    }
    text = joinLines(lines);
}

// One gzip member of the text, made with settings of the dice's choice.
static std::string gzipMember(Dice& dice, const std::string& text) {
    z_stream stream = {};
    const int level = dice.chance(20) ? Z_DEFAULT_COMPRESSION : dice.below(10);
    // The window bits run from 9 to 15, with 16 added for a gzip wrapper, and the memory level
    // from 1 to 9. If zlib refuses a combination the member is empty, which callers append like
    // any other.
    if (deflateInit2(&stream, level, Z_DEFLATED, 16 + 9 + dice.below(7), 1 + dice.below(9), dice.pick(zlibStrategies)) != Z_OK)
        return "";
    gz_header header = {};
    // zlib keeps pointers to these and to the header until the header has been written, so they
    // must outlive the call that sets them.
    static char name[] = "output.log";
    static char comment[] = "a comment";
    static unsigned char extra[] = {'Z', 'v', 2, 0, 1, 2};
    if (dice.chance(20)) {
        header.name = reinterpret_cast<Bytef*>(name);
        header.comment = dice.chance(50) ? reinterpret_cast<Bytef*>(comment) : Z_NULL;
        header.extra = dice.chance(50) ? extra : Z_NULL;
        header.extra_len = sizeof extra;
        header.hcrc = dice.chance(50);
        header.os = 3;
        deflateSetHeader(&stream, &header);
    }
    // deflateBound has to come after deflateSetHeader, since the name, comment and extra field
    // count towards the size. With that much room a single deflate call with Z_FINISH can write
    // the whole member.
    std::string member(deflateBound(&stream, static_cast<uLong>(text.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(&member[0]);
    stream.avail_out = static_cast<uInt>(member.size());
    deflate(&stream, Z_FINISH);
    member.resize(stream.total_out);
    deflateEnd(&stream);
    return member;
}

// The text compressed: one member, or several joined as cat joins files.
static std::string gzipped(Dice& dice, const std::string& text) {
    if (!dice.chance(25) || text.size() < 2) return gzipMember(dice, text);
    // Begins with 0 and ends with the text's size, so the pieces between neighbouring cuts always
    // add up to the whole text. For 100 bytes, cuts at 40 and 10 sort to 0, 10, 40, 100 and make
    // three members.
    std::vector<std::size_t> cuts = {0};
    const int members = 2 + dice.below(3);
    for (int m = 1; m < members; ++m) {
        std::size_t at = static_cast<std::size_t>(dice.below(static_cast<int>(text.size())));
        // Half the cuts move to just behind the next newline; the others may split a line between
        // two members. Equal cuts are allowed and give a member without content.
        if (dice.chance(50)) {
            const std::size_t newline = text.find('\n', at);
            if (newline != std::string::npos) at = newline + 1;
        }
        cuts.push_back(at);
    }
    cuts.push_back(text.size());
    std::sort(cuts.begin(), cuts.end());
    std::string joined;
    for (std::size_t m = 0; m + 1 < cuts.size(); ++m) joined += gzipMember(dice, text.substr(cuts[m], cuts[m + 1] - cuts[m]));
    return joined;
}

// The compressed bytes cut, corrupted, or followed by more.
static void mutateFraming(Dice& dice, std::string& bytes) {
    if (bytes.empty()) return;
    const int size = static_cast<int>(bytes.size());
    switch (dice.below(10)) {
    case 0:
    case 1:
    // Keeps 0 to size - 1 bytes, so at least one is lost and possibly all.
    case 2: bytes.resize(static_cast<std::size_t>(dice.below(size))); break;
    case 3:
    case 4: bytes.resize(static_cast<std::size_t>(size - 1 - dice.below(std::min(size, 24)))); break;  // the trailer, the last codes
    case 5:
    case 6: {
        // Three in ten flips hit the first 10 bytes, the fixed gzip header, and three in ten of
        // the rest the last 8, which hold the checksum and length. Each flip changes one bit.
        const int at = dice.chance(30) ? dice.below(std::min(size, 10)) : dice.chance(30) ? size - 1 - dice.below(std::min(size, 8)) : dice.below(size);
        bytes[static_cast<std::size_t>(at)] = static_cast<char>(bytes[static_cast<std::size_t>(at)] ^ (1 << dice.below(8)));
        break;
    }
    case 7: bytes += bytes; break;
    case 8: bytes += std::string(static_cast<std::size_t>(1 + dice.below(16)), dice.chance(50) ? '\0' : static_cast<char>(dice.below(256))); break;
    // An empty member decodes to nothing, so the text stays the same while the decoder has to go
    // on past the first trailer.
    default: bytes += gzipMember(dice, ""); break;
    }
}

// The bytes into the fuzzer's buffer, within its size; a gzip file too long is cut.
static std::size_t store(const std::string& bytes, std::uint8_t* data, std::size_t maxSize) {
    const std::size_t size = bytes.size() < maxSize ? bytes.size() : maxSize;
    std::memcpy(data, bytes.data(), size);
    return size;
}

std::size_t mutateOutputFile(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed) {
    Dice dice(seed);
    const bool gzip = isGzipFile(data, size);
    std::string text;
    const bool decoded = decodedText(data, size, mutatedTextLimit, &text);
    // One draw divides the cases: 0 to 3 make a new file, 4 to 11 leave it to libFuzzer, 12 to 34
    // break the framing of a gzip file, and the remainder changes lines. A plain file has no
    // framing, so its 12 to 34 change lines too.
    const int choice = dice.below(100);
    if (size == 0 || choice < 4) {
        std::string file = generatedOutputFile(seed, 0);
        return store(dice.chance(15) ? gzipped(dice, file) : file, data, maxSize);
    }
    if (!decoded || choice < 12) {
        // The bytes as libFuzzer changes them; a gzip file's framing mostly broken by it.
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    if (gzip && choice < 35) {
        std::string bytes(reinterpret_cast<const char*>(data), size);
        mutateFraming(dice, bytes);
        return store(bytes, data, maxSize);
    }
    mutateLines(dice, text);
    // A gzip input stays compressed 85 times in 100, and a plain one becomes compressed 8 times in
    // 100, so the inputs can move both ways between the forms.
    if (gzip ? dice.chance(85) : dice.chance(8)) {
        std::string bytes = gzipped(dice, text);
        if (dice.chance(40)) mutateFraming(dice, bytes);
        return store(bytes, data, maxSize);
    }
    // Plain text that happens to start with the gzip magic would be taken for a compressed file,
    // so its first byte becomes a blank. The test implies at least two bytes, so text[0] exists.
    if (isGzipFile(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) text[0] = ' ';
    return store(text, data, maxSize);
}

std::size_t crossOutputFiles(const std::uint8_t* first, std::size_t firstSize, const std::uint8_t* second,
                             std::size_t secondSize, std::uint8_t* out, std::size_t maxSize, unsigned seed) {
    Dice dice(seed);
    std::string firstText, secondText;
    // An input too large to decode is spliced as its raw bytes; assign also discards the part
    // decodedText had already produced.
    if (!decodedText(first, firstSize, mutatedTextLimit, &firstText)) firstText.assign(reinterpret_cast<const char*>(first), firstSize);
    if (!decodedText(second, secondSize, mutatedTextLimit, &secondText)) secondText.assign(reinterpret_cast<const char*>(second), secondSize);
    std::vector<Line> a = splitLines(firstText);
    std::vector<Line> b = splitLines(secondText);
    // Both places may equal the line count, so the head can be all of the first file or nothing,
    // and the second file may contribute no line.
    const int at = dice.below(static_cast<int>(a.size()) + 1);
    const int from = dice.below(static_cast<int>(b.size()) + 1);
    std::vector<Line> joined(a.begin(), a.begin() + at);
    // Without an end here the last line of the head would run into the first line taken from the
    // second file.
    if (!joined.empty() && joined.back().end.empty()) joined.back().end = "\n";
    if (dice.chance(50)) {
        // The first file's head, then the second's tail.
        joined.insert(joined.end(), b.begin() + from, b.end());
    } else {
        // A run of the second file's lines inside the first.
        const int count = std::min(static_cast<int>(b.size()) - from, 1 + dice.below(60));
        joined.insert(joined.end(), b.begin() + from, b.begin() + from + count);
        if (!joined.empty() && joined.back().end.empty()) joined.back().end = "\n";
        joined.insert(joined.end(), a.begin() + at, a.end());
    }
    std::string text = joinLines(joined);
    // Only the first input decides whether the result is compressed, and one time in five even a
    // gzip one comes out as plain text.
    if (isGzipFile(first, firstSize) && dice.chance(80)) return store(gzipped(dice, text), out, maxSize);
    if (isGzipFile(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) text[0] = ' ';
    return store(text, out, maxSize);
}
