// Stepping through the geometries of a file: the keys, the caption, Reload.
#include "app/geometries.h"

#include <GL/freeglut.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/coordinates.h"
#include "app/startup.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/input.h"
#include "input/readers.h"
#include "model/molecule.h"
#include "render/frame.h"
#include "support/recorder.h"
#include "support/outputs.h"
#include "support/support.h"
#include "view/handlers.h"
#include "view/orientation.h"
#include "support/realdata.h"

namespace {

// One block as a literal reading sees it: fgets pieces, strstr, sscanf.
struct LiteralBlock {
    // Stays empty when the line directly above the header is no rule; blocks without a title then
    // count as one kind among themselves.
    std::string title;     // Gaussian: the last non-blank line above the rule above the header
    bool bohr = false;     // GAMESS: a bohr block
    std::vector<Atom> atoms;
};

// Strips spaces as well as CR and LF, so the same title compares equal whatever padding or line
// ending follows it, and a blank line becomes empty.
std::string trimmedEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// Every complete block with rows of a Gaussian file, in file order.
std::vector<LiteralBlock> gaussianBlocks(const std::string& path) {
    // Reads the file by its own simple rules instead of calling the program's readers, so the
    // tests have an independent list of geometries to hold the program against.
    std::vector<LiteralBlock> blocks;
    std::FILE* f = std::fopen(path.c_str(), "r");
    char buf[80];
    std::vector<std::string> lines;  // whole lines seen, for the titles
    std::string line;
    while (std::fgets(buf, sizeof buf, f)) {
        // A line longer than 79 characters comes from fgets in pieces. They are joined here until
        // the newline, so that `lines` holds whole lines, while the header is looked for in each
        // piece.
        line += buf;
        // The header occurs in two spacings, which differ only in where one blank stands around
        // the second "Atomic"; either one opens a block.
        const bool header = std::strstr(buf, "Center     Atomic     Atomic              Coordinates (Angstroms)") ||
                            std::strstr(buf, "Center     Atomic      Atomic             Coordinates (Angstroms)");
        if (!header) {
            if (!line.empty() && line.back() == '\n') {
                lines.push_back(line);
                line.clear();
            }
            continue;
        }
        LiteralBlock block;
        // The header itself is never pushed, so the last entry of `lines` is the line directly
        // above it.
        size_t above = lines.size();
        if (above >= 1 && lines[above - 1].find(std::string(69, '-')) != std::string::npos) {
            // Starts below the rule and goes upwards past blank lines. With five lines seen, the
            // rule is lines[4] and the first one tried is lines[3]; testing before decrementing
            // lets the unsigned index reach 0 without wrapping.
            for (size_t i = above - 1; i-- > 0;) {
                if (trimmedEnd(lines[i]).find_first_not_of(' ') != std::string::npos) {
                    block.title = trimmedEnd(lines[i]);
                    break;
                }
            }
        }
        // Without this the header's text would be stuck to the front of the next line collected
        // after the block.
        line.clear();
        // Skips the second heading line and the rule under it. That rule must be consumed here, or
        // the row loop would take it for the closing one and find a block without rows.
        std::fgets(buf, sizeof buf, f);
        std::fgets(buf, sizeof buf, f);
        // Stays false when the file ends among the rows, so a block cut off there is not listed.
        bool complete = false;
        while (std::fgets(buf, sizeof buf, f)) {
            if (std::strstr(buf, std::string(69, '-').c_str())) {
                complete = true;
                break;
            }
            // A row that does not parse still adds an atom, with number -1 and zero for each
            // coordinate not read, so it shows up as a difference instead of vanishing from the
            // count.
            long centre, number = -1, type;
            Atom a = {-1, 0.0, 0.0, 0.0};
            std::sscanf(buf, "  %ld  %ld  %ld  %lf  %lf  %lf \n", &centre, &number, &type, &a.x, &a.y, &a.z);
            a.atomicNumber = static_cast<int>(number);
            block.atoms.push_back(a);
        }
        if (complete && !block.atoms.empty()) blocks.push_back(block);
    }
    std::fclose(f);
    return blocks;
}

// Every complete block with rows of a GAMESS file, in file order.
std::vector<LiteralBlock> gamessBlocks(const std::string& path) {
    std::vector<LiteralBlock> blocks;
    std::FILE* f = std::fopen(path.c_str(), "r");
    char buf[100];
    while (std::fgets(buf, sizeof buf, f)) {
        // A fresh block for each line read: no unit or atoms can carry over from the block before.
        LiteralBlock block;
        int skipped;
        if (std::strstr(buf, "COORDINATES OF ALL ATOMS ARE (ANGS)")) {
            // The two headings are followed by different numbers of lines before the first atom:
            // two after the angstrom one, one after the bohr one.
            skipped = 2;
        } else if (std::strstr(buf, "ATOM      ATOMIC                      COORDINATES (BOHR)")) {
            skipped = 1;
            block.bohr = true;
        } else {
            continue;
        }
        for (int i = 0; i < skipped; ++i) std::fgets(buf, sizeof buf, f);
        bool complete = false;
        while (std::fgets(buf, sizeof buf, f)) {
            // As large as `buf`, so that the unbounded %s cannot write past its end.
            char name[100];
            double charge = 0.0, x = 0.0, y = 0.0, z = 0.0;
            std::sscanf(buf, "  %s  %lf  %lf  %lf  %lf \n", name, &charge, &x, &y, &z);
            // There is no closing rule here: the rows end at the first line that gives no charge.
            // On a blank line sscanf assigns nothing, so the charge keeps the 0.0 it was set to
            // for this row. A file that ends before such a line leaves the block incomplete.
            if (charge == 0.0) {
                complete = true;
                break;
            }
            // Angstrom values are multiplied by exactly 1.0, which leaves them unchanged, so one
            // expression serves both units.
            const double s = block.bohr ? bohrInAngstrom : 1.0;
            block.atoms.push_back({static_cast<int>(charge), x * s, y * s, z * s});
        }
        if (complete && !block.atoms.empty()) blocks.push_back(block);
    }
    std::fclose(f);
    return blocks;
}

// The geometries the keys step through: the blocks of the last one's title
// or unit, a block that repeats the previous one's atoms exactly left out.
std::vector<std::vector<Atom>> steps(const std::vector<LiteralBlock>& blocks, bool byTitle) {
    std::vector<std::vector<Atom>> out;
    // Needs at least one block, as back() of an empty vector is undefined.
    const LiteralBlock& last = blocks.back();
    for (const LiteralBlock& b : blocks) {
        if (byTitle ? b.title != last.title : b.bohr != last.bohr) continue;
        // Only the geometry kept last is compared, so blocks A, A, B, A give A, B, A: a return to
        // an earlier geometry is a step of its own. Blocks of another title or unit in between
        // were skipped above and do not separate two repeats.
        if (!out.empty() && sameAtoms(out.back(), b.atoms)) continue;
        out.push_back(b.atoms);
    }
    return out;
}

// The block's atoms prepared as the window shows them.
Molecule prepared(const std::vector<Atom>& atoms) {
    // prepareMolecule() works on the global molecule, so the one on show is put aside and restored
    // afterwards. The expected atoms go through the same preparation as the shown ones, which is
    // what makes an exact comparison possible.
    const Molecule saved = molecule;
    molecule = Molecule{};
    setAtomCount(static_cast<int>(atoms.size()));
    for (int i = 0; i < molecule.atomCount; ++i) molecule.atoms[i] = atoms[static_cast<size_t>(i)];
    prepareMolecule();
    const Molecule result = molecule;
    molecule = saved;
    return result;
}

::testing::AssertionResult shows(const std::vector<Atom>& atoms) {
    // Compares with the global molecule as it is now. The bytes of each coordinate must agree; of
    // the bonds only the number is compared.
    const Molecule expected = prepared(atoms);
    if (expected.atomCount != molecule.atomCount)
        return ::testing::AssertionFailure() << molecule.atomCount << " atoms, not " << expected.atomCount;
    for (int i = 0; i < expected.atomCount; ++i) {
        const Atom& a = molecule.atoms[i];
        const Atom& e = expected.atoms[i];
        if (a.atomicNumber != e.atomicNumber || std::memcmp(&a.x, &e.x, sizeof a.x) != 0 ||
            std::memcmp(&a.y, &e.y, sizeof a.y) != 0 || std::memcmp(&a.z, &e.z, sizeof a.z) != 0)
            return ::testing::AssertionFailure() << "atom " << i << " differs";
    }
    if (expected.bondCount != molecule.bondCount) return ::testing::AssertionFailure() << "bonds differ";
    return ::testing::AssertionSuccess();
}

// A quarter turn about z. It differs from the identity, so a step or a Reload that reset the
// orientation would be noticed.
const float turned[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Start-up on the file as the program runs it, then a turn and a zoom.
void startOn(const std::string& path) {
    // Ends any stepping left from an earlier start, so that the caption is empty again and the
    // list belongs to this file.
    stopSteppingGeometries();
    molecule = Molecule{};
    ASSERT_NE(fileTypeNone, detectFileType(path.c_str()));
    std::snprintf(inputPath, sizeof inputPath, "%s", path.c_str());
    readCoordinates(inputPath);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GT(molecule.atomCount, 0);
    prepareMolecule();
    computeViewExtent();
    // Comes after computeViewExtent(), which would otherwise overwrite it. The factor makes the
    // zoom differ from the computed extent, so a step that computed it anew would be caught.
    viewExtent *= 1.44;
    std::memcpy(orientationMatrix, turned, sizeof turned);
}

// The caption's "Geometry K of N", without the energy that these files print for every geometry.
std::string captionCount() {
    const std::string caption = geometryCaption();
    const size_t energy = caption.find(", E = ");
    EXPECT_NE(std::string::npos, energy) << caption;
    return caption.substr(0, energy);
}

// Clears the record first, so the count belongs to this key alone. What the key recorded remains
// for checks that follow the call.
int redisplaysAfter(int key) {
    clearRecordedCalls();
    onSpecialKey(key, 0, 0);
    return countCalls("glutPostRedisplay");
}

struct Stepping {
    const char* name;
    std::string path;
    bool byTitle;
    const char* atStartUp;  // the caption before any key: the last geometry's energy, which each file prints
};

TEST(Geometries, StepKeysShowEachGeometryOfARealOptimisationExactly) {
    const Stepping files[] = {
        {"Gaussian example", std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log", true,
         "Last geometry, E = -232.248621 Eh"},
        {"GAMESS optimisation", realDataFile("gamess/gamess1998_cl2o_opt.gamout"), false,
         "Last geometry, E = -989.114806 Eh"},
        {"Gaussian optimisation", realDataFile("gaussian/g03_benzene_opt.g03"), true,
         "Last geometry, E = -232.258929 Eh"},
    };
    for (const Stepping& file : files) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(std::ifstream(file.path).good()) << "no real output file " << file.path;
        const std::vector<std::vector<Atom>> expected =
            steps(file.byTitle ? gaussianBlocks(file.path) : gamessBlocks(file.path), file.byTitle);
        ASSERT_GE(expected.size(), 2u);
        const std::string count = std::to_string(expected.size());
        startOn(file.path);
        EXPECT_TRUE(shows(expected.back())) << "start-up shows the last";
        EXPECT_STREQ(file.atStartUp, geometryCaption());
        const double extent = viewExtent;

        // At the last, End and Page Down do not move; the first key shows the caption.
        EXPECT_EQ(1, redisplaysAfter(GLUT_KEY_END));
        EXPECT_EQ("Geometry " + count + " of " + count, captionCount());
        // The list gives the shown geometry the energy that start-up found.
        EXPECT_EQ("Geometry " + count + " of " + count + std::string(file.atStartUp).substr(13), geometryCaption());
        EXPECT_EQ(0, redisplaysAfter(GLUT_KEY_PAGE_DOWN));
        EXPECT_EQ(0, redisplaysAfter(GLUT_KEY_END));
        // Backwards to the first, each one as its block holds it.
        for (size_t k = expected.size() - 1; k-- > 0;) {
            SCOPED_TRACE(k);
            EXPECT_EQ(1, redisplaysAfter(GLUT_KEY_PAGE_UP));
            EXPECT_TRUE(shows(expected[k]));
            EXPECT_EQ("Geometry " + std::to_string(k + 1) + " of " + count, captionCount());
        }
        EXPECT_EQ(0, redisplaysAfter(GLUT_KEY_PAGE_UP));
        EXPECT_EQ(0, redisplaysAfter(GLUT_KEY_HOME));
        EXPECT_EQ(1, redisplaysAfter(GLUT_KEY_END));
        EXPECT_TRUE(shows(expected.back()));
        EXPECT_EQ(1, redisplaysAfter(GLUT_KEY_HOME));
        EXPECT_TRUE(shows(expected.front()));
        EXPECT_EQ(1, redisplaysAfter(GLUT_KEY_PAGE_DOWN));
        EXPECT_TRUE(shows(expected[1]));
        // The turn, the zoom and the lights stay.
        EXPECT_EQ(0, std::memcmp(turned, orientationMatrix, sizeof turned));
        EXPECT_EQ(extent, viewExtent);
        EXPECT_EQ(0, countCalls("glLightfv"));

        // Reload after stepping shows the last, with the caption.
        clearRecordedCalls();
        onCommand(1, IDM_RELOAD, 0);
        EXPECT_EQ(1, countCalls("glutPostRedisplay"));
        EXPECT_TRUE(shows(expected.back()));
        EXPECT_EQ("Geometry " + count + " of " + count, captionCount());
        EXPECT_EQ(0, std::memcmp(turned, orientationMatrix, sizeof turned));
    }
    stopSteppingGeometries();
}

TEST(Geometries, OtherKeysAreNoStepKeys) {
    startOn(std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log");
    for (int key : {GLUT_KEY_LEFT, GLUT_KEY_UP, GLUT_KEY_F1, GLUT_KEY_INSERT}) EXPECT_FALSE(onGeometryKey(key));
    EXPECT_STREQ("Last geometry, E = -232.248621 Eh", geometryCaption());
    for (int key : {GLUT_KEY_PAGE_UP, GLUT_KEY_PAGE_DOWN, GLUT_KEY_HOME, GLUT_KEY_END}) EXPECT_TRUE(onGeometryKey(key));
    stopSteppingGeometries();
}

// The caption is drawn over the frame only from the first step key on: white
// HELVETICA_12 text at (8, 36) from the top-left, in the overlay pass, so
// without depth test and lighting.
TEST(Geometries, CaptionIsDrawnFromTheFirstStepKeyOn) {
    struct Text {
        int x, y;
        std::vector<double> colour;
        std::string chars;
        bool depthOff, lightingOff;
    };
    auto textsDrawn = [] {
        std::vector<Text> texts;
        std::vector<double> colour;
        bool depthOff = false, lightingOff = false;
        for (const RecordedCall& c : recordedCalls) {
            if (c.name == "glDisable" && c.args[0] == GL_DEPTH_TEST) depthOff = true;
            if (c.name == "glDisable" && c.args[0] == GL_LIGHTING) lightingOff = true;
            if (c.name == "glColor3f") colour = c.args;
            if (c.name == "glRasterPos2i")
                texts.push_back({int(c.args[0]), int(c.args[1]), colour, "", depthOff, lightingOff});
            if (c.name == "glutBitmapCharacter" && !texts.empty()) {
                EXPECT_EQ(12.0, c.args[0]) << "HELVETICA_12";
                texts.back().chars += static_cast<char>(static_cast<unsigned char>(c.args[1]));
            }
        }
        return texts;
    };
    startOn(std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log");
    reshapeWindow(600, 600);
    clearRecordedCalls();
    displayFrame();
    for (const Text& t : textsDrawn()) EXPECT_EQ(std::string::npos, t.chars.find("Geometry")) << t.chars;

    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    clearRecordedCalls();
    displayFrame();
    int captions = 0;
    for (const Text& t : textsDrawn()) {
        if (t.chars.find("Geometry") == std::string::npos) continue;
        ++captions;
        EXPECT_EQ("Geometry 2 of 3, E = -232.248620 Eh", t.chars);
        EXPECT_EQ(8, t.x);
        EXPECT_EQ(36, t.y);
        EXPECT_EQ(std::vector<double>({1.0, 1.0, 1.0}), t.colour);
        EXPECT_TRUE(t.depthOff && t.lightingOff);
    }
    EXPECT_EQ(1, captions);
    EXPECT_EQ(1, countCalls("glutSwapBuffers"));
    stopSteppingGeometries();
}

// A list that memory ran out in says how far it got; stepping through it goes on.
TEST(Geometries, AListCutWhereMemoryRanOutSaysHowFarItGot) {
    startOn(std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log");
    GeometryIndex listed;
    ASSERT_TRUE(buildGeometryIndex(inputPath, currentFileType, &listed));
    ASSERT_EQ(3u, listed.geometries.size());
    listed.cut = true;
    ASSERT_TRUE(replaceGeometries(std::move(listed), false));
    EXPECT_EQ(0u, std::string(geometryCaption()).find("Geometry 3 of at least 3, ")) << geometryCaption();
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    EXPECT_EQ(0u, std::string(geometryCaption()).find("Geometry 2 of at least 3, ")) << geometryCaption();
    stopSteppingGeometries();
}

}  // namespace

namespace {

// The text waiting in the pipe, its writer gone, as after "cat file |":
// a reading end held meanwhile keeps the bytes; the text fits the pipe.
struct FilledPipe {
    int hold;
    FilledPipe(const std::string& pipe, const std::string& text) {
        // The reading end must be opened first: a non-blocking open for writing fails on a pipe
        // that has no reader. It also has to stay open after the writer closes, or the unread
        // bytes would be lost before the program opens the pipe.
        hold = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        const int f = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        EXPECT_EQ(static_cast<ssize_t>(text.size()), write(f, text.data(), text.size()));
        close(f);
    }
    ~FilledPipe() { close(hold); }
};

// What can be read only once is detected and read in one pass: a pipe opens
// as the file does, and its geometries step as the file's.
TEST(Geometries, APipeOpensAndStepsLikeTheFile) {
    const std::string file = std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log";
    startOn(file);
    const Molecule fromFile = molecule;
    onSpecialKey(GLUT_KEY_END, 0, 0);
    const std::string lastCaption = geometryCaption();
    onSpecialKey(GLUT_KEY_HOME, 0, 0);
    const Molecule firstFromFile = molecule;
    const std::string caption = geometryCaption();
    stopSteppingGeometries();

    const std::string pipe = freshDirectory() + "/run.log";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "gzip" : "plain");
        std::string text = readWholeFile(file);
        if (compressed) {
            const std::string packed = freshDirectory() + "/run.log.gz";
            gzFile out = gzopen(packed.c_str(), "wb");
            gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
            gzclose(out);
            text = readWholeFile(packed);
        }
        {
            ASSERT_LT(text.size(), 65536u);
            FilledPipe filled(pipe, text);
            molecule = Molecule{};
            stopSteppingGeometries();
            ASSERT_EQ(fileTypeGaussian, openInput(pipe.c_str(), &shownInput()));
            std::snprintf(inputPath, sizeof inputPath, "%s", pipe.c_str());
            readCoordinates(inputPath);
        }
        prepareMolecule();
        ASSERT_EQ(fromFile.atomCount, molecule.atomCount);
        for (int i = 0; i < molecule.atomCount; ++i) {
            EXPECT_EQ(fromFile.atoms[i].atomicNumber, molecule.atoms[i].atomicNumber);
            EXPECT_EQ(fromFile.atoms[i].x, molecule.atoms[i].x);
            EXPECT_EQ(fromFile.atoms[i].z, molecule.atoms[i].z);
        }
        // Its list, made at start, counts the geometries and gives the last one's energy.
        EXPECT_EQ(lastCaption, geometryCaption());
        // The pipe is gone, yet every geometry of it steps.
        onSpecialKey(GLUT_KEY_HOME, 0, 0);
        EXPECT_EQ(caption, geometryCaption());
        ASSERT_EQ(firstFromFile.atomCount, molecule.atomCount);
        for (int i = 0; i < molecule.atomCount; ++i) EXPECT_EQ(firstFromFile.atoms[i].y, molecule.atoms[i].y);
        // Reload of the ended pipe shows its last geometry, as the file's Reload does.
        onCommand(1, IDM_RELOAD, 0);
        for (int i = 0; i < 100 && reloadPending(); ++i) {
            usleep(10000);
            pollReload(0);
        }
        EXPECT_EQ(lastCaption, geometryCaption());
        ASSERT_EQ(fromFile.atomCount, molecule.atomCount);
        for (int i = 0; i < molecule.atomCount; ++i) EXPECT_EQ(fromFile.atoms[i].y, molecule.atoms[i].y);
        stopSteppingGeometries();
    }
}

// The program itself on standard input from a pipe, and on a process substitution.
TEST(Geometries, TheProgramOpensAPipeAndAProcessSubstitutionLikeTheFile) {
    const std::string file = std::string(ZARVEX_SOURCE_DIR) + "/examples/benzene.gaussian.log";
    const std::string err = freshDirectory() + "/err";
    const std::string program = ZARVEX_BINARY;
    // Both patterns get the same three arguments: file, program, error file. The second needs
    // numbered conversions because bash -c takes the program first, as $0, and the file as $1.
    const char* const commands[] = {
        "cat '%s' | env -u DISPLAY timeout 20 '%s' /dev/stdin 2>'%s' >/dev/null",
        "env -u DISPLAY timeout 20 bash -c 'exec \"$0\" <(cat \"$1\")' '%2$s' '%1$s' 2>'%3$s' >/dev/null",
    };
    for (const char* pattern : commands) {
        SCOPED_TRACE(pattern);
        char command[4096];
        std::snprintf(command, sizeof command, pattern, file.c_str(), program.c_str(), err.c_str());
        // The exit status is of no use, since without a display the run cannot succeed; what it
        // wrote to standard error decides.
        std::system(command);
        const std::string said = readWholeFile(err);
        // Without a display the run ends in the window library, after the file was read.
        EXPECT_EQ(std::string::npos, said.find("Incorrect file type.")) << said;
        EXPECT_EQ(std::string::npos, said.find("Can't find cartesian coordinates.")) << said;
        // Shows that the run got as far as opening a window. Without this check, a program that
        // never started would pass the two above with an empty error file.
        EXPECT_NE(std::string::npos, said.find("display")) << said;
    }
}

}  // namespace

namespace {

// Beyond the budget of rows kept for a pipe, the oldest geometries go, and
// the caption says how many.
TEST(Geometries, APipesOldestGeometriesBeyondTheBudgetAreDroppedAndTheCaptionSaysSo) {
    std::string text = " Entering Gaussian System\n";
    for (int step = 1; step <= 6; ++step) {
        text += "                         Standard orientation:\n ---------------------------------------------------------------------\n"
                " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                " Number     Number      Type              X           Y           Z\n"
                " ---------------------------------------------------------------------\n";
        for (int i = 1; i <= 3; ++i) {
            char row[128];
            std::snprintf(row, sizeof row, "      %d          6           0        %d.000000    0.000000    %d.000000\n", i,
                          step, i);
            text += row;
        }
        text += " ---------------------------------------------------------------------\n";
    }
    const std::string pipe = freshDirectory() + "/run.log";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    const long long budget = readLimits.keptRowsBudget;
    readLimits.keptRowsBudget = 3 * 250;  // a little more than the rows of three geometries
    {
        FilledPipe filled(pipe, text);
        molecule = Molecule{};
        stopSteppingGeometries();
        ASSERT_EQ(fileTypeGaussian, openInput(pipe.c_str(), &shownInput()));
        std::snprintf(inputPath, sizeof inputPath, "%s", pipe.c_str());
        readCoordinates(inputPath);
    }
    readLimits.keptRowsBudget = budget;
    ASSERT_EQ(3, molecule.atomCount);
    EXPECT_EQ(6.0, molecule.atoms[0].x);
    onSpecialKey(GLUT_KEY_END, 0, 0);
    EXPECT_STREQ("Geometry 6 of 6 (the first 3 not kept)", geometryCaption());
    onSpecialKey(GLUT_KEY_HOME, 0, 0);
    EXPECT_STREQ("Geometry 4 of 6 (the first 3 not kept)", geometryCaption());
    stopSteppingGeometries();
}

}  // namespace

namespace {

// The caption gives the shown geometry's energy with six decimals, and nothing where it has none.
TEST(Geometries, CaptionGivesTheShownGeometrysEnergy) {
    const std::string text = " Entering Gaussian System\n" + gaussianStandardBlock(1) +
                             " E2 =    -0.3795333610D-01 EUMP2 =    -0.75002282127454D+02\n" +
                             gaussianStandardBlock(2) + gaussianStandardBlock(3) +
                             " SCF Done:  E(RHF) =  -232.2489104     A.U. after    7 cycles\n" +
                             gaussianStandardBlock(3);
    startOn(writeFixture(text, "run.log"));
    onSpecialKey(GLUT_KEY_END, 0, 0);
    EXPECT_STREQ("Geometry 3 of 3, E = -232.248910 Eh", geometryCaption());
    onSpecialKey(GLUT_KEY_PAGE_UP, 0, 0);
    EXPECT_STREQ("Geometry 2 of 3", geometryCaption());
    onSpecialKey(GLUT_KEY_HOME, 0, 0);
    EXPECT_STREQ("Geometry 1 of 3, E = -75.002282 Eh", geometryCaption());
    stopSteppingGeometries();
}

// An energy as the SCF line prints it, and the caption that shows it: six
// decimals, with an exponent from a billion hartree on; a field that is no
// whole number is no energy.
TEST(Geometries, CaptionEnergiesKeepTheirWidth) {
    const struct {
        const char* field;
        const char* caption;
    } cases[] = {
        {"-76.4", "Geometry 2 of 2, E = -76.400000 Eh"},
        {"-999999999.9999994", "Geometry 2 of 2, E = -999999999.999999 Eh"},
        {"1e9", "Geometry 2 of 2, E = 1.000000e+09 Eh"},
        {"-1e308", "Geometry 2 of 2, E = -1.000000e+308 Eh"},
        {"1.7976931348623157e308", "Geometry 2 of 2, E = 1.797693e+308 Eh"},
        {"-0.1D+13", "Geometry 2 of 2, E = -1.000000e+12 Eh"},
        {"1e", "Geometry 2 of 2"},
        {"1e309", "Geometry 2 of 2"},
        {"-76.4**", "Geometry 2 of 2"},
    };
    auto block = [](const char* x) {
        return std::string("                         Standard orientation:\n"
                           " ---------------------------------------------------------------------\n"
                           " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
                           " Number     Number      Type              X           Y           Z\n"
                           " ---------------------------------------------------------------------\n"
                           "      1          6           0        ") +
               x + "    0.000000    0.000000\n ---------------------------------------------------------------------\n";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string text = " Entering Gaussian System\n" + block("0.000000") + " SCF Done:  E(RHF) =  -1.5     A.U.\n" +
                                 block("1.000000") + " SCF Done:  E(RHF) =  " + c.field + "     A.U. after    7 cycles\n";
        startOn(writeFixture(text, "run.log"));
        onSpecialKey(GLUT_KEY_END, 0, 0);
        EXPECT_STREQ(c.caption, geometryCaption());
        stopSteppingGeometries();
    }
}

}  // namespace

// A Gaussian block of two atoms `step` angstrom apart, under its title.
std::string twoAtomBlock(int step, const char* title = "Standard orientation:") {
    char rows[160];
    std::snprintf(rows, sizeof rows,
                  "      1          6           0        %d.000000    0.000000    0.000000\n"
                  "      2          1           0        0.000000    0.000000    0.000000\n",
                  step);
    const std::string rule = " ---------------------------------------------------------------------\n";
    return std::string("                         ") + title + "\n" + rule +
           " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
           " Number     Number      Type              X           Y           Z\n" +
           rule + rows + rule;
}

double shownSpan() { return molecule.atoms[0].x - molecule.atoms[1].x; }

// The step keys list the file that start-up opened, as it was then: a file
// renamed over the path, grown or rewritten shorter in place shows none of
// its rows and nothing new until Reload opens the path again.
TEST(Geometries, TheStepKeysListTheFileAsStartUpOpenedIt) {
    const std::string header = " Entering Gaussian System\n";
    const std::string opened = header + twoAtomBlock(1) + twoAtomBlock(2) + twoAtomBlock(3);
    struct Case {
        const char* change;
        const char* listed;    // the caption after End
        const char* reloaded;  // after Reload and End
    };
    const Case cases[] = {
        {"renamed over", "Geometry 3 of 3", "Geometry 2 of 2"},
        {"grown", "Geometry 3 of 3", "Geometry 4 of 4"},
        {"rewritten shorter", "", "Geometry 1 of 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const std::string path = writeFixture(opened, "run.log");
        startOn(path);
        ASSERT_EQ(3.0, shownSpan());
        const std::string change = c.change;
        if (change == "renamed over") {
            const std::string other = freshDirectory() + "/other.log";
            std::ofstream(other) << header + twoAtomBlock(7) + twoAtomBlock(8);
            ASSERT_EQ(0, std::rename(other.c_str(), path.c_str()));
        } else if (change == "grown") {
            std::ofstream(path, std::ios::app) << twoAtomBlock(4);
        } else {
            std::ofstream(path, std::ios::trunc) << header + twoAtomBlock(9);
        }
        onSpecialKey(GLUT_KEY_END, 0, 0);
        EXPECT_STREQ(c.listed, geometryCaption());
        EXPECT_EQ(3.0, shownSpan()) << "the rows of the file opened";
        onCommand(1, IDM_RELOAD, 0);
        onSpecialKey(GLUT_KEY_END, 0, 0);
        EXPECT_STREQ(c.reloaded, geometryCaption());
        stopSteppingGeometries();
    }
}

// Reload of a pipe reads it on the pipe's thread: the window goes on, each
// geometry the list counts is shown as it comes (a step's input orientation
// before its standard one regroups the list only while it is the last block,
// as following a pipe shows it), a pipe that held only a cut block shows its
// rows as start-up would, and a second Reload after its writer ended it
// shows the last geometry it held without opening it again.
TEST(Geometries, ReloadOfAPipeReadsItOnThePipesThread) {
    const std::string header = " Entering Gaussian System\n";
    const std::string block = twoAtomBlock(5);
    const std::string cut = block.substr(0, block.rfind(" ---"));  // its closing rule not yet written
    struct Case {
        const char* name;
        std::string text;
        double shown;  // the span of the geometry shown once the writer ended it
    };
    const Case cases[] = {
        {"only a cut block", header + cut, 5.0},
        {"both orientations of each step",
         header + twoAtomBlock(4, "Input orientation:") + twoAtomBlock(4) + twoAtomBlock(6, "Input orientation:") +
             twoAtomBlock(6),
         6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFixture(header + twoAtomBlock(1) + twoAtomBlock(2) + twoAtomBlock(3), "run.log");
        startOn(path);
        ASSERT_EQ(0, unlink(path.c_str()));
        ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
        const int writer = open(path.c_str(), O_RDWR);
        ASSERT_GE(writer, 0);
        onCommand(1, IDM_RELOAD, 0);
        EXPECT_TRUE(reloadPending());
        ASSERT_EQ(static_cast<ssize_t>(c.text.size()), write(writer, c.text.data(), c.text.size()));
        // The writer lives on a while, as a job does: the reading opens the pipe meanwhile.
        for (int i = 0; i < 20; ++i) {
            usleep(10000);
            pollReload(0);
        }
        close(writer);
        for (int i = 0; i < 500 && reloadPending(); ++i) {
            usleep(10000);
            pollReload(0);
        }
        ASSERT_FALSE(reloadPending());
        EXPECT_EQ(c.shown, shownSpan());
        // No writer now: a Reload that opened the pipe again would wait for one.
        molecule = Molecule{};
        onCommand(1, IDM_RELOAD, 0);
        EXPECT_FALSE(reloadPending());
        ASSERT_EQ(2, molecule.atomCount);
        EXPECT_EQ(c.shown, shownSpan());
        stopSteppingGeometries();
    }
}
