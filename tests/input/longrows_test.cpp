// Lines longer than a piece in ORCA, NWChem, Q-Chem, Psi4, Molpro and XYZ files:
// each line is one row, its first 255 characters the row's text, in every way a
// file is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "input/backwards.h"
#include "input/detect.h"
#include "input/growth.h"
#include "input/index.h"
#include "input/input.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "input/reading.h"
#include "input/rows.h"
#include "support/limits.h"
#include "support/outputs.h"
#include "support/support.h"

namespace {

// One kind's block around its rows: the text before the first block (banner),
// before each block's rows (header, skipped lines) and after them (the end).
struct LongRowKind {
    const char* name;
    int kind;
    const char* banner;
    const char* head;
    const char* end;
    const char* rowFormat;  // element symbol (or number, or label), then x, y, z
    double scale;           // Å per unit of the rows
    bool xyz;               // a count line and a comment line open each frame
};

const LongRowKind longRowKinds[] = {
    {"ORCA", fileTypeOrca, "\n                                 * O   R   C   A *\n\n",
     "---------------------------------\nCARTESIAN COORDINATES (ANGSTROEM)\n---------------------------------\n", "\n",
     "  %s %12.6f %11.6f %11.6f", 1.0, false},
    {"NWChem", fileTypeNwchem, "              Northwest Computational Chemistry Package (NWChem) 6.0\n",
     " Output coordinates in angstroms (scale by  1.889725989 to convert to a.u.)\n\n"
     "  No.       Tag          Charge          X              Y              Z\n"
     " ---- ---------------- ---------- -------------- -------------- --------------\n",
     "\n", "    1 %s                    6.0000  %14.8f %14.8f %14.8f", 1.0, false},
    {"Q-Chem", fileTypeQchem, "                  Welcome to Q-Chem\n",
     " ----------------------------------------------------------------\n"
     "             Standard Nuclear Orientation (Angstroms)\n"
     "    I     Atom           X                Y                Z\n"
     " ----------------------------------------------------------------\n",
     " ----------------------------------------------------------------\n", "    1      %s  %16.10f %16.10f %16.10f", 1.0,
     false},
    {"Psi4", fileTypePsi4, "    Psi4: An Open-Source Ab Initio Electronic Structure Package\n",
     "    Geometry (in Angstrom), charge = 0, multiplicity = 1:\n\n"
     "       Center              X                  Y                   Z       \n"
     "    ------------   -----------------  -----------------  -----------------\n",
     "\n", "         %s  %18.12f %18.12f %18.12f", 1.0, false},
    {"Molpro", fileTypeMolpro, "                                         ***  PROGRAM SYSTEM MOLPRO  ***\n",
     " ATOMIC COORDINATES\n\n NR  ATOM    CHARGE       X              Y              Z\n\n", "\n",
     "   1  %s      6.00  %14.9f %14.9f %14.9f", bohrInAngstrom, false},
    {"XYZ", fileTypeXyz, "", "4\n a comment line\n", "", "%s %12.6f %12.6f %12.6f", 1.0, true},
};

// Every line end as the variant asks.
std::string withLineEnds(const std::string& text, const char* lineEnd) {
    std::string ended;
    for (char c : text) {
        if (c == '\n') ended += lineEnd;
        else ended += c;
    }
    return ended;
}

// A row of the kind, then blanks and what lies beyond the row's first 255
// characters up to `width`: a header text and words that are no row, which
// must never be read.
std::string longRow(const LongRowKind& k, const char* element, double x, double y, double z, size_t width) {
    char row[256];
    std::snprintf(row, sizeof row, k.rowFormat, element, x, y, z);
    std::string line = row;
    if (line.size() < width) line += std::string(255 > line.size() ? 255 - line.size() : 0, ' ');
    const std::string beyond = " not a row CARTESIAN COORDINATES (ANGSTROEM) Standard Nuclear Orientation (Angstroms) "
                               "Output coordinates in angstroms ATOMIC COORDINATES Geometry (in Angstrom) 3 ";
    while (line.size() < width) line += beyond;
    if (line.size() > width && width > 255) line.resize(width);
    return line;
}

// Two blocks of four rows each: a short row, rows of 300 and 5000 characters,
// a short row; the second block's coordinates are the first's plus 10.
std::string longRowFile(const LongRowKind& k, const char* lineEnd) {
    const char* elements[] = {k.kind == fileTypeNwchem || k.kind == fileTypeMolpro ? "C1" : "C", "C", "C", "C"};
    const size_t widths[] = {0, 300, 5000, 0};
    std::string text = k.banner;
    for (int block = 0; block < 2; ++block) {
        text += k.head;
        for (int i = 0; i < 4; ++i) {
            const double shift = 10.0 * block;
            text += longRow(k, elements[i], i + 0.25 + shift, -i - 0.5 - shift, 2.0 * i + shift, widths[i]) + "\n";
        }
        text += k.end;
    }
    return withLineEnds(text, lineEnd);
}

void expectRows(const LongRowKind& k, int block, const Reading& reading) {
    ASSERT_EQ(4u, reading.atoms.size());
    for (int i = 0; i < 4; ++i) {
        const double shift = 10.0 * block;
        EXPECT_EQ(6, reading.atoms[static_cast<size_t>(i)].atomicNumber);
        EXPECT_NEAR((i + 0.25 + shift) * k.scale, reading.atoms[static_cast<size_t>(i)].x, 1e-9);
        EXPECT_NEAR((-i - 0.5 - shift) * k.scale, reading.atoms[static_cast<size_t>(i)].y, 1e-9);
        EXPECT_NEAR((2.0 * i + shift) * k.scale, reading.atoms[static_cast<size_t>(i)].z, 1e-9);
    }
}

// Both geometries of the index, each exactly as its block's rows.
void expectIndex(const LongRowKind& k, const std::string& path) {
    GeometryIndex index;
    ASSERT_TRUE(buildGeometryIndex(path.c_str(), k.kind, &index));
    ASSERT_EQ(2u, index.geometries.size());
    for (long g = 0; g < 2; ++g) {
        Reading step;
        ASSERT_TRUE(loadGeometry(index, path.c_str(), g, &step));
        expectRows(k, static_cast<int>(g), step);
    }
}

struct ReadSize {
    ScopedReadLimits limits;
    explicit ReadSize(long limit) { readLimits.pieceChunkLimit = limit; }
};

struct FromTheEnd {
    ScopedReadLimits limits;
    FromTheEnd(long long least, long long span) {
        readLimits.backwardsLeastFile = least;
        readLimits.backwardsFirstSpan = span;
    }
};

}  // namespace

