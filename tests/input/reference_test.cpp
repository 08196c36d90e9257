// Detection and readers against a plain bounded-line-read reference, over generated files.
// The reference reads as the literal program would: fgets into the same
// buffer, strstr on every piece, sscanf on every row.
#include <dirent.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/coordinates.h"
#include "input/backwards.h"
#include "input/detect.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "support/limits.h"
#include "support/chunks.h"
#include "support/support.h"
#include "support/realdata.h"

namespace {

// Checks the program's coordinate readers and file type detection against a second, deliberately
// simple implementation that runs on the same bytes. Most tests follow one path: a seeded
// Generator or a fixed text makes the content, writeFixture puts it on disk, setSentinel gives the
// expected record and the program's globals the same presets, then referenceRead and readKind run
// and sameReading compares them. The presets must come before both readings, since a file without
// a block must leave them untouched. Read sizes, scan width and backward search limits are globals
// shared with the readers, so small guard structs change them for a scope and put them back. The
// last test compares two of the program's own readings, forward and from the end.
const char* const yrmaHeaderTexts[] = {
    "Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:",
    "Cartesian coordinates of all atoms (Angstroms) in principal axes:",
};
const char* const gaussianHeaderTexts[] = {
    "Center     Atomic     Atomic              Coordinates (Angstroms)",
    "Center     Atomic      Atomic             Coordinates (Angstroms)",
    "Center     Atomic              Coordinates (Angstroms)",  // Gaussian 92 and 94
};
// Entry i belongs with gaussianHeaderTexts[i]. Detection accepts a header only with the columns of
// the same index, so the two arrays must keep the same order.
const char* const gaussianColumnTexts[] = {
    "Number     Number      Type              X           Y           Z",
    "Number     Number       Type             X           Y           Z",
    "Number     Number             X           Y           Z",
};
const char* const gamessAngstromHeader = "COORDINATES OF ALL ATOMS ARE (ANGS)";
const char* const gamessAngstromColumns = "  ATOM   CHARGE       X              Y              Z";
const char* const gamessBohrHeader = "ATOM      ATOMIC                      COORDINATES (BOHR)";
const char* const gamessBohrColumns = "          CHARGE         X                   Y                   Z";
const char* const prirodaHeaderText = "Atomic Coordinates:";
// A strstr for n dashes matches any run of n or more, so these lengths are the shortest rule that
// ends a block: 34 dashes leave a YRMA block open, 35 or 200 end it.
const std::string dashes35(35, '-');
const std::string dashes69(69, '-');
const std::string dashes58(58, '-');

// Hides the readers' own global Reading inside this namespace, which is why the backward search
// test writes ::Reading. Only the first atomCount entries of atoms mean anything; dropped counts
// rows that came after the table was full.
struct Reading {
    int atomCount;
    GrowingTable<Atom, maxAtoms> atoms;
    int dropped;
};

// Converting a double outside the range of int is undefined in C++, so the ends are clamped first:
// 5.9 gives 5 and 4294967302 gives 2147483647. NaN needs its own test because it compares false
// with both limits and would otherwise reach the cast.
int safeCharge(double charge) {
    if (charge != charge) return 0;
    if (charge >= 2147483647.0) return 2147483647;
    if (charge <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(charge);
}

// Clamps instead of wrapping: where long has 64 bits, 4294967302 becomes INT_MAX, while a plain
// cast would commonly leave 6 and look like a real atomic number.
int safeNumber(long number) {
    return number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
}

// The file as text mode reads it where a line ends in a carriage return and
// a newline: each such pair becomes a newline.
std::FILE* openAsText(const char* path) {
    std::FILE* raw = std::fopen(path, "rb");
    if (!raw) return nullptr;
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, raw)) > 0) bytes.append(chunk, n);
    // The error state belongs to the stream, so it has to be read before fclose.
    bool failed = std::ferror(raw);
    std::fclose(raw);
    // A path that opens but cannot be read, such as a directory on Linux, is handed on as a plain
    // stream, so that the caller's fgets meets the failure itself.
    if (failed) return std::fopen(path, "r");
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Only a carriage return directly before a newline goes. From "\r\r\n" the second one is
        // dropped and the first stays in the line, and a lone one in mid-line stays too.
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
    }
    // The temporary file vanishes when the caller closes it. Without the rewind the first fgets
    // would start at the end and find nothing.
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

