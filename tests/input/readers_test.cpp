// Readers: example blocks of every kind, block rules, edge cases, real output files, gzip.
#include "input/readers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/coordinates.h"
#include "input/blocks.h"
#include "input/detect.h"
#include "input/pieces.h"
#include "model/molecule.h"
#include "support/chunks.h"
#include "support/support.h"
#include "support/realdata.h"

namespace {

struct Expected {
    int atomicNumber;
    double x, y, z;  // Å
};

const std::string gaussianHeader = " Center     Atomic     Atomic              Coordinates (Angstroms)\n";
const std::string gaussianColumns = " Number     Number      Type              X           Y           Z\n";
const std::string gaussian09Header = " Center     Atomic      Atomic             Coordinates (Angstroms)\n";
const std::string gaussian09Columns = " Number     Number       Type             X           Y           Z\n";
const std::string gaussianRule = " " + std::string(69, '-') + "\n";
const std::string yrmaHeader = " > Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:\n";
const std::string yrmaAxesHeader = " > Cartesian coordinates of all atoms (Angstroms) in principal axes:\n";
const std::string yrmaSkipped = " first skipped line\n second skipped line\n third skipped line\n";
const std::string yrmaRule = " " + std::string(35, '-') + "\n";
const std::string angsHeader =
    " COORDINATES OF ALL ATOMS ARE (ANGS)\n"
    "   ATOM   CHARGE       X              Y              Z\n"
    " ------------------------------------------------------------\n";
const std::string bohrHeader =
    " ATOM      ATOMIC                      COORDINATES (BOHR)\n"
    "           CHARGE         X                   Y                   Z\n";

std::string gaussianBlock(const std::string& rows) { return gaussianHeader + gaussianColumns + gaussianRule + rows + gaussianRule; }
std::string yrmaBlock(const std::string& header, const std::string& rows) {
    return header + yrmaSkipped + rows + yrmaRule;
}

void read(int kind, const std::string& path) {
    currentFileType = kind;
    readCoordinates(path.c_str());
}

// Clears the table so that a test sees what the reader stored.
void clearTable() {
    molecule.atomCount = 0;
    droppedAtomCount = 0;
}

void expectAtoms(const std::vector<Expected>& atoms) {
    ASSERT_EQ(static_cast<int>(atoms.size()), molecule.atomCount);
    for (size_t i = 0; i < atoms.size(); ++i) {
        SCOPED_TRACE("atom " + std::to_string(i));
        EXPECT_EQ(atoms[i].atomicNumber, molecule.atoms[i].atomicNumber);
        EXPECT_EQ(atoms[i].x, molecule.atoms[i].x);
        EXPECT_EQ(atoms[i].y, molecule.atoms[i].y);
        EXPECT_EQ(atoms[i].z, molecule.atoms[i].z);
    }
}

struct Case {
    const char* name;
    int kind;
    std::string text;
    std::vector<Expected> atoms;
};

void runCases(const Case* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        clearTable();
        read(c.kind, writeFixture(c.text));
        expectAtoms(c.atoms);
    }
}