TEST(LongRows, EveryLineOfALineReadKindIsOneRowInEveryReading) {
    for (const LongRowKind& k : longRowKinds) {
        for (const char* lineEnd : {"\n", "\r\n"}) {
            SCOPED_TRACE(std::string(k.name) + (lineEnd[1] ? " CR LF" : " LF"));
            const std::string text = longRowFile(k, lineEnd);
            const std::string path = writeFixture(text, "long.out");
            ASSERT_EQ(k.kind, detectFileType(path.c_str()));
            {
                SCOPED_TRACE("forwards");
                Reading reading;
                ASSERT_TRUE(readLastBlock(path.c_str(), k.kind, &reading));
                EXPECT_TRUE(reading.complete);
                expectRows(k, 1, reading);
            }
            {
                SCOPED_TRACE("from the end");
                FromTheEnd always(0, 64);
                Reading reading;
                ASSERT_TRUE(readInput(path.c_str(), k.kind, &reading));
                expectRows(k, 1, reading);
            }
            {
                SCOPED_TRACE("index");
                expectIndex(k, path);
            }
            for (long size : {7L, 300L, 4099L}) {
                SCOPED_TRACE("read size " + std::to_string(size));
                ReadSize reads(size);
                FromTheEnd always(0, 64);
                Reading reading;
                ASSERT_TRUE(readInput(path.c_str(), k.kind, &reading));
                expectRows(k, 1, reading);
                expectIndex(k, path);
            }
            {
                SCOPED_TRACE("gzip");
                const std::string packed = writeFixture("", "long.out.gz");
                gzFile out = gzopen(packed.c_str(), "wb");
                gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
                gzclose(out);
                ASSERT_EQ(k.kind, detectFileType(packed.c_str()));
                Reading reading;
                ASSERT_TRUE(readInput(packed.c_str(), k.kind, &reading));
                expectRows(k, 1, reading);
                expectIndex(k, packed);
            }
            {
                SCOPED_TRACE("pipe");
                const std::string pipe = freshDirectory() + "/long.pipe";
                ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
                ASSERT_LT(text.size(), 65536u);  // the text fits the pipe
                const int hold = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
                const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                ASSERT_EQ(static_cast<ssize_t>(text.size()), write(writer, text.data(), text.size()));
                close(writer);
                Input input;
                EXPECT_EQ(k.kind, openInput(pipe.c_str(), &input));
                Reading reading;
                GeometryIndex index;
                EXPECT_TRUE(readInput(&input.source, k.kind, &reading, &index));
                closeInput(&input);
                close(hold);
                ASSERT_TRUE(index.built);
                EXPECT_EQ(2u, index.geometries.size());
                expectRows(k, 1, reading);
            }
            {
                // The file as a running job writes it: cut inside the second
                // block's longest row, then read on to its end.
                SCOPED_TRACE("growing");
                const std::string head = withLineEnds(k.head, lineEnd);
                const size_t second = text.find(head, text.find(head) + 1);
                ASSERT_NE(std::string::npos, second);
                const long long cut = static_cast<long long>(text.find("not a row", second + 400));
                GeometryIndex index;
                GrowthPoint point;
                ASSERT_TRUE(buildGrowingIndex(path.c_str(), k.kind, cut, &index, &point));
                ASSERT_EQ(1u, index.geometries.size());
                std::vector<GeometryEntry> added;
                ASSERT_TRUE(continueGrowingIndex(path.c_str(), index, static_cast<long long>(text.size()), &point, &added));
                ASSERT_EQ(1u, added.size());
                index.geometries.push_back(added[0]);
                Reading step;
                ASSERT_TRUE(loadGeometry(index, path.c_str(), 1, &step));
                expectRows(k, 1, step);
            }
        }
    }
}