// The literal reader: every piece from fgets, tested with strstr and sscanf.
// The block it leaves is the last complete one with rows, else the rows of a
// block that the end of the file cut; the table changes only for one of them.
void referenceRead(const char* path, int kind, Reading* shown) {
    std::FILE* f = openAsText(path);
    if (!f) return;
    static Reading block;  // the block being read; too large for the stack
    Reading* r = &block;
    bool haveComplete = false;
    const int sizes[] = {0, 200, 80, 100, 80};
    const int size = sizes[kind];
    char buf[200];
    // A piece that starts a line must be a complete row (every field of the
    // row format converts) or it ends the block; the rest of a longer line is
    // a row as the end test lets it.
    // A NUL byte hides the piece's end from strlen: its bytes are counted by the file position.
    bool lineStart = true;  // the piece read next starts a line
    long pieceLength = 0;   // bytes of the piece read last
    auto readPiece = [&]() {
        const long before = std::ftell(f);
        const bool read = std::fgets(buf, size, f) != nullptr;
        pieceLength = read ? std::ftell(f) - before : 0;
        lineStart = !read || (pieceLength > 0 && buf[pieceLength - 1] == '\n');
        return read;
    };
    while (readPiece()) {
        int header = -1;
        int skipped = 0;
        if (kind == fileTypeYrma) {
            if (std::strstr(buf, yrmaHeaderTexts[0]) || std::strstr(buf, yrmaHeaderTexts[1])) header = 0;
            skipped = 3;
        } else if (kind == fileTypeGaussian) {
            if (std::strstr(buf, gaussianHeaderTexts[0]) || std::strstr(buf, gaussianHeaderTexts[1])) {
                header = 0;
            } else if (std::strstr(buf, gaussianHeaderTexts[2])) {
                header = 2;  // the old layout: no type column, its rule of 58 dashes
            }
            skipped = 2;
        } else if (kind == fileTypeGamess) {
            if (std::strstr(buf, gamessAngstromHeader)) {
                header = 0;
                skipped = 2;
            } else if (std::strstr(buf, gamessBohrHeader)) {
                header = 1;
                skipped = 1;
            }
        } else if (std::strstr(buf, prirodaHeaderText)) {
            header = 0;
        }
        if (header < 0) continue;
        r->atomCount = 0;
        r->dropped = 0;
        bool ended = false;
        for (int i = 0; i < skipped && !ended; ++i) ended = !readPiece();
        while (!ended) {
            const bool rowStart = lineStart;
            if (!readPiece()) {
                ended = true;
                break;
            }
            // No complete row where a line starts: the end of the file inside
            // it may still make it one.
            const size_t n = std::strlen(buf);
            const bool cut = std::feof(f) != 0 && pieceLength < size - 1 && !lineStart;
            Atom a = {-1, 0.0, 0.0, 0.0};
            if (kind == fileTypeYrma) {
                if (std::strstr(buf, dashes35.c_str())) break;
                long serial, number = -1;
                char name[200];
                double unused = 0.0;
                if (std::sscanf(buf, "  %ld  %s  %ld  %lf  %lf  %lf  %lf \n", &serial, name, &number, &unused, &a.x,
                                &a.y, &a.z) < 7 && rowStart) {
                    ended = cut;
                    break;
                }
                a.atomicNumber = safeNumber(number);
            } else if (kind == fileTypeGaussian) {
                if (std::strstr(buf, (header == 2 ? dashes58 : dashes69).c_str())) break;
                long centre, number = -1, type;
                const bool complete =
                    header == 2 ? std::sscanf(buf, "  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &a.x, &a.y, &a.z) == 5
                                : std::sscanf(buf, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &a.x, &a.y,
                                              &a.z) == 6;
                if (!complete && rowStart) {
                    ended = cut;
                    break;
                }
                a.atomicNumber = safeNumber(number);
            } else if (kind == fileTypeGamess) {
                char name[200];
                double charge = 0.0, x = 0.0, y = 0.0, z = 0.0;
                // A charge that converts to 0.0 is a ghost atom; one that does not convert ends the block,
                // and so does a line that is no complete row.
                const int fields = n == 0 ? 0 : std::sscanf(buf, "  %s  %lf  %lf  %lf  %lf \n", name, &charge, &x, &y, &z);
                if (fields < 2 || (fields < 5 && rowStart)) {
                    // fgets met the end of the file inside this line: it may be a row still being written.
                    ended = std::feof(f) != 0;
                    break;
                }
                double scale = header == 1 ? 0.529177249 : 1.0;
                a = {safeCharge(charge), x * scale, y * scale, z * scale};
            } else {
                if (std::strlen(buf) >= 2 && buf[1] == '#') break;
                long number = 0;
                if (std::sscanf(buf, "  %ld  %lf  %lf  %lf \n", &number, &a.x, &a.y, &a.z) < 4 && rowStart) {
                    ended = cut;
                    break;
                }
                a.atomicNumber = safeNumber(number);
            }
            if (r->atomCount < maxAtoms) {
                r->atoms[r->atomCount++] = a;
            } else {
                ++r->dropped;
            }
        }
        const bool rows = r->atomCount > 0 || r->dropped > 0;
        if (rows && (!ended || !haveComplete)) {
            shown->atomCount = r->atomCount;
            shown->dropped = r->dropped;
            shown->atoms = r->atoms;
            haveComplete = haveComplete || !ended;
        }
        if (ended) break;
    }
    std::fclose(f);
}

// The literal detection: every marker, the Gaussian layouts' pairs, the banner.
int referenceDetect(const char* path) {
    // A file that cannot be opened gives 1, while a readable file without a full set of markers
    // gives 0.
    std::FILE* f = openAsText(path);
    if (!f) return 1;
    const char* const markers[] = {
        "YRMA",
        "> Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:",
        "> Cartesian coordinates of all atoms (Angstroms) in principal axes:",
        gaussianHeaderTexts[0], gaussianColumnTexts[0], gaussianHeaderTexts[1], gaussianColumnTexts[1],
        gamessAngstromHeader, gamessAngstromColumns, gamessBohrHeader, gamessBohrColumns,
        "program  Priroda",
        gaussianHeaderTexts[2], gaussianColumnTexts[2],
    };
    // Flags 0 to 11 stand for markers 0 to 11, flag 12 for the banner, and flags 13 and 14 for
    // markers 12 and 13. That shift is why the second loop below reads markers[i - 1]. A marker
    // added in the middle moves every index used in the decision.
    bool flag[15] = {};
    char buf[100];
    int code = 0;
    bool firstPiece = true;  // the banner counts only there
    while (std::fgets(buf, sizeof buf, f)) {
        // A flag once set stays set, so the two halves of a pair may lie any number of pieces
        // apart and come in either order.
        for (int i = 0; i < 12; ++i) flag[i] = flag[i] || std::strstr(buf, markers[i]);
        for (int i = 13; i < 15; ++i) flag[i] = flag[i] || std::strstr(buf, markers[i - 1]);
        // One leading blank is allowed, not two: "Priroda 17" and " Priroda 11" match, "  Priroda
        // 2" and "Priroda x" do not. b[8] is read only after the eight characters before it have
        // matched, so it lies within the string.
        const char* b = buf[0] == ' ' ? buf + 1 : buf;
        flag[12] = flag[12] || (firstPiece && std::strncmp(b, "Priroda ", 8) == 0 && b[8] >= '0' && b[8] <= '9');
        firstPiece = false;
        // Tested after each piece, so the earliest piece that completes a set decides, and later
        // markers cannot change the answer. If one piece completes several sets, the order of
        // these tests decides.
        if (flag[0] && (flag[1] || flag[2])) code = 1;
        else if ((flag[3] && flag[4]) || (flag[5] && flag[6]) || (flag[13] && flag[14])) code = 2;
        else if ((flag[7] && flag[8]) || (flag[9] && flag[10])) code = 3;
        else if (flag[11] || flag[12]) code = 4;
        if (code) break;
    }
    std::fclose(f);
    return code;
}

// Random files: every kind's texts, blocks of every kind, long lines, NUL bytes,
// CR LF ends and texts moved about, then a few random byte edits.
struct Generator {
    // Each draw advances this engine, so adding, removing or moving one changes the rest of the
    // file for that seed, and a seed noted from an old failure no longer gives the same text.
    std::mt19937 random;
    explicit Generator(unsigned seed) : random(seed) {}
    // n must be above zero, as the remainder by zero is undefined; callers that pass a file's size
    // test for an empty file first. A plain remainder is used because the results of the standard
    // distributions differ between libraries.
    int below(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return below(100) < percent; }

    // Three draws in four give a special form: signed zeros and NaN for the bit comparison, "x"
    // and "-" that do not convert, and 4294967302, which does not fit in 32 bits. The others lie
    // from -1000.000 to 999.999, with zero to nine decimals.
    std::string number() {
        switch (below(12)) {
        case 0: return "0.0";
        case 1: return "-0.000";
        case 2: return "5.9";
        case 3: return "nan";
        case 4: return "1e3";
        case 5: return "x";
        case 6: return ".5";
        case 7: return "-";
        case 8: return "4294967302";
        default: {
            char b[40];
            std::snprintf(b, sizeof b, "%.*f", below(10), (below(2000000) - 1000000) / 1000.0);
            return b;
        }
        }
    }
    std::string blanks(int most) { return std::string(static_cast<size_t>(below(most + 1)), ' '); }
    std::string row(int kind, bool clean = false) {
        // A GAMESS row whose charge does not convert ends its block, so a block of hundreds of
        // random rows would nearly always stop early. This form always has a name and a charge,
        // which lets long blocks run to their end.
        if (clean && kind == 3) return " C" + blanks(8) + " " + std::to_string(1 + below(30)) + ".0  1.0  2.0  3.0";
        // A name or number left out shifts the later fields: without its "C", a GAMESS row gives
        // its charge text to the name and its first coordinate to the charge.
        std::string r = blanks(8);
        switch (kind) {
        case 1: r += std::to_string(below(99)) + "  " + (chance(90) ? "C" : "") + "  " + std::to_string(below(120)); break;
        case 2: r += std::to_string(below(99)) + "    " + std::to_string(below(120) - 3) + "   " + std::to_string(below(3)); break;
        case 3: r += (chance(95) ? "C" : "") + std::string("   ") + (chance(85) ? std::to_string(below(30)) + ".0" : number()); break;
        default: r += chance(90) ? std::to_string(below(120)) : number(); break;
        }
        // YRMA rows carry one extra real before x, which the reference converts and ignores.
        int reals = kind == 1 ? 4 : 3;
        for (int i = 0; i < reals; ++i) {
            r += blanks(12) + " ";
            if (chance(97)) r += number();
        }
        return r;
    }
    std::string header(int kind) {
        switch (kind) {
        // The readers find the header with or without the ">", but detection requires it, so both
        // forms are produced.
        case 1: return std::string(chance(50) ? " > " : " ") + yrmaHeaderTexts[below(2)];
        case 2: return " " + std::string(gaussianHeaderTexts[below(2)]);
        case 3: return chance(50) ? std::string("     ") + gamessAngstromHeader : std::string(" ") + gamessBohrHeader;
        default: return std::string(" ") + prirodaHeaderText;
        }
    }
    std::string end(int kind) {
        switch (kind) {
        // Gives 30 to 41 dashes, on both sides of the 35 that end a block, so some of these rules
        // are read as rows.
        case 1: return blanks(120) + std::string(static_cast<size_t>(30 + below(12)), '-');
        // Leading blanks can push a long enough rule over the cut: 12 blanks and 69 dashes make 81
        // characters, the first piece of 79 holds only 67 dashes, and neither piece ends the
        // block.
        case 2: return blanks(12) + std::string(static_cast<size_t>(64 + below(10)), '-');
        // The blank line ends the block. The other form has a charge of 0.0, which converts, so it
        // is one more row and the block runs on into whatever follows.
        case 3: return chance(50) ? "" : " C   0.0  1.0 2.0 3.0";
        default: return chance(80) ? " #" : "# x";
        }
    }
    std::string block(int kind, int rows) {
        std::string h = header(kind);
        std::string b = h + "\n";
        int skipped = kind == 1 ? 3 : kind == 4 ? 0 : kind == 3 && h.find("BOHR") != std::string::npos ? 1 : 2;
        // One block in ten may get a skipped line too few or too many, so that a row is swallowed
        // or a filler line is read as a row. The Gaussian branch writes its two lines regardless
        // of this count.
        if (chance(10)) skipped += below(3) - 1;
        if (kind == 2) b += std::string(" ") + gaussianColumnTexts[below(2)] + "\n " + dashes69 + "\n";
        else for (int i = 0; i < skipped; ++i) b += " skipped " + std::string(chance(20) ? gamessBohrColumns : "") + "\n";
        for (int i = 0; i < rows; ++i) b += row(kind, rows > 100) + "\n";
        // One block in twenty has no end line and runs on into the text after it.
        if (chance(95)) b += end(kind) + "\n";
        return b;
    }
    std::string marker() {
        const char* const texts[] = {
            "YRMA", "> Cartesian coordinates of all atoms (Angstroms) in principal axes:", gaussianHeaderTexts[0],
            gaussianColumnTexts[0], gaussianHeaderTexts[1], gaussianColumnTexts[1], gamessAngstromHeader,
            gamessAngstromColumns, gamessBohrHeader, gamessBohrColumns, "program  Priroda", "program Priroda",
            "Priroda 17 (2017.09.19)", " Priroda 11", "  Priroda 2", "Priroda x", prirodaHeaderText,
        };
        return texts[below(17)];
    }
    std::string line() {
        switch (below(10)) {
        case 0: return "";
        // Up to 110 blanks move the marker across the cuts at 79 and 99 characters, so it is
        // sometimes whole in a piece and sometimes split.
        case 1: return blanks(110) + marker();
        case 2: return std::string(static_cast<size_t>(below(300)), chance(50) ? 'a' : '-') + marker();
        case 3: return row(1 + below(4));
        case 4: return chance(50) ? " " + dashes69 : marker() + blanks(3) + marker();
        default: return " some text of the run, energy = -76.02";
        }
    }
    std::string file() {
        std::string f;
        int parts = 1 + below(40);
        for (int i = 0; i < parts; ++i) {
            if (chance(35)) {
                int rows = chance(3) ? 500 + below(40) : below(12);
                f += block(1 + below(4), rows);
            } else {
                f += line() + "\n";
            }
        }
        if (chance(30)) {
            std::string crlf;
            for (char c : f) {
                // A few newlines stay bare and a few get two carriage returns, so files with mixed
                // line ends occur as well.
                if (c == '\n' && !chance(5)) crlf += chance(3) ? "\r\r" : "\r";
                crlf += c;
            }
            f = crlf;
        }
        int edits = chance(50) ? 0 : below(8);
        // The file is tested for emptiness on every round, because an erase may have taken its
        // last byte.
        for (int i = 0; i < edits && !f.empty(); ++i) {
            size_t at = static_cast<size_t>(below(static_cast<int>(f.size())));
            switch (below(4)) {
            case 0: f.insert(at, 1, '\0'); break;
            case 1: f.erase(at, 1); break;
            case 2: f.insert(at, 1, '\n'); break;
            default: f[at] = static_cast<char>(below(256)); break;
            }
        }
        // Usually removes the final newline, so the file ends inside its last line, as one still
        // being written does.
        if (chance(20) && !f.empty()) f.pop_back();
        return f;
    }
};

void setSentinel(Reading* r) {
    r->atomCount = 2;
    r->atoms[0] = {99, 1.5, 2.5, 3.5};
    r->atoms[1] = {98, -1.5, -2.5, -3.5};
    r->dropped = 77;
    molecule.atomCount = r->atomCount;
    molecule.atoms[0] = r->atoms[0];
    molecule.atoms[1] = r->atoms[1];
    molecule.cellVectorCount = 0;
    droppedAtomCount = r->dropped;
}

// Same count, same dropped rows, and every stored atom bit for bit.
::testing::AssertionResult sameReading(const Reading& expected) {
    // Translation-vector rows are the cell's, not the table's.
    std::vector<Atom> atoms;
    for (int i = 0; i < expected.atomCount; ++i)
        if (expected.atoms[i].atomicNumber != translationVectorNumber) atoms.push_back(expected.atoms[i]);
    const int count = static_cast<int>(atoms.size());
    if (molecule.atomCount != count)
        return ::testing::AssertionFailure() << "count " << molecule.atomCount << " != " << count;
    if (molecule.cellVectorCount != std::min(expected.atomCount - count, maxCellVectors))
        return ::testing::AssertionFailure() << "cell vectors " << molecule.cellVectorCount;
    if (droppedAtomCount != expected.dropped)
        return ::testing::AssertionFailure() << "dropped " << droppedAtomCount << " != " << expected.dropped;
    for (int i = 0; i < count; ++i) {
        const Atom& a = molecule.atoms[i];
        const Atom& e = atoms[static_cast<size_t>(i)];
        if (a.atomicNumber != e.atomicNumber || std::memcmp(&a.x, &e.x, sizeof a.x) != 0 ||
            std::memcmp(&a.y, &e.y, sizeof a.y) != 0 || std::memcmp(&a.z, &e.z, sizeof a.z) != 0)
            return ::testing::AssertionFailure() << "atom " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

void readKind(int kind, const char* path) {
    switch (kind) {
    case 1: readYrmaCoordinates(path); break;
    case 2: readGaussianCoordinates(path); break;
    case 3: readGamessCoordinates(path); break;
    default: readPrirodaCoordinates(path); break;
    }
}

std::string gzipCopy(const std::string& text) {
    std::string path = freshDirectory() + "/input.out.gz";
    gzFile out = gzopen(path.c_str(), "wb");
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    gzclose(out);
    return path;
}

// Read sizes that put window ends before, on and after piece and text lengths.
const long chunkLimits[] = {1, 2, 7, 64, 79, 80, 81, 99, 100, 199, 200, 257, 4096, pieceChunkSize};
constexpr int chunkLimitCount = sizeof chunkLimits / sizeof chunkLimits[0];

TEST(ReferenceReading, GeneratedFilesReadAsTheBoundedLineReadReadsThem) {
    for (unsigned seed = 1; seed <= 600 / caseDivisor; ++seed) {
        Generator g(seed);
        std::string text = g.file();
        std::string path = writeFixture(text);
        ChunkLimit limit(chunkLimits[seed % chunkLimitCount]);
        for (int kind = 1; kind <= 4; ++kind) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " kind " + std::to_string(kind) + " read size " +
                         std::to_string(readLimits.pieceChunkLimit));
            Reading expected;
            setSentinel(&expected);
            referenceRead(path.c_str(), kind, &expected);
            readKind(kind, path.c_str());
            ASSERT_TRUE(sameReading(expected));
        }
    }
}

// The marker scan as every x86-64 processor runs it, where this one has AVX2.
struct NarrowMarkerScan {
    ScopedReadLimits limits;
    NarrowMarkerScan() { readLimits.wideMarkerScan = false; }
};

TEST(ReferenceReading, GeneratedFilesDetectAsTheBoundedLineReadDetectsThem) {
    for (unsigned seed = 1; seed <= 1500 / caseDivisor; ++seed) {
        Generator g(seed * 7919U);
        std::string text = g.file();
        std::string path = writeFixture(text);
        ChunkLimit limit(chunkLimits[seed % chunkLimitCount]);
        SCOPED_TRACE("seed " + std::to_string(seed) + " read size " + std::to_string(readLimits.pieceChunkLimit));
        currentFileType = -1;
        int expected = referenceDetect(path.c_str());
        ASSERT_EQ(expected, detectFileType(path.c_str()));
        ASSERT_EQ(expected, currentFileType);
        // The 16-byte scan on every fourth file, in the same reads.
        if (seed % 4 != 0) continue;
        NarrowMarkerScan narrow;
        ASSERT_EQ(expected, detectFileType(path.c_str())) << "the 16-byte scan";
    }
}

// Every reader on the file, and detection, as the bounded line read gives them.
void expectReadAsReference(const std::string& path) {
    SCOPED_TRACE(path);
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Reading expected;
        setSentinel(&expected);
        referenceRead(path.c_str(), kind, &expected);
        readKind(kind, path.c_str());
        // A failed ASSERT leaves only this function: detection is then not checked for this file,
        // but the caller's loop goes on with the next one.
        ASSERT_TRUE(sameReading(expected));
    }
    EXPECT_EQ(referenceDetect(path.c_str()), detectFileType(path.c_str()));
    NarrowMarkerScan narrow;
    EXPECT_EQ(referenceDetect(path.c_str()), detectFileType(path.c_str())) << "the 16-byte scan";
}