TEST(ReadCoordinates, ExampleBlocksOfEveryKind) {
    const Case cases[] = {
        {"YRMA", 1,
         " YRMA geometry output\n" + yrmaHeader + yrmaSkipped +
             "    1  O  8  0.500  0.000  0.000  0.120\n"
             "    2  H  1  0.500  0.000  0.760  -0.480\n"
             "    3  H  1  0.500  0.000  -0.760  -0.480\n" +
             yrmaRule + " any further text\n",
         {{8, 0.0, 0.0, 0.120}, {1, 0.0, 0.760, -0.480}, {1, 0.0, -0.760, -0.480}}},
        {"Gaussian", 2,
         gaussianBlock("      1          6           0        0.000       0.000       0.000\n"
                       "      2          8           0        0.000       0.000       1.200\n") +
             " any further text\n",
         {{6, 0.0, 0.0, 0.0}, {8, 0.0, 0.0, 1.200}}},
        {"GAMESS in Angstrom", 3,
         angsHeader +
             " C           6.0     0.000     0.000     0.000\n"
             " O           8.0     0.000     0.000     1.200\n"
             "\n any further text\n",
         {{6, 0.0, 0.0, 0.0}, {8, 0.0, 0.0, 1.200}}},
        {"GAMESS in bohr", 3,
         bohrHeader +
             " C           6.0     0.000     0.000     0.000\n"
             " O           8.0     0.000     0.000     2.000\n"
             "\n any further text\n",
         {{6, 0.0, 0.0, 0.0}, {8, 0.0, 0.0, 2.0 * 0.529177249}}},
        {"Priroda", 4,
         " program  Priroda\n Atomic Coordinates:\n"
         "  6    0.000    0.000    0.000\n"
         "  8    0.000    0.000    1.200\n"
         " #\n any further text\n",
         {{6, 0.0, 0.0, 0.0}, {8, 0.0, 0.0, 1.200}}},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

TEST(ReadCoordinates, LastBlockWinsAndEveryHeaderEmptiesTheTable) {
    const std::string g1 = "      1          6           0        1.000       2.000       3.000\n"
                           "      2          8           0        4.000       5.000       6.000\n";
    const std::string g2 = "      1          1           0        7.000       8.000       9.000\n";
    const std::string y1 = "    1  O  8  0.5  1.0  2.0  3.0\n    2  H  1  0.5  4.0  5.0  6.0\n";
    const std::string y2 = "    1  C  6  0.5  7.0  8.0  9.0\n";
    const Case cases[] = {
        {"Gaussian, shorter second block", 2, gaussianBlock(g1) + "text\n" + gaussianBlock(g2), {{1, 7.0, 8.0, 9.0}}},
        {"Gaussian 98 block, then a 09 block", 2,
         gaussianBlock(g1) + gaussian09Header + gaussian09Columns + gaussianRule + g2 + gaussianRule,
         {{1, 7.0, 8.0, 9.0}}},
        {"Gaussian 09 block alone", 2, gaussian09Header + gaussian09Columns + gaussianRule + g1 + gaussianRule,
         {{6, 1.0, 2.0, 3.0}, {8, 4.0, 5.0, 6.0}}},
        {"YRMA z-matrix, z-matrix", 1, yrmaBlock(yrmaHeader, y1) + yrmaBlock(yrmaHeader, y2), {{6, 7.0, 8.0, 9.0}}},
        {"YRMA z-matrix, principal axes", 1, yrmaBlock(yrmaHeader, y1) + yrmaBlock(yrmaAxesHeader, y2),
         {{6, 7.0, 8.0, 9.0}}},
        {"YRMA principal axes, z-matrix", 1, yrmaBlock(yrmaAxesHeader, y1) + yrmaBlock(yrmaHeader, y2),
         {{6, 7.0, 8.0, 9.0}}},
        {"YRMA principal axes, principal axes", 1, yrmaBlock(yrmaAxesHeader, y1) + yrmaBlock(yrmaAxesHeader, y2),
         {{6, 7.0, 8.0, 9.0}}},
        {"YRMA header without '> '", 1,
         yrmaBlock(" Cartesian coordinates of all atoms (Angstroms) in principal axes:\n", y2), {{6, 7.0, 8.0, 9.0}}},
        // An empty block is no geometry: the last one with rows is shown.
        {"empty last block after one with rows", 2, gaussianBlock(g1) + gaussianBlock(""),
         {{6, 1.0, 2.0, 3.0}, {8, 4.0, 5.0, 6.0}}},
        {"GAMESS Angstrom, then bohr", 3,
         angsHeader + " C  6.0  1.0  1.0  1.0\n\n" + bohrHeader + " O  8.0  2.0  0.0  0.0\n\n",
         {{8, 2.0 * 0.529177249, 0.0, 0.0}}},
        {"GAMESS bohr, then Angstrom", 3,
         bohrHeader + " O  8.0  2.0  0.0  0.0\n\n" + angsHeader + " C  6.0  1.0  1.0  1.0\n\n", {{6, 1.0, 1.0, 1.0}}},
        {"GAMESS piece with both headers is Angstrom", 3,
         " ATOM      ATOMIC                      COORDINATES (BOHR) COORDINATES OF ALL ATOMS ARE (ANGS)\n"
         " skipped\n skipped\n C  6.0  2.0  0.0  0.0\n\n",
         {{6, 2.0, 0.0, 0.0}}},
        // A header inside a block is no row: it ends the block, and as its end is no header.
        {"header inside a block ends it", 2,
         gaussianHeader + gaussianColumns + gaussianRule + g2 + gaussianHeader + gaussianRule,
         {{1, 7.0, 8.0, 9.0}}},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// A block ends at its end line or at the first line that is no complete row
// of its kind, whichever comes first; the rest of a line longer than its
// piece is a row with the presets, as the end line's test lets it.
TEST(ReadCoordinates, ALineThatIsNoCompleteRowEndsTheBlock) {
    const std::string row = "      1          6           0        1.000000      2.000000      3.000000";
    const std::string row79 = row + std::string(79 - row.size(), ' ');
    const std::string priroda79 = "  6    1.000    2.000    3.000" + std::string(49, ' ');
    // xtb closes its Gaussian-layout table with 68 dashes; the normal modes follow.
    const std::string xtbTail = " " + std::string(68, '-') + "\n\n"
                                "                      1                      2                      3\n"
                                "                     a                      a                      a\n"
                                " Atom AN      X      Y      Z        X      Y      Z        X      Y      Z\n"
                                "   1   6     0.00   0.00   0.00     0.00   0.00   0.00     0.00   0.00   0.00\n";
    const Case cases[] = {
        {"blank YRMA row", 1, yrmaBlock(yrmaHeader, "    1  C  6  0.5  1.0  2.0  3.0\n\n    2  C  6  0.5  1.0  2.0  3.0\n"),
         {{6, 1.0, 2.0, 3.0}}},
        {"YRMA third field not an integer", 1, yrmaBlock(yrmaHeader, "    1  C  x  0.5  1.0  2.0  3.0\n"), {}},
        {"YRMA row without z", 1, yrmaBlock(yrmaHeader, "    1  C  6  0.5  1.0  2.0  3.0\n    2  H  1  0.5  1.0  2.0\n"),
         {{6, 1.0, 2.0, 3.0}}},
        {"blank Gaussian row", 2, gaussianBlock("\n"), {}},
        {"Gaussian row stops at its first bad field", 2,
         gaussianBlock("      1          6           0        1.000       y       3.000\n"), {}},
        {"Gaussian table closed by 68 dashes", 2, gaussianHeader + gaussianColumns + gaussianRule + row + "\n" + xtbTail,
         {{6, 1.0, 2.0, 3.0}}},
        {"Gaussian row of 79 characters", 2, gaussianBlock(row79 + "\n"),
         {{6, 1.0, 2.0, 3.0}, {-1, 0.0, 0.0, 0.0}}},
        {"blank Priroda row", 4, " Atomic Coordinates:\n\n  1 1.0 1.0 1.0\n #\n", {}},
        {"Priroda row of 79 characters", 4, " Atomic Coordinates:\n" + priroda79 + "\n #\n",
         {{6, 1.0, 2.0, 3.0}, {0, 0.0, 0.0, 0.0}}},
        {"Priroda '# ' line ends the block", 4, " Atomic Coordinates:\n  6 1.0 1.0 1.0\n# \n  1 1.0 1.0 1.0\n #\n",
         {{6, 1.0, 1.0, 1.0}}},
        {"GAMESS row without z ends the block", 3, angsHeader + " C  6.0  1.0  1.0  1.0\n O  8.0  2.0  2.0\n\n",
         {{6, 1.0, 1.0, 1.0}}},
        {"GAMESS blank row ends the block", 3, angsHeader + " C  6.0  1.0  1.0  1.0\n\n O  8.0  2.0 2.0 2.0\n",
         {{6, 1.0, 1.0, 1.0}}},
        // A charge that converts to 0.0 is a ghost or dummy atom, no end of the block.
        {"GAMESS charge 0.0 is an atom of atomic number 0", 3,
         angsHeader + " C  6.0  1.0  1.0  1.0\n X  0.0  1 1 1\n C 6.0 2 2 2\n",
         {{6, 1.0, 1.0, 1.0}, {0, 1.0, 1.0, 1.0}, {6, 2.0, 2.0, 2.0}}},
        {"GAMESS charge -0.00 as the first row is an atom", 3, angsHeader + " X  -0.00  1 1 1\n", {{0, 1.0, 1.0, 1.0}}},
        {"GAMESS charge that does not convert ends the block", 3, angsHeader + " C  6.0  1 1 1\n X  .  1 1 1\n C 6.0 2 2 2\n",
         {{6, 1.0, 1.0, 1.0}}},
        {"GAMESS single word ends the block", 3, angsHeader + " C\n", {}},
        {"GAMESS charge 5.9 and -1.0", 3, angsHeader + " B  5.9  1 2 3\n X  -1.0  4 5 6\n X 1e1 0 0 0\n\n",
         {{5, 1.0, 2.0, 3.0}, {-1, 4.0, 5.0, 6.0}, {10, 0.0, 0.0, 0.0}}},
        {"GAMESS charge beyond an int, or not a number", 3, angsHeader + " X  1e30  1 2 3\n X  nan  4 5 6\n X -1e30 0 0 0\n\n",
         {{INT_MAX, 1.0, 2.0, 3.0}, {0, 4.0, 5.0, 6.0}, {INT_MIN, 0.0, 0.0, 0.0}}},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// Gaussian rows are converted without the scanner where they are plain:
// every row, plain or not, gives what the scanner reads from it, bit for bit.
TEST(ReadCoordinates, GaussianRowsConvertAsTheScannerReadsThem) {
    const char* rows[] = {
        "      1          6           0        1.000000      2.000000      3.000000",
        "      1         +6           0       -0.000000       .500000      1.",
        "      1          6           0        1.5e3      2.0      3.0",
        "      1          6           0        0x1p3      2.0      3.0",
        "      1          6           0        1.0      2.0      3.0x",
        "      1          6x          0        1.0      2.0      3.0",
        "      1   123456789012345678 0        1.0      2.0      3.0",
        "      1  1234567890123456789 0        1.0      2.0      3.0",
        "      1  -99999999999999999999 0      1.0      2.0      3.0",
        "      1          6           0        0.1234567890123456789      2.0      3.0",
        "      1          6           0        12345678901234567890.5      2.0      3.0",
        "   1  6  0  0.30000000000000004441  -7.00000000000000000000001  3",
        "      1          6           0        9007199254740993      2.0      3.0",
        "      1          6           0        inf      nan      3.0",
        "      1          6           0        -.      2.0      3.0",
        "\t1\t6\t0\t1.25\t2.5\t3.75",
        "      1          6           0        1.0      2.0",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        long centre, number = -1, type;
        Expected expected = {-1, 0.0, 0.0, 0.0};
        const int fields = std::sscanf(row, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &expected.x,
                                       &expected.y, &expected.z);
        expected.atomicNumber = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
        clearTable();
        read(2, writeFixture(gaussianBlock(std::string(row) + "\n")));
        // A row whose every field converts is read; any other ends the block before it.
        ASSERT_EQ(fields == 6 ? 1 : 0, molecule.atomCount);
        if (fields != 6) continue;
        EXPECT_EQ(expected.atomicNumber, molecule.atoms[0].atomicNumber);
        EXPECT_EQ(0, std::memcmp(&expected.x, &molecule.atoms[0].x, sizeof expected.x));
        EXPECT_EQ(0, std::memcmp(&expected.y, &molecule.atoms[0].y, sizeof expected.y));
        EXPECT_EQ(0, std::memcmp(&expected.z, &molecule.atoms[0].z, sizeof expected.z));
    }
}

TEST(ReadCoordinates, CarriageReturnBeforeNewlineIsOneLineEnd) {
    const std::string row = "      1          6           0        1.000000      2.000000      3.000000";
    // 78 characters and the newline fill the Gaussian reader's piece exactly.
    const std::string row78 = row + std::string(78 - row.size(), ' ');
    const std::string g = gaussianHeader + gaussianColumns + gaussianRule + row78 + "\r\n" + gaussianRule;
    std::string crlf;
    for (char c : gaussianHeader + gaussianColumns + gaussianRule + row78 + "\n" + gaussianRule) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    const Case cases[] = {
        {"Gaussian row of 78 characters and CR LF", 2, g, {{6, 1.0, 2.0, 3.0}}},
        {"Gaussian block with CR LF throughout", 2, crlf, {{6, 1.0, 2.0, 3.0}}},
        {"lone carriage return is a character", 2, gaussianHeader + gaussianColumns + gaussianRule + row78 + "\r\r\n" + gaussianRule,
         {{6, 1.0, 2.0, 3.0}, {-1, 0.0, 0.0, 0.0}}},
        {"Priroda '#' line with CR LF", 4, " Atomic Coordinates:\r\n  8 0 0 1\r\n #\r\n", {{8, 0.0, 0.0, 1.0}}},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

// A number beyond an int never wraps into a real element.
TEST(ReadCoordinates, AtomicNumbersBeyondAnIntTakeTheNearestEnd) {
    const Case cases[] = {
        {"Gaussian", 2, gaussianBlock("  1  4294967302  0  1.0  2.0  3.0\n  2  -4294967290  0  0 0 0\n"),
         {{INT_MAX, 1.0, 2.0, 3.0}, {INT_MIN, 0.0, 0.0, 0.0}}},
        {"Priroda", 4, " Atomic Coordinates:\n  99999999999999999999 1 2 3\n #\n", {{INT_MAX, 1.0, 2.0, 3.0}}},
        {"YRMA", 1, yrmaBlock(yrmaHeader, "  1  C  2147483648  0.5  1.0  2.0  3.0\n"), {{INT_MAX, 1.0, 2.0, 3.0}}},
    };
    runCases(cases, sizeof cases / sizeof cases[0]);
}

TEST(ReadCoordinates, HeadersOutsideTheReadersPiecesAreNoHeaders) {
    const std::string row = "      1          6           0        1.000       2.000       3.000\n";
    // 20 blanks put the header's end past the Gaussian reader's 79 characters.
    const std::string farHeader = std::string(20, ' ') + gaussianHeader.substr(1);
    // A header line of 79 characters: its newline is the first skipped piece,
    // the column line the second, and the dashed rule ends the block at once:
    // an empty block, which changes nothing.
    const std::string longHeader = gaussianHeader.substr(0, gaussianHeader.size() - 1) + std::string(13, ' ') + "\n";
    ASSERT_EQ(80u, longHeader.size());
    struct Case {
        const char* name;
        std::string text;
        int count;  // -1: the table is untouched
    };
    const Case cases[] = {
        {"header 20 blanks in", farHeader + gaussianColumns + gaussianRule + row + gaussianRule, -1},
        {"header line of 79 characters", longHeader + gaussianColumns + gaussianRule + row + gaussianRule, -1},
        {"no header of the kind", " " + std::string(69, '-') + "\n" + row, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        molecule.atomCount = 1;
        molecule.atoms[0] = {7, 1.0, 1.0, 1.0};
        read(2, writeFixture(c.text));
        EXPECT_EQ(c.count < 0 ? 1 : c.count, molecule.atomCount);
        if (c.count < 0) {
            EXPECT_EQ(7, molecule.atoms[0].atomicNumber);
        }
    }
}

TEST(ReadCoordinates, EndOfFileInsideABlockShowsTheCompleteBlockBeforeElseTheRowsSoFar) {
    const std::string row = "      1          6           0        1.000       2.000       3.000";
    struct Case {
        const char* name;
        std::string text;
        int count;
    };
    const Case cases[] = {
        {"among the rows", gaussianHeader + gaussianColumns + gaussianRule + row + "\n" + row, 2},
        // A block cut by the end of the file leaves the complete one before it.
        {"among the skipped pieces", gaussianBlock(row + "\n") + gaussianHeader + gaussianColumns, 1},
        {"right after the header", gaussianBlock(row + "\n") + gaussianHeader, 1},
        {"among the rows of a second block", gaussianBlock(row + "\n") + gaussianHeader + gaussianColumns +
             gaussianRule + row + "\n" + row + "\n" + row, 1},
        // A first row cut short is no row yet: the block has none, the table stays.
        {"inside the first row", gaussianHeader + gaussianColumns + gaussianRule + row.substr(0, 30), 5},
        {"inside a later row", gaussianBlock(row + "\n") + gaussianHeader + gaussianColumns + gaussianRule + row +
             "\n" + row.substr(0, 30), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        molecule.atomCount = 5;
        read(2, writeFixture(c.text));
        EXPECT_EQ(c.count, molecule.atomCount);
    }
}

TEST(ReadCoordinates, BlockBeyondTheTableKeepsItsFirstRowsAndCountsTheRest) {
    std::string rows;
    for (int i = 0; i < maxAtoms + 88; ++i) rows += "  " + std::to_string(i % 100 + 1) + "  1.0  2.0  " + std::to_string(i) + "\n";
    std::string big = " Atomic Coordinates:\n" + rows + " #\n";
    clearTable();
    read(4, writeFixture(big));
    EXPECT_EQ(maxAtoms, molecule.atomCount);
    EXPECT_EQ(88, droppedAtomCount);
    EXPECT_EQ(static_cast<double>(maxAtoms - 1), molecule.atoms[maxAtoms - 1].z);
    // A later block replaces it, and with it the count of dropped rows.
    read(4, writeFixture(big + " Atomic Coordinates:\n  8  0 0 1\n #\n"));
    EXPECT_EQ(1, molecule.atomCount);
    EXPECT_EQ(0, droppedAtomCount);
    // Exactly as many rows as the table holds drop none.
    std::string exact;
    for (int i = 0; i < maxAtoms; ++i) exact += "  1  0 0 0\n";
    read(4, writeFixture(" Atomic Coordinates:\n" + exact + " #\n"));
    EXPECT_EQ(maxAtoms, molecule.atomCount);
    EXPECT_EQ(0, droppedAtomCount);
}

namespace {

struct SeenBlock {
    long long headerOffset;
    std::string title;
};

bool noteBlock(void* context, const Block& block) {
    static_cast<std::vector<SeenBlock>*>(context)->push_back({block.headerOffset, block.title});
    return true;
}

}  // namespace

// A header line that runs past the bytes read so far is read on first: the
// block still starts at its header's offset and has the title above it, so
// that reading on from its place and the list of its title hold.
TEST(ReadCoordinates, AHeaderLineAcrossAReadKeepsItsPlaceAndTitle) {
    const std::string block = "                          Standard orientation:\n" + gaussianRule + gaussianHeader +
                              gaussianColumns + gaussianRule +
                              "      1          8           0        0.000000    0.000000    0.117300\n" +
                              gaussianRule;
    BlockRules rules;
    ASSERT_TRUE(readerRules(fileTypeGaussian, &rules));
    const ChunkLimit reads(97);
    for (int pad = 0; pad < 200; ++pad) {
        const std::string text = std::string(static_cast<size_t>(pad), 'x') + "\n" + block;
        const std::string path = writeFixture(text, "across.log");
        PieceSource source;
        ASSERT_TRUE(openPieces(&source, path.c_str(), rules.bufferSize));
        std::vector<SeenBlock> seen;
        scanBlocks(&source, rules, &seen, noteBlock);
        closePieces(&source);
        ASSERT_EQ(1u, seen.size()) << pad;
        EXPECT_EQ(static_cast<long long>(text.find(gaussianHeader)), seen[0].headerOffset) << pad;
        EXPECT_NE(std::string::npos, seen[0].title.find("Standard orientation:")) << pad;
    }
}

TEST(ReadCoordinates, UnreadableFileOrUnknownKindChangesNothing) {
    std::string good = writeFixture(" Atomic Coordinates:\n  8  0 0 1\n #\n");
    struct Case {
        const char* name;
        int kind;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", 4, freshDirectory() + "/gone.out"},
        {"directory", 4, freshDirectory()},
        {"kind 0", 0, good},
        {"kind 5", 5, good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        molecule.atomCount = 1;
        molecule.atoms[0] = {7, 1.0, 1.0, 1.0};
        read(c.kind, c.path);
        EXPECT_EQ(1, molecule.atomCount);
        EXPECT_EQ(7, molecule.atoms[0].atomicNumber);
    }
}

// What EXPECTED.md beside the real files lists for each of them.
struct RealFile {
    const char* path;  // below the real-data folder
    int kind;          // detection's code
    const char* atomicNumbers;
    Expected first, last;
};
const RealFile realFiles[] = {
    {"gaussian/g98_h2o_sp.gal", 2, "8 1 1", {8, 0.000000000, 0.000000000, 0.127164000}, {1, 0.000000000, -0.758137000, -0.508657000}},
    {"gaussian/g98_ch2chfme_opt.gal", 2, "6 9 1 1 1 6 6 1 1 1", {6, 1.288936000, 0.092439000, -0.000421000}, {1, -2.195790000, -1.501315000, -0.009518000}},
    {"gaussian/g98_cotton_cr2.g98", 2, "24 24 8 8 8 8 8 8 8 8 6 6 6 6 1 1 1 1", {24, 0.000000000, 0.000000000, 0.877662000}, {1, 0.000000000, -3.684326000, -0.000021000}},
    {"gaussian/g03_benzene_opt.g03", 2, "6 1 6 1 6 1 6 1 6 1 6 1", {6, -1.211500000, -0.699453000, 0.000000000}, {1, -0.000053000, -2.486327000, 0.000000000}},
    {"gaussian/g03_heterocycle_opt.g03", 2, "6 6 6 6 6 6 6 6 7 8 1 1 6 35 1 1 6 1 1 16 1 1 8 8 8 1 6 1 1 1", {6, -3.822158000, -0.964114000, 0.015525000}, {1, -6.021423000, -2.233249000, -0.784272000}},
    {"gaussian/g03_cyanine_pm3_opt.gal", 2, "6 6 6 6 6 6 1 1 1 6 1 1 6 6 1 1 6 1 6 6 6 1 6 1 6 6 1 6 6 1 6 1 1 1 7 7", {6, 6.346438000, -0.221351000, 0.000000000}, {7, 2.342634000, 1.036623000, 0.000000000}},
    {"gaussian/g03_graphite_pbc.g03", 2, "6 6", {6, 0.000000000, -0.714559000, 0.000000000}, {6, 0.000000000, 0.714559000, 0.000000000}},
    {"gaussian/g03_carbon_atom_bigbasis.out", 2, "6", {6, 0.0, 0.0, 0.0}, {6, 0.0, 0.0, 0.0}},
    // Gaussian 92 and 94: the layout without the type column, read as one more
    // Gaussian combination (EXPECTED.md lists them as refused by the old rules).
    {"gaussian/g94_phenylnitrene.gal", 2, "6 6 6 6 7 1 1 1 6 6 1 1", {6, 0.0, 0.0, 1.043880}, {1, 0.0, -2.128718, -1.564954}},
    {"gaussian/g92_methanol.log", 2, "8 1 6 1 1 1", {8, 0.046732, -0.756509, 0.0}, {1, -0.435898, 1.074090, -0.887019}},
    {"gaussian/g16a03_water_mp2.log", 2, "8 1 1", {8, -0.000000, 0.000000, 0.119159}, {1, -0.000000, -0.790649, -0.476637}},
    {"gaussian/g16c01_water_pcm.log", 2, "8 1 1", {8, 0.000000, -0.000000, 0.119160}, {1, -0.000000, -0.790650, -0.476640}},
    // Written by xtb, its table closed by 68 dashes: the normal modes after it are no rows.
    {"gaussian/xtb661_dvb_ir_g98.out", 2, "6 6 6 6 6 6 1 1 1 1 6 6 1 1 1 6 6 1 1 1", {6, 0.232142, -1.392784, 0.000002}, {1, -1.411153, -3.656654, 0.000011}},
    {"gamess/gamess2018_dvb_gopt.out", 3, "6 6 6 6 6 6 1 1 1 1 6 6 1 1 6 6 1 1 1 1", {6, 1.416867329, -0.234150588, -0.000000000}, {1, 4.935332768, 0.043726738, 0.000000000}},
    {"gamess/gamess2018_moocl4_sp.out", 3, "42 8 17 17 17 17", {42, 0.000325000, -0.000325000, 0.051810000}, {17, 1.711737999, 1.710991999, -0.660079000}},
    {"gamess/gamess1998_cl2o_opt.gamout", 3, "8 17 17", {8, 0.000000000, 0.000000000, -0.540678596}, {17, -1.421448417, 0.000000000, 0.397149298}},
    {"gamess/gamess2001_benzenesulfonamide_opt.gamout", 3, "6 6 6 6 7 8 7 16 8 8 6 6 6 6 6 6 8 1 1 1 1 1 1 1 1 1 1", {6, -5.263945411, -1.262185580, 1.180359349}, {1, 5.522190201, -1.141940586, 1.358685280}},
    {"gamess/gamess1996_ch3oh_sp.gamout", 3, "6 8 1 1 1 1", {6, 0.050065000, 0.665047000, 0.000000000}, {1, -0.439468000, 1.081619999, -0.886605000}},
    {"gamess/firefly801_dvb_gopt.out", 3, "6 6 6 6 6 6 1 1 1 1 6 6 1 1 6 6 1 1 1 1", {6, 0.229290018, 1.392723005, 0.000000000}, {1, -0.032888319, 4.873618592, 0.000000000}},
    {"gamess/firefly811_dvb_d3_sp.out", 3, "6 6 6 6 6 6 1 1 1 1 6 6 1 1 1 6 6 1 1 1", {6, 0.278679480, -1.366831619, 0.000000000}, {1, -1.433387879, -3.552720388, 0.000000000}},
    {"gamess/wingamess2003_water.log", 3, "8 1 1", {8, 0.000000000, 0.000000000, -0.076253761}, {1, 0.812007109, 0.000000000, 0.605101105}},
    {"gamess/pcgamess62_silacyclopropane.log", 3, "14 6 6 1 1 1 1 1 1", {14, 0.000000000, 0.000000000, 0.831921000}, {1, -0.897288000, 1.249559999, -1.219787999}},
    {"priroda/priroda11_benzene.out", 4, "6 6 6 6 6 6 1 1 1 1 1 1", {6, 0.000000000, -1.389162340, 0.000000000}, {1, -2.143834970, -1.237743700, 0.000000000}},
    {"priroda/priroda17_methanol_field.out", 4, "6 8 1 1 1 1", {6, -0.002455530, -0.367789060, 0.075395610}, {1, -0.019770210, 1.485818240, -0.482529620}},
};

std::string atomicNumbersRead() {
    std::string s;
    for (int i = 0; i < molecule.atomCount; ++i) s += (i ? " " : "") + std::to_string(molecule.atoms[i].atomicNumber);
    return s;
}

// Nine decimals are listed, so a value read lies within half a unit of the
// last one (and a little more, for the rounding of a tie).
void expectAtom(const Expected& e, const Atom& a) {
    const double listed = 5.01e-10;  // Å
    EXPECT_EQ(e.atomicNumber, a.atomicNumber);
    EXPECT_NEAR(e.x, a.x, listed);
    EXPECT_NEAR(e.y, a.y, listed);
    EXPECT_NEAR(e.z, a.z, listed);
}

void expectRealFile(const RealFile& f, const std::string& path) {
    currentFileType = 0;
    clearTable();
    int kind = detectFileType(path.c_str());
    EXPECT_EQ(f.kind, kind);
    if (kind == 0) return;
    readCoordinates(path.c_str());
    EXPECT_EQ(f.atomicNumbers, atomicNumbersRead());
    ASSERT_GT(molecule.atomCount, 0);
    expectAtom(f.first, molecule.atoms[0]);
    expectAtom(f.last, molecule.atoms[molecule.atomCount - 1]);
}

bool isDirectory(const std::string& path) {
    struct stat s;
    return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

TEST(ReadCoordinates, RealOutputFilesReadAsListed) {
    const std::string& folder = realDataDir();
    ASSERT_TRUE(isDirectory(folder)) << "no real output files at " << folder;
    for (const RealFile& f : realFiles) {
        SCOPED_TRACE(f.path);
        expectRealFile(f, folder + "/" + f.path);
    }
}

// Copies of a few small real files kept with the tests, read with every checkout.
TEST(ReadCoordinates, BundledRealFilesReadAsListed) {
    const char* const bundled[] = {"gaussian/g98_h2o_sp.gal", "gaussian/g16c01_water_pcm.log",
                                   "gamess/wingamess2003_water.log", "priroda/priroda17_methanol_field.out"};
    for (const char* name : bundled) {
        SCOPED_TRACE(name);
        std::string file = std::string(name).substr(std::string(name).find('/') + 1);
        for (const RealFile& f : realFiles) {
            if (std::string(f.path) == name) expectRealFile(f, std::string(ZARVEX_SOURCE_DIR) + "/tests/data/" + file);
        }
    }
}

// The gzip file of the text, one member, as gzip writes it.
std::string packed(const std::string& text) {
    std::string out(compressBound(static_cast<uLong>(text.size())) + 64, '\0');
    z_stream z = {};
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string gzipOf(const std::string& text, size_t keep) {
    std::string bytes = packed(text);
    return writeFixture(bytes.substr(0, keep < bytes.size() ? keep : bytes.size()), "cut.out.gz");
}

// What zlib decodes of one member before the stream breaks or ends.
std::string decodedPrefix(const std::string& bytes) {
    std::string out(8u << 20, '\0');  // more than any test's text
    z_stream z = {};
    inflateInit2(&z, 15 + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Read sizes from one byte, so that every byte of the stream comes alone, to the whole chunk.
const long gzipReadSizes[] = {1, 7, 4096, pieceChunkSize};

// Same count, same dropped rows, every field of every atom bit for bit.
void expectSameAtoms(const Molecule& expected, int expectedDropped) {
    ASSERT_EQ(expected.atomCount, molecule.atomCount);
    EXPECT_EQ(expectedDropped, droppedAtomCount);
    for (int i = 0; i < expected.atomCount; ++i) {
        SCOPED_TRACE("atom " + std::to_string(i));
        const Atom& e = expected.atoms[i];
        const Atom& a = molecule.atoms[i];
        EXPECT_EQ(e.atomicNumber, a.atomicNumber);
        EXPECT_EQ(0, std::memcmp(&e.x, &a.x, sizeof e.x));
        EXPECT_EQ(0, std::memcmp(&e.y, &a.y, sizeof e.y));
        EXPECT_EQ(0, std::memcmp(&e.z, &a.z, sizeof e.z));
    }
}

// Reads the plain text and the gzip bytes with one kind's reader, at every
// read size; both must give the same table.
void expectGzipReadsAsText(int kind, const std::string& text, const std::string& bytes) {
    static Molecule expected;  // too large for the stack
    clearTable();
    read(kind, writeFixture(text));
    expected = molecule;
    long long dropped = droppedAtomCount;
    std::string path = writeFixture(bytes, "input.out.gz");
    for (long size : gzipReadSizes) {
        SCOPED_TRACE("read size " + std::to_string(size));
        ChunkLimit limit(size);
        clearTable();
        read(kind, path);
        expectSameAtoms(expected, dropped);
    }
}

// A Gaussian optimisation of `steps` blocks; the rows of block s have x
// values from s to s + 1, so the block read tells how far the reading came.
std::string gaussianSteps(int steps) {
    std::mt19937 random(17);
    auto value = [&](double from) {
        char b[32];
        std::snprintf(b, sizeof b, "%12.6f", from + static_cast<double>(random() % 1000000) / 1e6);
        return std::string(b);
    };
    std::string text = " Entering Gaussian System\n";
    for (int s = 0; s < steps; ++s) {
        std::string rows;
        for (int i = 1; i <= 3; ++i) {
            rows += "      " + std::to_string(i) + "          " + std::to_string(i == 1 ? 8 : 1) + "           0  " +
                    value(s) + value(-2.0) + value(-1.0) + "\n";
        }
        text += " Step number " + std::to_string(s) + " out of a maximum of " + std::to_string(steps) + "\n" +
                gaussianBlock(rows) + " SCF Done:  E(RHF) =" + value(-77.0) + "  A.U. after 9 cycles\n";
    }
    return text + " Normal termination of Gaussian\n";
}

// The gzip file of the text in two parts, the stream broken where the second
// begins: the byte there, which opens the next deflate block, names no kind
// of block. zlib decodes exactly the first part.
std::string brokenAt(const std::string& text, size_t split) {
    std::string out(compressBound(static_cast<uLong>(text.size())) + 64, '\0');
    z_stream z = {};
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(split);
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FULL_FLUSH);  // ends on a byte boundary
    size_t broken = z.total_out;
    z.avail_in = static_cast<uInt>(text.size() - split);
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    out[broken] = static_cast<char>(0xff);  // a last block of the reserved type
    return out;
}

TEST(ReadCoordinates, GzipCopiesReadTheSameAtomsBitForBit) {
    const char* const names[] = {"g98_h2o_sp.gal", "g16c01_water_pcm.log", "wingamess2003_water.log",
                                 "priroda17_methanol_field.out"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string plain = std::string(ZARVEX_SOURCE_DIR) + "/tests/data/" + name;
        int kind = detectFileType(plain.c_str());
        readCoordinates(plain.c_str());
        Molecule expected = molecule;
        long long dropped = droppedAtomCount;
        clearTable();
        std::string packedCopy = gzipOf(readWholeFile(plain), std::string::npos);
        currentFileType = 0;
        EXPECT_EQ(kind, detectFileType(packedCopy.c_str()));
        readCoordinates(packedCopy.c_str());
        expectSameAtoms(expected, dropped);
    }
}

TEST(ReadCoordinates, TruncatedGzipShowsWhatWasReadBeforeTheCut) {
    std::string rows;
    for (int i = 0; i < 400; ++i) rows += "  6  1.0  2.0  " + std::to_string(i) + "\n";
    std::string text = " Atomic Coordinates:\n" + rows;
    std::string whole = gzipOf(text, std::string::npos);
    size_t size = readWholeFile(whole).size();
    clearTable();
    read(4, gzipOf(text, size / 2));
    EXPECT_GT(molecule.atomCount, 0);
    EXPECT_LT(molecule.atomCount, 400);
    // The last row may itself be cut short; every one before it is whole.
    for (int i = 0; i + 1 < molecule.atomCount; ++i) ASSERT_EQ(static_cast<double>(i), molecule.atoms[i].z);
    // Cut inside the gzip header: nothing to read, so the table keeps what it held.
    molecule.atomCount = 1;
    molecule.atoms[0] = {7, 1.0, 1.0, 1.0};
    read(4, gzipOf(text, 5));
    EXPECT_EQ(1, molecule.atomCount);
    EXPECT_EQ(7, molecule.atoms[0].atomicNumber);
}

// A stream that breaks ends the reading like the end of the file: every byte
// decoded before the break is read, as the same bytes in a plain file are.
TEST(ReadCoordinates, BrokenGzipStreamReadsWhatWasDecodedBeforeTheBreak) {
    const std::string water = readWholeFile(std::string(ZARVEX_SOURCE_DIR) + "/tests/data/g98_h2o_sp.gal");
    std::string badCrc = packed(water);
    badCrc[badCrc.size() - 8] = static_cast<char>(badCrc[badCrc.size() - 8] ^ 0x5a);  // the trailer's first CRC byte
    std::string badLength = packed(water);
    badLength[badLength.size() - 1] = static_cast<char>(badLength[badLength.size() - 1] ^ 0x01);
    const std::string log = gaussianSteps(300);
    const size_t afterBlock = log.find(" SCF Done", log.find("Step number 150 ")) ;
    const size_t insideRow = log.find("      2          1", log.find("Step number 150 ")) + 20;
    struct Case {
        const char* name;
        std::string decoded;  // what zlib gives before the break
        std::string bytes;
        double firstX;        // Å, of the block read
    };
    const Case cases[] = {
        {"CRC of the trailer changed", water, badCrc, 0.0},
        {"length of the trailer changed", water, badLength, 0.0},
        {"broken after a block", log.substr(0, afterBlock), brokenAt(log, afterBlock), 150.0},
        // The block that the break cuts is not shown: the complete one before it is.
        {"broken inside a row", log.substr(0, insideRow), brokenAt(log, insideRow), 149.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.decoded, decodedPrefix(c.bytes));
        expectGzipReadsAsText(2, c.decoded, c.bytes);
        ASSERT_GT(molecule.atomCount, 0);
        EXPECT_EQ(c.firstX, std::floor(molecule.atoms[0].x));
    }
}

// A log cut while its gzip stream is written: every byte that the bytes
// there decode to is read, also what zlib still holds when the compressed
// input runs out (a literal, or the rest of a match the window could not take).
TEST(ReadCoordinates, CutGzipStreamReadsEveryDecodableByte) {
    const std::string log = gaussianSteps(40);
    const std::string whole = packed(log);
    std::string differing;
    for (size_t cut = 30; cut < whole.size(); cut += 13 * caseDivisor) {
        const std::string bytes = whole.substr(0, cut);
        const std::string decoded = decodedPrefix(bytes);
        static Molecule expected;  // too large for the stack
        clearTable();
        read(2, writeFixture(decoded));
        expected = molecule;
        const std::string path = writeFixture(bytes, "cut.log.gz");
        for (long size : {1L, 2L, 7L, 64L}) {
            ChunkLimit limit(size);
            clearTable();
            read(2, path);
            bool same = expected.atomCount == molecule.atomCount;
            for (int i = 0; same && i < expected.atomCount; ++i) {
                const Atom& e = expected.atoms[i];
                const Atom& a = molecule.atoms[i];
                same = e.atomicNumber == a.atomicNumber && std::memcmp(&e.x, &a.x, sizeof e.x) == 0 &&
                       std::memcmp(&e.y, &a.y, sizeof e.y) == 0 && std::memcmp(&e.z, &a.z, sizeof e.z) == 0;
            }
            if (!same) differing += " " + std::to_string(cut) + "/" + std::to_string(size);
        }
    }
    EXPECT_EQ("", differing) << "cut at byte / read size";
}

// Files joined with cat read as one, as zcat reads them; bytes after the last
// member that are no gzip member end the reading.
TEST(ReadCoordinates, ConcatenatedGzipMembersReadAsOneFile) {
    const std::string first = gaussianSteps(3);
    const std::string second = gaussianSteps(2).substr(30);
    const std::string both = first + second;
    const size_t insideRow = both.rfind("      2          1") + 9;
    struct Case {
        const char* name;
        std::string text;   // what the members hold, one after the other
        std::string bytes;  // the gzip file
    };
    const Case cases[] = {
        {"a block in each member", both, packed(first) + packed(second)},
        {"members joined inside a row", both, packed(both.substr(0, insideRow)) + packed(both.substr(insideRow))},
        {"an empty member between", both, packed(first) + packed("") + packed(second)},
        {"text after the last member", both, packed(both) + " Center     Atomic     Atomic              Coordinates (Angstroms)\n"},
        {"a broken second member", first, packed(first) + packed(second).substr(0, 10) + std::string(40, '\x7f')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectGzipReadsAsText(2, c.text, c.bytes);
    }
}

// The bytes as a pipe gives them, written by a thread while the reader reads.
// The path opens the pipe anew, as /dev/stdin does for `zarvex /dev/stdin < file`.
template <typename Use>
void throughPipe(const std::string& bytes, Use use) {
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    std::thread writer([&] {
        for (size_t at = 0; at < bytes.size();) {
            ssize_t n = write(ends[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
        close(ends[1]);
    });
    use("/proc/self/fd/" + std::to_string(ends[0]));
    writer.join();
    close(ends[0]);
}

TEST(ReadCoordinates, GzipThroughAPipeReadsAsTheFile) {
    const std::string log = gaussianSteps(1500);
    const std::string bytes = packed(log);
    ASSERT_GT(bytes.size(), 70000u);  // more than a pipe holds at once
    clearTable();
    read(2, writeFixture(log));
    static Molecule expected;
    expected = molecule;
    const std::string head = log.substr(0, 30000);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"gzip", bytes}, {"plain text", log}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearTable();
        throughPipe(c.bytes, [](const std::string& path) { read(2, path); });
        expectSameAtoms(expected, 0);
    }
    // Detection stops early, so its pipe gets what the pipe holds at once.
    int kind = -1;
    throughPipe(packed(head), [&](const std::string& path) { kind = detectFileType(path.c_str()); });
    EXPECT_EQ(2, kind);
}

}  // namespace