// Lines longer than the window of a read (a mebibyte): one between blocks,
// holding a header text beyond its first characters, and one inside a block.
TEST(LongRows, ALineLongerThanTheWindowIsStillOneLine) {
    const LongRowKind& k = longRowKinds[0];
    std::string text = k.banner;
    text += std::string(300, ' ') + longRow(k, "C", 0, 0, 0, 3u << 19) + "\n";
    for (int block = 0; block < 2; ++block) {
        text += k.head;
        const size_t widths[] = {0, 3u << 19, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const double shift = 10.0 * block;
            text += longRow(k, "C", i + 0.25 + shift, -i - 0.5 - shift, 2.0 * i + shift, widths[i]) + "\n";
        }
        text += k.end + std::string(3u << 19, 'x') + "\n";
    }
    const std::string path = writeFixture(text, "longer.out");
    ASSERT_EQ(k.kind, detectFileType(path.c_str()));
    for (long size : {pieceChunkSize}) {
        SCOPED_TRACE("read size " + std::to_string(size));
        ReadSize reads(size);
        Reading reading;
        ASSERT_TRUE(readLastBlock(path.c_str(), k.kind, &reading));
        expectRows(k, 1, reading);
        FromTheEnd always(0, 4096);
        ASSERT_TRUE(readInput(path.c_str(), k.kind, &reading));
        expectRows(k, 1, reading);
        expectIndex(k, path);
    }
}

namespace {

// The literal whole-line reading of ORCA's blocks: a bounded read of the
// buffer's size takes a line's text, the rest of the line is read past; the header
// text by strstr, the row test and converter as the kind's.
struct LiteralBlock {
    std::vector<Atom> atoms;
    bool complete = false;
    bool found = false;
};

bool literalLine(std::FILE* f, char* buf) {
    int n = 0;
    int c = 0;
    while (n < 255 && (c = std::fgetc(f)) != EOF) {
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    if (n == 0) return false;
    if (n == 255 && buf[254] != '\n') {
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
        }
    }
    return true;
}

LiteralBlock literalOrca(const std::string& text) {
    std::string lines;  // as text mode reads them: a carriage return before a newline dropped
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    }
    std::FILE* f = std::tmpfile();
    std::fwrite(lines.data(), 1, lines.size(), f);
    std::rewind(f);
    LiteralBlock shown;
    char buf[256];
    while (literalLine(f, buf)) {
        if (!std::strstr(buf, "CARTESIAN COORDINATES (ANGSTROEM)")) continue;
        std::vector<Atom> rows;
        bool ended = !literalLine(f, buf);  // the dashed rule
        while (!ended) {
            if (!literalLine(f, buf)) {
                ended = true;
                break;
            }
            if (endsOrcaBlock(buf, static_cast<int>(std::strlen(buf)))) break;
            Atom a;
            convertSymbolRow(buf, 1.0, &a);
            if (rows.size() < static_cast<size_t>(maxAtoms)) rows.push_back(a);
        }
        if (!rows.empty() && (!ended || !shown.complete)) {
            shown.atoms = rows;
            shown.complete = !ended;
            shown.found = true;
        }
        if (ended) break;
    }
    std::fclose(f);
    return shown;
}

