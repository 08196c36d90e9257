// Hostile input files and paths: each ends in its molecule or a clear message.
//
// Never in a crash, a hang or a write past a table. The whole program runs on
// each file; the readers, the model and Reload are driven directly where the
// answer needs a closer look.
#include <GL/gl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app/coordinates.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "model/elements.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "support/limits.h"
#include "support/recorder.h"
#include "support/support.h"

namespace {

// ---------------------------------------------------------------------------
// Files of each kind, built from their rows.

struct Row {
    std::string element;  // atomic number, or the GAMESS charge, as written in the file
    std::string x, y, z;  // Å (GAMESS bohr: bohr), as written
};

enum Kind { yrma, gaussian, gamessAngstrom, gamessBohr, priroda };
const char* const kindNames[] = {"YRMA", "Gaussian", "GAMESS (Angstrom)", "GAMESS (bohr)", "Priroda"};
const int kindCodes[] = {fileTypeYrma, fileTypeGaussian, fileTypeGamess, fileTypeGamess, fileTypePriroda};
// Longest line piece each reader takes, characters.
const int pieceLengths[] = {199, 79, 99, 99, 79};

const char* const gaussianHeader =
    " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
    " Number     Number      Type              X           Y           Z\n"
    " ---------------------------------------------------------------------\n";
const char* const gaussianRule =
    " ---------------------------------------------------------------------\n";

std::string rowText(Kind kind, int index, const Row& r) {
    switch (kind) {
        case yrma:
            return "  " + std::to_string(index) + "  X  " + r.element + "  1.000  " + r.x + "  " + r.y +
                   "  " + r.z + "\n";
        case gaussian:
            return "  " + std::to_string(index) + "  " + r.element + "  0  " + r.x + "  " + r.y + "  " +
                   r.z + "\n";
        case gamessAngstrom:
        case gamessBohr:
            return " X  " + r.element + "  " + r.x + "  " + r.y + "  " + r.z + "\n";
        case priroda:
            return "  " + r.element + "  " + r.x + "  " + r.y + "  " + r.z + "\n";
    }
    return "";
}

std::string blockHead(Kind kind) {
    switch (kind) {
        case yrma:
            return " > Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:\n"
                   " ------------------------------------------------------------\n"
                   "   No. Atom  Z     Mass          X          Y          Z\n"
                   " ------------------------------------------------------------\n";
        case gaussian: return gaussianHeader;
        case gamessAngstrom:
            return " COORDINATES OF ALL ATOMS ARE (ANGS)\n"
                   "   ATOM   CHARGE       X              Y              Z\n"
                   " ------------------------------------------------------------\n";
        case gamessBohr:
            return " ATOM      ATOMIC                      COORDINATES (BOHR)\n"
                   "           CHARGE         X                   Y                   Z\n";
        case priroda: return " Atomic Coordinates:\n";
    }
    return "";
}

std::string blockEnd(Kind kind) {
    switch (kind) {
        case yrma: return " ------------------------------------------------------------\n";
        case gaussian: return gaussianRule;
        case gamessAngstrom:
        case gamessBohr: return "\n";
        case priroda: return " #\n";
    }
    return "";
}

std::string fileStart(Kind kind) {
    switch (kind) {
        case yrma: return " YRMA  -  geometry of molecule\n";
        case gaussian: return " Entering Gaussian System\n";
        case gamessAngstrom:
        case gamessBohr: return " GAMESS VERSION = 1 MAY 2013\n";
        case priroda: return " program  Priroda\n";
    }
    return "";
}

std::string blockText(Kind kind, const std::vector<Row>& rows) {
    std::string text = blockHead(kind);
    for (size_t i = 0; i < rows.size(); ++i) text += rowText(kind, static_cast<int>(i) + 1, rows[i]);
    return text + blockEnd(kind);
}

std::string fileText(Kind kind, const std::vector<Row>& rows) {
    return fileStart(kind) + blockText(kind, rows) + " Normal termination.\n";
}

// GAMESS rows carry a charge, the others an atomic number.
std::string elementField(Kind kind, int atomicNumber) {
    const std::string n = std::to_string(atomicNumber);
    return kind == gamessAngstrom || kind == gamessBohr ? n + ".0" : n;
}

const std::vector<Row>& waterRows() {
    static const std::vector<Row> rows = {
        {"8", "0.000000", "0.000000", "0.119262"},
        {"1", "0.000000", "0.763239", "-0.477047"},
        {"1", "0.000000", "-0.763239", "-0.477047"},
    };
    return rows;
}

std::vector<Row> rowsOf(Kind kind, const std::vector<Row>& rows) {
    std::vector<Row> out = rows;
    for (Row& r : out) r.element = elementField(kind, std::atoi(r.element.c_str()));
    return out;
}

// ---------------------------------------------------------------------------
// Running the program and reading its answer.

const char* const banner = "Starting Zarvex 0.2.3 beta\n";
const char* const incorrectType =
    "Incorrect file type.\nSupported types are: YRMA, Gaussian, (PC) GAMESS, Priroda, ORCA, NWChem, Q-Chem, Psi4, Molpro, XYZ\n";
const char* const noCoordinates = "Can't find cartesian coordinates.\n";

enum Answer {
    window,         // read and prepared: the run reaches the window, which needs a display
    refusedKind,    // "Incorrect file type." and the list of kinds
    noAtoms,        // "Can't find cartesian coordinates."
    windowOrNoAtoms, // either of the two, as the rows that scan decide
    refused,         // either refusal: the file is not one to show
    anyAnswer        // the window or either refusal, as the build's readers decide
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Without a display the run ends in the window library, which says so and
// ends with status 1; none of the program's refusals is printed before it.
bool reachedWindow(const ProgramRun& run) {
    return run.status == 1 && !contains(run.err, "Incorrect file type.") &&
           !contains(run.err, noCoordinates) && contains(run.err, "display");
}

// "Can't find cartesian coordinates.", and after it, when the path could not
// be opened at all, one line with the reason: "zarvex: PATH: ...".
bool isNoCoordinates(const std::string& err) {
    const std::string first = noCoordinates;
    if (err.compare(0, first.size(), first) != 0) return false;
    const std::string rest = err.substr(first.size());
    return rest.empty() || (rest.compare(0, 8, "zarvex: ") == 0 && rest.find('\n') == rest.size() - 1);
}

void expectAnswer(const ProgramRun& run, Answer answer) {
    EXPECT_LT(run.status, 128) << "killed by signal " << run.status - 128 << " (9: hung)\n" << run.err;
    EXPECT_EQ(0u, run.out.find(banner)) << run.out;
    switch (answer) {
        case window: EXPECT_TRUE(reachedWindow(run)) << "status " << run.status << ": " << run.err; break;
        case refusedKind:
            EXPECT_EQ(1, run.status);
            EXPECT_EQ(incorrectType, run.err);
            break;
        case noAtoms:
            EXPECT_EQ(1, run.status);
            EXPECT_TRUE(isNoCoordinates(run.err)) << run.err;
            break;
        case windowOrNoAtoms:
            EXPECT_TRUE(reachedWindow(run) || (run.status == 1 && isNoCoordinates(run.err)))
                << "status " << run.status << ": " << run.err;
            break;
        case refused:
            EXPECT_EQ(1, run.status);
            EXPECT_TRUE(run.err == incorrectType || isNoCoordinates(run.err)) << run.err;
            break;
        case anyAnswer:
            EXPECT_TRUE(reachedWindow(run) ||
                        (run.status == 1 && (run.err == incorrectType || isNoCoordinates(run.err))))
                << "status " << run.status << ": " << run.err;
            break;
    }
}

// A run that outlasts this is a hang; the largest files take a few seconds.
constexpr int runTimeout = 60;  // seconds

constexpr int smallFileTimeout = 15;  // seconds

ProgramRun runOn(const std::string& path) { return runProgram({"zarvex", path}, runTimeout); }

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string gzipped(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size())) + 32;
    std::string out(size, '\0');
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);  // gzip wrapper
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Rows on a 1 Å grid, so neighbours bond and the bond table fills.
std::vector<Row> gridRows(int count) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"6", std::to_string(i % 50) + ".0", std::to_string(i / 50 % 50) + ".0",
                        std::to_string(i / 2500) + ".0"});
    return rows;
}