TEST(ReferenceReading, BundledRealFilesReadAsTheBoundedLineReadReadsThem) {
    for (const char* name : {"g98_h2o_sp.gal", "g16c01_water_pcm.log", "wingamess2003_water.log",
                             "priroda17_methanol_field.out"}) {
        expectReadAsReference(std::string(ZARVEX_SOURCE_DIR) + "/tests/data/" + name);
    }
}

TEST(ReferenceReading, RealFilesReadAsTheBoundedLineReadReadsThem) {
    const std::string& folder = realDataDir();
    std::vector<std::string> paths;
    for (const char* kindFolder : {"/gaussian", "/gamess", "/priroda"}) {
        DIR* d = opendir((folder + kindFolder).c_str());
        ASSERT_TRUE(d) << "no real output files at " << folder << kindFolder;
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') paths.push_back(folder + kindFolder + "/" + e->d_name);
        }
        closedir(d);
    }
    for (const std::string& path : paths) expectReadAsReference(path);
}

// Dashed rules far longer than any piece, some after a NUL byte, which hides
// the dashes of its piece from the end-of-block test but not from a search.
TEST(ReferenceReading, LongDashedRulesReadAsTheBoundedLineReadReadsThem) {
    const std::string longRun(200000, '-');
    const std::string yrmaHead = " > Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:\n s\n s\n s\n";
    const std::string gaussianHead = std::string(" ") + gaussianHeaderTexts[0] + "\n " + gaussianColumnTexts[0] + "\n " +
                                     dashes69 + "\n";
    std::string yrma = " YRMA\n";
    std::string gaussian;
    for (int b = 0; b < 4; ++b) {
        const std::string n = std::to_string(b);
        const std::string rule = b % 2 ? std::string(1, '\0') + longRun : " " + longRun;
        yrma += yrmaHead + "    1  C  6  0.5  " + n + ".0  2.0  3.0\n" + rule + "\n" + longRun.substr(0, 34) + "\n";
        gaussian += gaussianHead + "  1  8  0  " + n + ".0  2.0  3.0\n" + rule + "\n";
    }
    for (int kind : {fileTypeYrma, fileTypeGaussian}) {
        const std::string path = writeFixture(kind == fileTypeYrma ? yrma : gaussian);
        for (long size : {7L, 4096L, pieceChunkSize}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " read size " + std::to_string(size));
            ChunkLimit limit(size);
            Reading expected;
            setSentinel(&expected);
            referenceRead(path.c_str(), kind, &expected);
            // The last block's row; the NUL piece before its rule, whose text is empty, is no row and ends it.
            ASSERT_EQ(1, expected.atomCount);
            ASSERT_EQ(3.0, expected.atoms[0].x);
            readKind(kind, path.c_str());
            ASSERT_TRUE(sameReading(expected));
        }
    }
}