// Random ORCA-like text: rows short and long (around 255 characters and far
// beyond), header texts early and late in a line, blank lines, CR LF, NULs.
std::string randomOrca(std::mt19937& random) {
    const char* const bits[] = {"CARTESIAN COORDINATES (ANGSTROEM)", "---------------------------------", "  C  1.0 2.0 3.0",
                                "  H -1.5 0.25 7", "  Cl>  0 0 0", "", " ", "not a row", "  Q 1 2 3"};
    const size_t widths[] = {0, 0, 0, 0, 40, 200, 254, 255, 256, 257, 300, 1000, 3000};
    std::string text = "\n                                 * O   R   C   A *\n\n";
    const int lines = 10 + static_cast<int>(random() % 120);
    for (int i = 0; i < lines; ++i) {
        std::string line;
        const int parts = 1 + static_cast<int>(random() % 2);
        for (int p = 0; p < parts; ++p) {
            const int bit = static_cast<int>(random() % 10);
            line += bit == 9 ? std::string(1, '\0') : std::string(bits[bit]);
        }
        const size_t width = widths[random() % (sizeof widths / sizeof widths[0])];
        while (line.size() < width) line += random() % 3 ? ' ' : static_cast<char>("CARTESIAN 1.0-"[random() % 14]);
        if (random() % 6 == 0) line += "  CARTESIAN COORDINATES (ANGSTROEM)";
        text += line + (random() % 4 == 0 ? "\r\n" : "\n");
    }
    if (random() % 3 == 0) text.resize(text.size() - random() % 40);  // a cut end
    return text;
}

}  // namespace

// Generated files read as the literal whole-line reading reads them:
// forwards, from the end and as the index's last geometry, in reads of any size.
TEST(LongRows, GeneratedFilesReadAsTheLiteralWholeLineReadingReadsThem) {
    const long sizes[] = {61, 255, 256, 257, 4096, pieceChunkSize};
    std::mt19937 random(15);
    for (int trial = 0; trial < 100; ++trial) {
        const std::string text = randomOrca(random);
        const std::string path = writeFixture(text, "random.out");
        const LiteralBlock expected = literalOrca(text);
        ReadSize reads(sizes[trial % 6]);
        SCOPED_TRACE("trial " + std::to_string(trial) + " read size " + std::to_string(readLimits.pieceChunkLimit));
        Reading forward;
        ASSERT_TRUE(readLastBlock(path.c_str(), fileTypeOrca, &forward));
        ASSERT_EQ(expected.found, forward.found);
        ASSERT_TRUE(sameAtoms(expected.atoms, forward.atoms));
        if (expected.found) {
            EXPECT_EQ(expected.complete, forward.complete);
        }
        FromTheEnd always(0, 1 + static_cast<long long>(random() % 600));
        Reading searched;
        ASSERT_TRUE(readInput(path.c_str(), fileTypeOrca, &searched));
        ASSERT_TRUE(sameAtoms(expected.atoms, searched.atoms));
        GeometryIndex index;
        if (buildGeometryIndex(path.c_str(), fileTypeOrca, &index)) {
            Reading last;
            ASSERT_TRUE(loadGeometry(index, path.c_str(), static_cast<long>(index.geometries.size()) - 1, &last));
            ASSERT_TRUE(sameAtoms(expected.atoms, last.atoms));
        } else {
            EXPECT_FALSE(expected.found);
        }
    }
}

// A fixture that seeds the fuzz targets too: rows of 300 and 2000 characters.
TEST(LongRows, TheFixtureOfLongRowsShowsItsThreeAtoms) {
    const std::string path = std::string(ZARVEX_SOURCE_DIR) + "/tests/input/data/orca-long-rows.out";
    ASSERT_EQ(fileTypeOrca, detectFileType(path.c_str()));
    Reading reading;
    ASSERT_TRUE(readInput(path.c_str(), fileTypeOrca, &reading));
    ASSERT_EQ(3u, reading.atoms.size());
    EXPECT_EQ(8, reading.atoms[0].atomicNumber);
    EXPECT_EQ(1, reading.atoms[1].atomicNumber);
    EXPECT_EQ(0.757, reading.atoms[1].y);
    EXPECT_EQ(-0.757, reading.atoms[2].y);
    EXPECT_EQ(-0.467, reading.atoms[2].z);
}