// A path made of many directory levels, built level by level, since the
// system refuses to make or open any one path of PATH_MAX characters or more.
std::string deepFile(size_t length, const std::string& content) {
    std::string path = freshDirectory();
    int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    const std::string level(200, 'd');
    while (path.size() + 1 + level.size() + 1 + 11 < length) {
        EXPECT_EQ(0, mkdirat(dir, level.c_str(), 0700));
        const int next = openat(dir, level.c_str(), O_RDONLY | O_DIRECTORY);
        close(dir);
        dir = next;
        path += "/" + level;
    }
    std::string name = "water.gaussian.log";
    name = std::string(length > path.size() + 1 + name.size() ? length - path.size() - 1 - name.size() : 0, 'f') + name;
    const int f = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(f, 0);
    EXPECT_EQ(static_cast<ssize_t>(content.size()), write(f, content.data(), content.size()));
    close(f);
    close(dir);
    return path + "/" + name;
}

// ---------------------------------------------------------------------------
// The program's own operations, watched.

// Ends the test program if an operation does not return within its time:
// a hang then fails the test instead of stalling the suite.
struct Watchdog {
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

void emptyModel() {
    molecule = Molecule{};
    viewExtent = 0.0;
}

// The reader of the kind, then what start-up and Reload run after it.
void readAndPrepare(int kind, const std::string& path) {
    Watchdog watchdog(30);
    currentFileType = kind;
    readCoordinates(path.c_str());
    ASSERT_GE(molecule.atomCount, 0);
    ASSERT_LE(molecule.atomCount, maxAtoms);
    prepareMolecule();
    computeViewExtent();
}

// One frame through the recording double: stacks balanced, every colour from
// the style table.
void expectSoundFrame() {
    clearRecordedCalls();
    reshapeWindow(600, 600);
    displayFrame();
    int depth = 0, open = 0;
    for (const RecordedCall& c : recordedCalls) {
        depth += c.name == "glPushMatrix";
        depth -= c.name == "glPopMatrix";
        open += c.name == "glBegin";
        open -= c.name == "glEnd";
        ASSERT_GE(depth, 0);
        ASSERT_TRUE(open == 0 || open == 1);
    }
    EXPECT_EQ(0, depth);
    EXPECT_EQ(0, open);
    EXPECT_EQ(1, countCalls("glutSwapBuffers"));
    for (const RecordedCall& c : callsNamed("glMaterialfv")) {
        if (c.args[1] != GL_DIFFUSE) continue;
        bool known = true;
        for (int k = 0; k < 4; ++k) known = known && c.args[2 + k] == bondColour[k];
        for (int e = 0; e < elementStyleCount && !known; ++e) {
            known = true;
            for (int k = 0; k < 4; ++k) known = known && c.args[2 + k] == elementColours[e][k];
        }
        EXPECT_TRUE(known) << "a colour from outside the style table";
    }
}

// A real element is one that has a style of its own in the table.
bool namesRealElement(int atomicNumber) { return atomicNumber >= 1 && atomicNumber <= 104; }

// ---------------------------------------------------------------------------
// The whole program on hostile files.

TEST(HostileInput, EveryFileEndsInTheMoleculeOrAClearMessage) {
    const std::string water = fileText(gaussian, waterRows());
    std::string nulInTitle = water;
    nulInTitle.insert(3, std::string("\0\0\0", 3));
    std::string nulInRow = water;
    nulInRow.insert(nulInRow.find("  1  8  0") + 4, std::string(1, '\0'));
    const std::string fullWater = fileText(gaussian, waterRows());
    const size_t secondRow = fullWater.find("  2  1  0");
    // A line that completes GAMESS and Priroda at once, across the end of the
    // file's first megabyte: GAMESS, the earlier kind in the table, wins.
    std::string acrossBlocks = " COORDINATES OF ALL ATOMS ARE (ANGS)\n";
    const std::string filler = std::string(49, 'x') + "\n";
    const size_t megabyte = 1u << 20;
    while (acrossBlocks.size() + filler.size() < megabyte - 30) acrossBlocks += filler;
    acrossBlocks += std::string(megabyte - 30 - acrossBlocks.size(), 'x') + "\n";
    acrossBlocks += "program  Priroda    ATOM   CHARGE       X              Y              Z\n";
    acrossBlocks += blockText(gamessAngstrom, rowsOf(gamessAngstrom, waterRows()));

    struct Case {
        const char* name;
        std::string bytes;
        Answer answer;
        const char* extraMessage;  // a further line before the window, or null
    };
    const Case cases[] = {
        {"empty file", "", refusedKind, nullptr},
        {"random bytes", randomBytes(1 << 16, 1), refusedKind, nullptr},
        {"NUL bytes only", std::string(1 << 20, '\0'), refusedKind, nullptr},
        {"NUL bytes in the title line", nulInTitle, window, nullptr},
        // The row's text ends at the NUL byte: no complete row, so the block ends before it.
        {"a NUL byte inside a row", nulInRow, noAtoms, nullptr},
        {"a Gaussian header and columns, then random bytes",
         std::string(gaussianHeader) + randomBytes(1 << 16, 2), windowOrNoAtoms, nullptr},
        {"a Priroda block of random bytes", " program  Priroda\n Atomic Coordinates:\n" + randomBytes(1 << 16, 3),
         windowOrNoAtoms, nullptr},
        {"a GAMESS header, then random bytes",
         " COORDINATES OF ALL ATOMS ARE (ANGS)\n   ATOM   CHARGE       X              Y              Z\n" +
             randomBytes(1 << 16, 4),
         windowOrNoAtoms, nullptr},
        {"a 50 MB line without a newline", std::string(50u << 20, 'x'), refusedKind, nullptr},
        {"a 50 MB line, then a Gaussian block", std::string(50u << 20, ' ') + "\n" + water, window, nullptr},
        {"two kinds completed in one line across the first megabyte", acrossBlocks, window, nullptr},
        {"a block of 100,000 rows", fileText(gaussian, gridRows(100000)), window, nullptr},
        {"atomic numbers beyond the table and the 32-bit range",
         fileText(gaussian, {{"105", "0", "0", "0"},
                             {"2147483647", "1", "0", "0"},
                             {"2147483648", "2", "0", "0"},
                             {"-2147483649", "3", "0", "0"},
                             {"4294967302", "4", "0", "0"},
                             {"99999999999999999999", "5", "0", "0"}}),
         window, nullptr},
        {"GAMESS charges beyond the 32-bit range, inf and nan",
         fileText(gamessAngstrom, {{"1e308", "0", "0", "0"},
                                   {"-3e9", "1", "0", "0"},
                                   {"nan", "2", "0", "0"},
                                   {"inf", "3", "0", "0"},
                                   {"6.0", "4", "0", "0"}}),
         window, nullptr},
        {"coordinates of 1e308, inf and nan",
         fileText(gaussian, {{"6", "1e308", "-1e308", "0"},
                             {"6", "inf", "0", "-inf"},
                             {"6", "nan", "nan", "nan"},
                             {"8", "0", "0", "1.2"},
                             {"6", "1e-320", "0", "0"}}),
         window, nullptr},
        {"cut in the middle of a row", fullWater.substr(0, secondRow + 20), window, nullptr},
        {"cut after the column line, before any row", fullWater.substr(0, fullWater.find(" ---")),
         noAtoms, nullptr},
        // What was decoded before the cut is read: here not yet the header and
        // its column line, then the whole file but for the end of its trailer.
        {"a gzip stream cut short", gzipped(fullWater).substr(0, 40), refusedKind, nullptr},
        {"a gzip stream cut in its trailer", gzipped(fullWater).substr(0, gzipped(fullWater).size() - 4), window,
         nullptr},
        {"a gzip header before random bytes", std::string("\x1f\x8b\x08\x00", 4) + randomBytes(4096, 6),
         anyAnswer, nullptr},
        {"Windows line endings, YRMA", [] {
             std::string t = fileText(yrma, waterRows());
             std::string out;
             for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return out;
         }(), window, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runOn(writeFixture(c.bytes, "input.out"));
        expectAnswer(run, c.answer);
        if (c.extraMessage) {
            EXPECT_TRUE(contains(run.err, c.extraMessage)) << run.err;
        }
    }
}

TEST(HostileInput, OddPathsAreReadOrRefusedWithAMessage) {
    const std::string water = fileText(gaussian, waterRows());
    struct Case {
        const char* name;
        std::string path;
        Answer answer;
    };
    const std::string dir = freshDirectory();
    const std::string spaces = dir + "/my water run  .log";
    const std::string newline = dir + "/water\nrun.log";
    const std::string notUtf8 = dir + "/water-\xff\xfe-\xc3\x28.log";
    const std::string leadingDash = dir + "/-water.log";
    for (const std::string& p : {spaces, newline, notUtf8, leadingDash}) writeFile(p, water);
    const std::string directory = dir + "/a-directory.log";
    ASSERT_EQ(0, mkdir(directory.c_str(), 0700));
    const std::string pipe = dir + "/a-pipe.log";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    const Case cases[] = {
        {"spaces", spaces, window},
        {"a newline", newline, window},
        {"bytes that are not UTF-8", notUtf8, window},
        {"a leading minus sign", leadingDash, window},
        {"1,000 characters", deepFile(1000, water), window},
        // The system opens no path this long: the file is there but cannot be read.
        {"5,000 characters", deepFile(5000, water), noAtoms},
        {"5,000 characters naming nothing", dir + "/" + std::string(5000, 'n'), noAtoms},
        {"a directory", directory, refused},
        // A device is no output file, and this one never ends.
        {"an endless device", "/dev/zero", noAtoms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectAnswer(runProgram({"zarvex", c.path}, smallFileTimeout), c.answer);
    }
    // A named pipe opened before its job: the run waits for the writer, as cat does.
    std::thread job = writeOnceOpened(pipe, water);
    expectAnswer(runProgram({"zarvex", pipe}, smallFileTimeout), window);
    job.join();
}

// ---------------------------------------------------------------------------
// The readers, the model and the frame on hostile values.

TEST(HostileInput, WindowsLineEndsReadTheSameAtomsAsUnixOnes) {
    for (int k = yrma; k <= priroda; ++k) {
        const Kind kind = static_cast<Kind>(k);
        SCOPED_TRACE(kindNames[k]);
        const std::vector<Row> rows = rowsOf(kind, waterRows());
        // One row fills the reader's piece exactly with its newline: the
        // carriage return must not push the newline into a piece of its own.
        // It comes first, so a piece of its own would also end a GAMESS block early.
        std::string longRow = rowText(kind, 1, {elementField(kind, 6), "1.5", "0.5", "0.25"});
        longRow.insert(longRow.size() - 1, std::string(pieceLengths[k] - longRow.size(), ' '));
        std::string text = fileStart(kind) + blockHead(kind) + longRow;
        for (size_t i = 0; i < rows.size(); ++i) text += rowText(kind, static_cast<int>(i) + 2, rows[i]);
        text += blockEnd(kind) + " Normal termination.\n";
        std::string crlf;
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

        emptyModel();
        ASSERT_EQ(kindCodes[k], detectFileType(writeFixture(text).c_str()));
        readAndPrepare(kindCodes[k], writeFixture(text));
        const Molecule unix = molecule;
        EXPECT_EQ(4, unix.atomCount);

        emptyModel();
        const std::string crlfPath = writeFixture(crlf);
        EXPECT_EQ(kindCodes[k], detectFileType(crlfPath.c_str()));
        readAndPrepare(kindCodes[k], crlfPath);
        EXPECT_EQ(unix.atomCount, molecule.atomCount);
        if (unix.atomCount != molecule.atomCount) continue;
        for (int i = 0; i < unix.atomCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(unix.atoms[i].atomicNumber, molecule.atoms[i].atomicNumber);
            EXPECT_EQ(unix.atoms[i].x, molecule.atoms[i].x);
            EXPECT_EQ(unix.atoms[i].y, molecule.atoms[i].y);
            EXPECT_EQ(unix.atoms[i].z, molecule.atoms[i].z);
        }
        EXPECT_EQ(unix.bondCount, molecule.bondCount);
    }
}

// An atomic number too large for 32 bits must not wrap round into a real
// element: the atom keeps its place and is drawn in a style of no element.
TEST(HostileInput, AtomicNumbersBeyondThirtyTwoBitsNeverBecomeRealElements) {
    struct Case {
        const char* field;
        bool real;   // the number names an element of the table
        int stored;  // after preparation, when exactly known; -1 otherwise
    };
    const Case integerCases[] = {
        {"6", true, 6},
        {"104", true, 104},
        {"105", false, 105},
        {"1000", false, 1000},
        {"2147483647", false, INT_MAX},
        {"-2147483648", false, 0},
        {"2147483648", false, -1},
        {"2147483654", false, -1},  // INT_MAX + 7
        {"4294967302", false, -1},  // 2^32 + 6: carbon, if it wrapped
        {"-4294967290", false, -1}, // -(2^32) + 6
        {"-2147483649", false, -1},
        {"99999999999999999999", false, -1},
        {"-99999999999999999999", false, -1},
    };
    const Case chargeCases[] = {
        {"6.0", true, 6},
        {"104.9", true, 104},
        {"-0.5", false, 0},
        {"1e308", false, -1},
        {"-1e308", false, -1},
        {"4294967302.0", false, -1},
        {"2147483648.0", false, -1},
        {"-3e9", false, -1},
        {"inf", false, -1},
        {"-inf", false, -1},
        {"nan", false, -1},
    };
    for (Kind kind : {yrma, gaussian, gamessAngstrom, priroda}) {
        SCOPED_TRACE(kindNames[kind]);
        const bool charges = kind == gamessAngstrom;
        const Case* cases = charges ? chargeCases : integerCases;
        const int count = charges ? std::size(chargeCases) : std::size(integerCases);
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i)  // 2 Å apart in x: no bonds
            rows.push_back({cases[i].field, std::to_string(2 * i) + ".0", "0.5", "-0.5"});
        emptyModel();
        readAndPrepare(kindCodes[kind], writeFixture(fileText(kind, rows)));
        ASSERT_EQ(count, molecule.atomCount) << "every row is an atom";
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(cases[i].field);
            const Atom& a = molecule.atoms[i];
            EXPECT_EQ(namesRealElement(a.atomicNumber), cases[i].real) << a.atomicNumber;
            if (cases[i].stored >= 0) {
                EXPECT_EQ(cases[i].stored, a.atomicNumber);
            }
            EXPECT_GE(a.atomicNumber, 0);
            // The rest of the row still counts: the atom stands where the file puts it.
            EXPECT_DOUBLE_EQ(2.0 * i - (count - 1), a.x);
            EXPECT_DOUBLE_EQ(0.0, a.y);
            EXPECT_DOUBLE_EQ(0.0, a.z);
            const int style = elementStyleIndex(a.atomicNumber);
            EXPECT_TRUE(style >= 0 && style < elementStyleCount) << style;
        }
        expectSoundFrame();
    }
}

// inf and nan in a row are no place in space: they must neither crash the
// program nor carry the other atoms off with them.
TEST(HostileInput, CoordinatesThatAreNotFiniteLeaveTheRestOfTheMolecule) {
    for (Kind kind : {yrma, gaussian, gamessAngstrom, priroda}) {
        SCOPED_TRACE(kindNames[kind]);
        const std::vector<Row> rows = rowsOf(kind, {{"6", "0.0", "0.0", "0.0"},
                                                    {"1", "nan", "0.0", "0.0"},
                                                    {"1", "0.0", "inf", "0.0"},
                                                    {"1", "0.0", "0.0", "-inf"},
                                                    {"8", "0.0", "0.0", "1.2"}});
        emptyModel();
        readAndPrepare(kindCodes[kind], writeFixture(fileText(kind, rows)));
        ASSERT_EQ(5, molecule.atomCount);
        const Atom& carbon = molecule.atoms[0];
        const Atom& oxygen = molecule.atoms[4];
        ASSERT_TRUE(std::isfinite(carbon.x) && std::isfinite(carbon.y) && std::isfinite(carbon.z));
        ASSERT_TRUE(std::isfinite(oxygen.x) && std::isfinite(oxygen.y) && std::isfinite(oxygen.z));
        EXPECT_NEAR(1.2, oxygen.z - carbon.z, 1e-12);
        bool bonded = false;
        for (int i = 0; i < molecule.bondCount; ++i)
            bonded = bonded || (molecule.bonds[i].first == 5 && molecule.bonds[i].second == 1);
        EXPECT_TRUE(bonded) << "the carbon and the oxygen 1.2 Å apart";
        EXPECT_TRUE(std::isfinite(viewExtent));
        EXPECT_GT(viewExtent, 0.0);
        expectSoundFrame();
        EXPECT_GE(countCalls("gluCylinder"), 1);
    }
}

TEST(HostileInput, HugeCoordinatesKeepTheExtentFiniteAndTheFrameSound) {
    const std::vector<Row> rows = {{"6", "1e308", "0", "0"},
                                   {"6", "-1e308", "1e308", "0"},
                                   {"6", "1e308", "1e308", "1e308"},
                                   {"8", "0", "0", "1.2"}};
    emptyModel();
    readAndPrepare(fileTypeGaussian, writeFixture(fileText(gaussian, rows)));
    ASSERT_EQ(4, molecule.atomCount);
    EXPECT_TRUE(std::isfinite(viewExtent));
    expectSoundFrame();
}

// A log read while its program still writes it ends anywhere: at every byte.
TEST(HostileInput, AFileCutAtAnyByteIsReadWithoutFault) {
    for (int k = yrma; k <= priroda; ++k) {
        const Kind kind = static_cast<Kind>(k);
        SCOPED_TRACE(kindNames[k]);
        const std::vector<Row> rows = rowsOf(kind, waterRows());
        const std::string text = fileText(kind, rows);
        const std::string path = writeFixture("");
        Watchdog watchdog(60);
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            writeFile(path, text.substr(0, cut));
            emptyModel();
            currentFileType = kindCodes[k];
            readCoordinates(path.c_str());
            // A row cut short, or a closing line cut before it closes, may
            // add one atom of presets; nothing more.
            ASSERT_GE(molecule.atomCount, 0) << cut;
            ASSERT_LE(molecule.atomCount, 4) << cut;
            // Every row before the last stored one was read whole.
            for (int i = 0; i + 1 < molecule.atomCount && i < 3; ++i) {
                const double scale = kind == gamessBohr ? bohrInAngstrom : 1.0;
                EXPECT_DOUBLE_EQ(std::atof(rows[i].y.c_str()) * scale, molecule.atoms[i].y) << cut;
            }
            prepareMolecule();
            computeViewExtent();
            EXPECT_TRUE(std::isfinite(viewExtent)) << cut;
        }
        // The whole file gives the whole block.
        EXPECT_EQ(3, molecule.atomCount);
    }
}