// Long GAMESS blocks whose rows open alike, each broken once by a line that
// opens as they do up to a point: the search that knows a row by its
// opening must end the block exactly where the row-by-row test does, and
// the rows read as the row format reads them.
TEST(ReferenceReading, GamessRowsThatOpenAlikeReadAsTheBoundedLineReadReadsThem) {
    // The name appears only in the failure trace; the line takes the place of one row in the
    // middle of the block.
    struct Case {
        const char* name;
        std::string line;
    };
    const std::string row = " C           6.0   0.2912659300   1.3642445400   0.0000000000";
    const Case cases[] = {
        {"no break", row},
        {"a letter after the charge", " C           6.0x  1.0 2.0 3.0"},
        {"a NUL in the charge", std::string(" C           6") + '\0' + "0   1.0 2.0 3.0"},
        {"a NUL in the name", std::string(" C") + '\0' + "          6.0   1.0 2.0 3.0"},
        {"a NUL after the charge", std::string(" C           6.0 ") + '\0' + "  1.0 2.0 3.0"},
        {"a tab after the charge", " C           6.0\t  1.0 2.0 3.0"},
        {"a charge of two points", " C           6.0.  1.0 2.0 3.0"},
        {"a charge in exponent form", " C           6e0   1.0 2.0 3.0"},
        {"no charge", " C            "},
        {"a dummy atom", " X           0.0   1.0 2.0 3.0"},
        {"a longer line", " C           6.0   " + std::string(150, '7') + " 2.0 3.0"},
        {"a line of 99 characters", " C           6.0   " + std::string(80, '1')},
        {"carriage return", " C           6.0   1.0 2.0 3.0\r"},
        {"decimals beyond a double's digits", " C           6.0   9007199254740993 0.30000000000000004441 -0.0"},
        {"exponents and plain forms", " H           1.0   1e3 .5 -7."},
        {"a long fraction", " H           1.0   1.23456789012345678901234 +2.5 0012.50"},
    };
    for (const Case& c : cases) {
        std::string text = " GAMESS\n COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE       X              Y              Z\n"
                           " ------------------------------------------------------------\n";
        // The odd line has 150 like rows before it and 149 after. "no charge" converts one field
        // and ends the block at 150 atoms. The 99-character line fills its piece exactly, is kept
        // as a row, and its newline comes alone as a blank piece that ends the block at 151.
        for (int i = 0; i < 300; ++i) text += (i == 150 ? c.line : row) + "\n";
        text += "\n";
        const std::string path = writeFixture(text);
        for (long size : {7L, 100L, 4096L, pieceChunkSize}) {
            SCOPED_TRACE(std::string(c.name) + ", read size " + std::to_string(size));
            ChunkLimit limit(size);
            Reading expected;
            setSentinel(&expected);
            referenceRead(path.c_str(), fileTypeGamess, &expected);
            readKind(fileTypeGamess, path.c_str());
            ASSERT_TRUE(sameReading(expected));
        }
    }
}