TEST(HostileInput, ADirectoryIsNeitherDetectedNorReadForever) {
    const std::string directory = freshDirectory();
    {
        Watchdog watchdog(10);
        currentFileType = fileTypeNone;
        const int kind = detectFileType(directory.c_str());
        EXPECT_TRUE(kind == fileTypeNone || kind == 1) << kind;
    }
    for (int k = yrma; k <= priroda; ++k) {
        SCOPED_TRACE(kindNames[k]);
        emptyModel();
        molecule.atomCount = 1;
        molecule.atoms[0] = {6, 0.5, 0.25, 0.0};
        Watchdog watchdog(10);
        currentFileType = kindCodes[k];
        readCoordinates(directory.c_str());
        EXPECT_EQ(1, molecule.atomCount) << "nothing read, the molecule stays";
        EXPECT_EQ(0.5, molecule.atoms[0].x);
    }
}

// ---------------------------------------------------------------------------
// Reload of a file that changed after start-up.

TEST(HostileInput, ReloadAfterTheFileChangedShowsWhatItNowHoldsOrKeepsTheMolecule) {
    const std::vector<Row> water = waterRows();
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
        int fewestAtoms, mostAtoms;  // after Reload
        bool keepsMolecule;          // the same atoms as before
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&) {}, 3, 3, true},
        {"a longer block appended",
         [](const std::string& p) {
             std::ofstream(p, std::ios::app) << blockText(gaussian, gridRows(5));
         },
         5, 5, false},
        {"rewritten with a shorter block",
         [](const std::string& p) { writeFile(p, fileText(gaussian, gridRows(2))); }, 2, 2, false},
        {"grown to thousands of atoms",
         [](const std::string& p) { writeFile(p, fileText(gaussian, gridRows(3000))); }, 3000, 3000, false},
        {"cut in the middle of its second row",
         [](const std::string& p) {
             const std::string t = fileText(gaussian, gridRows(3));
             writeFile(p, t.substr(0, t.find("  2  6  0") + 12));
         },
         1, 2, false},
        {"emptied", [](const std::string& p) { writeFile(p, ""); }, 3, 3, true},
        {"deleted", [](const std::string& p) { unlink(p.c_str()); }, 3, 3, true},
        {"replaced by a directory",
         [](const std::string& p) {
             unlink(p.c_str());
             mkdir(p.c_str(), 0700);
         },
         3, 3, true},
        {"replaced by random bytes", [](const std::string& p) { writeFile(p, randomBytes(1 << 16, 5)); },
         3, 3, true},
        {"replaced by NUL bytes", [](const std::string& p) { writeFile(p, std::string(1 << 16, '\0')); },
         3, 3, true},
        {"replaced by a Priroda file", [](const std::string& p) { writeFile(p, fileText(priroda, waterRows())); },
         3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFixture(fileText(gaussian, water), "run.log");
        emptyModel();
        ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
        ASSERT_LT(path.size(), sizeof inputPath);
        std::strcpy(inputPath, path.c_str());
        readAndPrepare(fileTypeGaussian, path);
        ASSERT_EQ(3, molecule.atomCount);
        const Molecule before = molecule;

        c.change(path);
        clearRecordedCalls();
        {
            Watchdog watchdog(30);
            onCommand(1, IDM_RELOAD, 0);
        }
        EXPECT_EQ(1, countCalls("glutPostRedisplay"));
        EXPECT_GE(molecule.atomCount, c.fewestAtoms);
        EXPECT_LE(molecule.atomCount, c.mostAtoms);
        if (c.keepsMolecule) {
            ASSERT_EQ(before.atomCount, molecule.atomCount);
            for (int i = 0; i < before.atomCount; ++i) {
                EXPECT_EQ(before.atoms[i].atomicNumber, molecule.atoms[i].atomicNumber);
                EXPECT_NEAR(before.atoms[i].x, molecule.atoms[i].x, 1e-12);
                EXPECT_NEAR(before.atoms[i].y, molecule.atoms[i].y, 1e-12);
                EXPECT_NEAR(before.atoms[i].z, molecule.atoms[i].z, 1e-12);
            }
            EXPECT_EQ(before.bondCount, molecule.bondCount);
        }
        EXPECT_TRUE(std::isfinite(viewExtent));
        expectSoundFrame();
    }
}

// ---------------------------------------------------------------------------
// Inputs the fuzzers found, kept in data/ beside this file.

// Reads of every length up to a little more than a piece: the file is read in
// large blocks, and wherever a block ends the answer must be the same.
constexpr int shortestReads = 1, longestShortReads = 101;  // bytes

TEST(HostileInput, EveryInputTheFuzzersFoundIsReadWithoutFault) {
    struct Case {
        const char* file;
        Answer answer;
        int kind;  // what detection names, or -1 where only agreement matters
    };
    const std::vector<Case> cases = {
        {"hostile-markers-in-binary", anyAnswer, -1},
        // One piece completes the GAMESS bohr pair and the Priroda marker:
        // GAMESS wins, also when a read ends inside that piece.
        {"hostile-detect-markers-across-reads", noAtoms, fileTypeGamess},
        // The same with the YRMA keyword after the Priroda marker: YRMA wins.
        {"hostile-detect-yrma-priroda-across-reads", noAtoms, fileTypeYrma},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = std::string(ZARVEX_SOURCE_DIR) + "/tests/app/data/" + c.file;
        ASSERT_EQ(0, access(path.c_str(), R_OK));
        expectAnswer(runOn(path), c.answer);

        Watchdog watchdog(60);
        ScopedReadLimits limits;
        readLimits.pieceChunkLimit = pieceChunkSize;
        const int kind = detectFileType(path.c_str());
        if (c.kind >= 0) {
            EXPECT_EQ(c.kind, kind);
        }
        std::string differing;  // "reads of n bytes: kind" for each read length that disagrees
        for (int reads = shortestReads; reads <= longestShortReads; ++reads) {
            readLimits.pieceChunkLimit = reads;
            const int again = detectFileType(path.c_str());
            if (again != kind) differing += " " + std::to_string(reads) + ":" + std::to_string(again);
        }
        EXPECT_EQ("", differing) << "detection in whole reads gives " << kind
                                 << "; in reads of n bytes, n:kind";
        for (int k = fileTypeYrma; k <= fileTypePriroda; ++k) {
            SCOPED_TRACE(k);
            readLimits.pieceChunkLimit = pieceChunkSize;
            emptyModel();
            currentFileType = k;
            readCoordinates(path.c_str());
            const Molecule whole = molecule;
            for (int reads = shortestReads; reads <= longestShortReads; reads += 10) {
                readLimits.pieceChunkLimit = reads;
                emptyModel();
                readCoordinates(path.c_str());
                ASSERT_EQ(whole.atomCount, molecule.atomCount) << "in reads of " << reads << " bytes";
                // Field by field, bit for bit: the padding inside an Atom holds nothing.
                for (int i = 0; i < whole.atomCount; ++i) {
                    const Atom& a = molecule.atoms[i];
                    const Atom& b = whole.atoms[i];
                    ASSERT_TRUE(a.atomicNumber == b.atomicNumber && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
                                std::memcmp(&a.y, &b.y, sizeof a.y) == 0 && std::memcmp(&a.z, &b.z, sizeof a.z) == 0)
                        << "atom " << i << " in reads of " << reads << " bytes";
                }
            }
            prepareMolecule();
            computeViewExtent();
            expectSoundFrame();
        }
    }
}