TEST(ReferenceReading, GzipCopiesReadAsThePlainFiles) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        Generator g(seed * 104729U);
        std::string text = g.file();
        std::string plain = writeFixture(text);
        std::string packed = gzipCopy(text);
        ChunkLimit limit(chunkLimits[seed % chunkLimitCount]);
        SCOPED_TRACE("seed " + std::to_string(seed) + " read size " + std::to_string(readLimits.pieceChunkLimit));
        ASSERT_EQ(referenceDetect(plain.c_str()), detectFileType(packed.c_str()));
        for (int kind = 1; kind <= 4; ++kind) {
            SCOPED_TRACE("kind " + std::to_string(kind));
            Reading expected;
            setSentinel(&expected);
            referenceRead(plain.c_str(), kind, &expected);
            readKind(kind, packed.c_str());
            ASSERT_TRUE(sameReading(expected));
        }
    }
}

// The search from the end of a file gives the forward reading bit for bit:
// over generated files with header texts inside rows and among skipped
// pieces, long lines, CR LF, NUL bytes and cut blocks, single and repeated
// into thousands of blocks, from stretches of every size.
::testing::AssertionResult sameRecord(const ::Reading& a, const ::Reading& b) {
    // Compares the flags as well as the atoms: a backward search that finds the right rows but
    // takes a cut block for a complete one fails here.
    if (a.found != b.found || a.complete != b.complete || a.droppedRows != b.droppedRows || a.atoms.size() != b.atoms.size())
        return ::testing::AssertionFailure() << "found " << a.found << "/" << b.found << " complete " << a.complete << "/"
                                             << b.complete << " atoms " << a.atoms.size() << "/" << b.atoms.size()
                                             << " dropped " << a.droppedRows << "/" << b.droppedRows;
    for (size_t i = 0; i < a.atoms.size(); ++i) {
        const Atom& x = a.atoms[i];
        const Atom& y = b.atoms[i];
        if (x.atomicNumber != y.atomicNumber || std::memcmp(&x.x, &y.x, sizeof x.x) != 0 ||
            std::memcmp(&x.y, &y.y, sizeof x.y) != 0 || std::memcmp(&x.z, &y.z, sizeof x.z) != 0)
            return ::testing::AssertionFailure() << "atom " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

struct BackwardsEverywhere {
    ScopedReadLimits limits;
    explicit BackwardsEverywhere(long long span) {
        readLimits.backwardsLeastFile = 0;
        readLimits.backwardsFirstSpan = span;
    }
};

TEST(BackwardsSearch, GivesTheForwardReadingBitForBit) {
    const long long spans[] = {1, 61, 700, 4096, 1 << 16};
    for (unsigned seed = 1; seed <= 800 / caseDivisor; ++seed) {
        Generator g(seed * 104729U);
        std::string text = g.file();
        if (seed % 40 == 0) {
            std::string many;
            while (many.size() < (2u << 20)) many += g.file();
            text = many;
        }
        const std::string path = writeFixture(text);
        BackwardsEverywhere everywhere(spans[seed % 5]);
        // Short reads on the small files; the large ones in whole chunks.
        ChunkLimit limit(text.size() > 100000 || seed % 8 ? pieceChunkSize : chunkLimits[seed % chunkLimitCount]);
        for (int kind = 1; kind <= 4; ++kind) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " kind " + std::to_string(kind) + " span " +
                         std::to_string(readLimits.backwardsFirstSpan));
            ::Reading forward, backward;
            ASSERT_TRUE(readLastBlock(path.c_str(), kind, &forward));
            ASSERT_TRUE(readLastBlockBackwards(path.c_str(), kind, &backward));
            ASSERT_TRUE(sameRecord(forward, backward));
        }
    }
}

}  // namespace