// ---------------------------------------------------------------------------
// A gzip bomb: a block of more rows than any count of 32 bits holds.

// The gzip file of `head`, `rows` empty rows and `tail`, made without
// compressing the rows one by one: once the deflater's window is all newlines,
// the deflate blocks of one mebibyte of them are the same bytes every time,
// and the checksum of the whole follows from that of the parts.
std::string gzippedEmptyRows(const std::string& head, long long rows, const std::string& tail) {
    const long long chunk = 1 << 20;
    const std::string newlines(static_cast<size_t>(chunk), '\n');
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);  // raw: the wrapper is written here
    std::string body;
    std::vector<unsigned char> out(2 * chunk);
    auto deflateSome = [&](const std::string& in, int flush) {
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        s.avail_in = static_cast<uInt>(in.size());
        std::string made;
        do {
            s.next_out = out.data();
            s.avail_out = static_cast<uInt>(out.size());
            deflate(&s, flush);
            made.append(reinterpret_cast<char*>(out.data()), out.size() - s.avail_out);
        } while (s.avail_out == 0);
        return made;
    };
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(head.data()), static_cast<uInt>(head.size()));
    const uLong chunkCrc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(newlines.data()),
                                 static_cast<uInt>(chunk));
    body += deflateSome(head, Z_NO_FLUSH);
    // Two chunks fill the window with newlines; the third's bytes repeat.
    long long left = rows;
    std::string repeated;
    for (int i = 0; i < 3 && left >= chunk; ++i, left -= chunk) {
        repeated = deflateSome(newlines, Z_SYNC_FLUSH);
        body += repeated;
        crc = crc32_combine(crc, chunkCrc, static_cast<z_off_t>(chunk));
    }
    for (; left >= chunk; left -= chunk) {
        body += repeated;
        crc = crc32_combine(crc, chunkCrc, static_cast<z_off_t>(chunk));
    }
    const std::string rest = newlines.substr(0, static_cast<size_t>(left)) + tail;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(rest.size()));
    body += deflateSome(rest, Z_FINISH);
    deflateEnd(&s);
    const unsigned long long size = head.size() + static_cast<unsigned long long>(rows) + tail.size();
    std::string file("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    file += body;
    for (int i = 0; i < 4; ++i) file += static_cast<char>((crc >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) file += static_cast<char>((size >> (8 * i)) & 0xFF);
    return file;
}

// 2^31 + 300,000 blank lines in a block of one row: a blank line is no row,
// so the block ends at the first of them and the rest is looked through for
// a header, with no row counted.
TEST(HostileInput, ABlockOfMoreBlankLinesThanThirtyTwoBitsCountEndsAtTheFirst) {
    const long long rows = (1LL << 31) + 300000;
    const std::string row = "      1          6           0        1.000000    2.000000    3.000000\n";
    const std::string path =
        writeFixture(gzippedEmptyRows(fileStart(gaussian) + gaussianHeader + row, rows,
                                      std::string(gaussianRule) + " Normal termination.\n"),
                     "bomb.log.gz");
    const ProgramRun run = runProgram({"zarvex", path}, 300);
    expectAnswer(run, window);
    EXPECT_FALSE(contains(run.err, "atoms are shown.")) << run.err;

    emptyModel();
    {
        Watchdog watchdog(300);
        currentFileType = fileTypeGaussian;
        readCoordinates(path.c_str());
    }
    ASSERT_EQ(1, molecule.atomCount);
    EXPECT_EQ(0, droppedAtomCount);
    EXPECT_EQ(6, molecule.atoms[0].atomicNumber);
}

// ---------------------------------------------------------------------------
// Reload of a named pipe whose writer is silent.

// The window must keep answering: Reload returns at once, the molecule
// stays while nothing comes, a block that comes is shown while the writer
// still lives, and the pipe is read to its end when the writer closes it.
TEST(HostileInput, ReloadOfAPipeWithASilentWriterNeverHoldsTheWindow) {
    const std::string path = writeFixture(fileText(gaussian, waterRows()), "run.log");
    emptyModel();
    ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
    std::strcpy(inputPath, path.c_str());
    readAndPrepare(fileTypeGaussian, path);
    ASSERT_EQ(3, molecule.atomCount);
    const Molecule before = molecule;

    ASSERT_EQ(0, unlink(path.c_str()));
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    // This process holds the pipe open for writing, and writes nothing yet.
    const int writer = open(path.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    clearRecordedCalls();
    {
        Watchdog watchdog(10);
        onCommand(1, IDM_RELOAD, 0);
    }
    EXPECT_TRUE(reloadPending());
    EXPECT_EQ(1, countCalls("glutTimerFunc"));
    EXPECT_EQ(0, countCalls("glutPostRedisplay"));
    // A second Reload meanwhile starts no second reading.
    onCommand(1, IDM_RELOAD, 0);
    for (int i = 0; i < 5; ++i) {
        usleep(20000);
        pollReload(0);
    }
    EXPECT_TRUE(reloadPending());
    ASSERT_EQ(before.atomCount, molecule.atomCount);
    EXPECT_EQ(before.atoms[0].atomicNumber, molecule.atoms[0].atomicNumber);

    // A whole block comes: it is shown, though the writer lives on.
    const std::string grown = fileStart(gaussian) + blockText(gaussian, gridRows(5));
    ASSERT_EQ(static_cast<ssize_t>(grown.size()), write(writer, grown.data(), grown.size()));
    for (int i = 0; i < 500 && molecule.atomCount != 5; ++i) {
        usleep(10000);
        pollReload(0);
    }
    EXPECT_EQ(5, molecule.atomCount);
    EXPECT_TRUE(reloadPending());

    // The writer ends: the reading ends with the last block of all.
    const std::string last = blockText(gaussian, gridRows(4)) + " Normal termination.\n";
    ASSERT_EQ(static_cast<ssize_t>(last.size()), write(writer, last.data(), last.size()));
    close(writer);
    for (int i = 0; i < 500 && reloadPending(); ++i) {
        usleep(10000);
        pollReload(0);
    }
    EXPECT_FALSE(reloadPending());
    EXPECT_EQ(4, molecule.atomCount);
    EXPECT_TRUE(std::isfinite(viewExtent));
    unlink(path.c_str());
}

// ---------------------------------------------------------------------------
// A file still being written: its last block is cut, or only its header is there.

TEST(HostileInput, AFileBeingWrittenShowsItsLastCompleteBlockAtStartUpAndOnReload) {
    const std::string two = fileStart(gaussian) + blockText(gaussian, gridRows(3)) + blockText(gaussian, gridRows(4));
    const std::string next = blockText(gaussian, gridRows(6));
    struct Case {
        const char* name;
        std::string tail;  // after the two complete blocks
    };
    const Case cases[] = {
        {"cut inside a row of the third block", next.substr(0, next.find("  3  6  0") + 7)},
        {"cut after the third block's rows, before its rule", next.substr(0, next.rfind(" ---"))},
        {"cut inside the third block's closing rule", next.substr(0, next.size() - 20)},
        {"only the third block's header", std::string(gaussianHeader).substr(0, 70)},
        {"the third block's header and skipped lines", gaussianHeader},
        {"an empty third block", std::string(gaussianHeader) + gaussianRule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start-up on the cut file: the second block.
        const std::string path = writeFixture(two + c.tail, "run.log");
        emptyModel();
        readAndPrepare(fileTypeGaussian, path);
        EXPECT_EQ(4, molecule.atomCount);
        // Start-up on the whole file, then Reload once it is cut the same way.
        writeFile(path, two + next);
        ASSERT_EQ(fileTypeGaussian, detectFileType(path.c_str()));
        std::strcpy(inputPath, path.c_str());
        emptyModel();
        readAndPrepare(fileTypeGaussian, path);
        ASSERT_EQ(6, molecule.atomCount);
        writeFile(path, two + c.tail);
        onCommand(1, IDM_RELOAD, 0);
        EXPECT_EQ(4, molecule.atomCount);
        // A header just written after the complete blocks keeps the molecule.
        const std::string header(gaussianHeader);
        writeFile(path, two + header.substr(0, header.find('\n') + 1));
        onCommand(1, IDM_RELOAD, 0);
        EXPECT_EQ(4, molecule.atomCount);
    }
    // A file whose only block is cut shows its rows, but for the row still being written.
    const std::string only = fileStart(gaussian) + next.substr(0, next.find("  3  6  0") + 7);
    emptyModel();
    readAndPrepare(fileTypeGaussian, writeFixture(only));
    EXPECT_EQ(2, molecule.atomCount);
}

// A GAMESS block ends at a line that is no row: a last row of which only
// the start is written yet ends no block, at start-up nor on Reload.
TEST(HostileInput, AGamessRowBeingWrittenEndsNoBlockAtStartUpNorOnReload) {
    const std::string two =
        fileStart(gamessAngstrom) + blockText(gamessAngstrom, gridRows(3)) + blockText(gamessAngstrom, gridRows(4));
    const std::string next = blockText(gamessAngstrom, gridRows(6));
    const size_t lastRow = next.rfind(" X ");
    const std::string cuts[] = {next.substr(0, lastRow + 1), next.substr(0, lastRow + 2),
                                next.substr(0, next.size() - 1) + " INTERNUCLEAR"};
    for (const std::string& tail : cuts) {
        SCOPED_TRACE(tail.substr(lastRow));
        const std::string path = writeFixture(two + tail, "run.log");
        ASSERT_EQ(fileTypeGamess, detectFileType(path.c_str()));
        emptyModel();
        readAndPrepare(fileTypeGamess, path);
        EXPECT_EQ(4, molecule.atomCount);
        writeFile(path, two + next);
        std::strcpy(inputPath, path.c_str());
        emptyModel();
        readAndPrepare(fileTypeGamess, path);
        ASSERT_EQ(6, molecule.atomCount);
        writeFile(path, two + tail);
        onCommand(1, IDM_RELOAD, 0);
        EXPECT_EQ(4, molecule.atomCount);
    }
}

}  // namespace
