// Detection: markers, combinations, priority, early stop, 99-character pieces.
#include "input/detect.h"
#include "input/limits.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <string>
#include <thread>

#include "support/limits.h"
#include "support/support.h"

namespace {

const std::string yrmaZ = "> Cartesian coordinates of all atoms (Angstroms) in z-matrix orientation:";
const std::string yrmaP = "> Cartesian coordinates of all atoms (Angstroms) in principal axes:";
const std::string g98Header = "Center     Atomic     Atomic              Coordinates (Angstroms)";
const std::string g98Columns = "Number     Number      Type              X           Y           Z";
const std::string g09Header = "Center     Atomic      Atomic             Coordinates (Angstroms)";
const std::string g09Columns = "Number     Number       Type             X           Y           Z";
const std::string angsHeader = "COORDINATES OF ALL ATOMS ARE (ANGS)";
const std::string angsColumns = "  ATOM   CHARGE       X              Y              Z";
const std::string bohrHeader = "ATOM      ATOMIC                      COORDINATES (BOHR)";
const std::string bohrColumns = "          CHARGE         X                   Y                   Z";

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

TEST(DetectFileType, MarkerTextsAndCombinations) {
    struct Case {
        const char* name;
        std::string text;
        int kind;
    };
    const Case cases[] = {
        {"empty file", "", 0},
        {"no marker", "just some text\nmore\n", 0},
        {"Priroda program line", "  program  Priroda\n", 4},
        {"one blank is not it", "program Priroda\n", 0},
        {"YRMA z-matrix", " YRMA\n " + yrmaZ + "\n", 1},
        {"YRMA principal axes, keyword later", " " + yrmaP + "\nx\nx\nend of YRMA\n", 1},
        {"YRMA keyword inside a word", "XYRMAX\n" + yrmaP + "\n", 1},
        {"YRMA header without '> '", "YRMA\n" + yrmaZ.substr(2) + "\n", 0},
        {"YRMA keyword alone", "YRMA\n", 0},
        {"Gaussian 98 pair", " " + g98Header + "\n " + g98Columns + "\n", 2},
        {"Gaussian 09 pair", " " + g09Header + "\n " + g09Columns + "\n", 2},
        {"Gaussian columns before the header", " " + g98Columns + "\nx\n " + g98Header + "\n", 2},
        {"Gaussian header alone", " " + g98Header + "\n", 0},
        {"Gaussian 98 header, 09 columns", " " + g98Header + "\n " + g09Columns + "\n", 0},
        {"Gaussian 09 header, 98 columns", " " + g09Header + "\n " + g98Columns + "\n", 0},
        {"GAMESS in Angstrom", " " + angsHeader + "\n" + angsColumns + "\n", 3},
        {"GAMESS in bohr", " " + bohrHeader + "\n" + bohrColumns + "\n", 3},
        {"GAMESS Angstrom header, bohr columns", " " + angsHeader + "\n" + bohrColumns + "\n", 0},
        {"GAMESS bohr header, Angstrom columns", " " + bohrHeader + "\n" + angsColumns + "\n", 0},
        {"GAMESS header in lower case", " " + lowered(angsHeader) + "\n" + angsColumns + "\n", 0},
        {"Priroda 11 banner", " Priroda 11 (2011.08.21)\n", 4},
        {"Priroda 17 banner", "Priroda 17 (2017.09.19)\n", 4},
        {"banner after two blanks", "  Priroda 17\n", 0},
        {"banner after a tab", "\tPriroda 17\n", 0},
        {"banner without a digit", "Priroda x\n", 0},
        {"banner word without a blank", "Priroda17\n", 0},
        {"banner inside a line", "by Priroda 17\n", 0},
        {"marker after a NUL byte", std::string("ab\0program  Priroda\n", 20), 0},
        {"marker before a NUL byte", std::string("program  Priroda\0\n", 18), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        currentFileType = -1;
        EXPECT_EQ(c.kind, detectFileType(writeFixture(c.text).c_str()));
        EXPECT_EQ(c.kind, currentFileType);
    }
}

TEST(DetectFileType, FirstCompletedCombinationWinsAndPriorityDecidesWithinOnePiece) {
    struct Case {
        const char* name;
        std::string text;
        int kind;
    };
    const Case cases[] = {
        {"Priroda before a Gaussian pair", "program  Priroda\n " + g98Header + "\n " + g98Columns + "\n", 4},
        {"Gaussian pair before Priroda", " " + g98Header + "\n " + g98Columns + "\nprogram  Priroda\n", 2},
        {"GAMESS before YRMA", " " + bohrHeader + "\n" + bohrColumns + "\nYRMA\n" + yrmaZ + "\n", 3},
        {"YRMA and Priroda in one piece", "YRMA " + yrmaZ + " program  Priroda\n", 1},
        {"banner and YRMA completed by one piece", yrmaP + "\nPriroda 2 YRMA\n", 1},
        {"YRMA and Gaussian in one piece", " " + g98Header + "\n" + yrmaZ + "\nYRMA " + g98Columns + "\n", 1},
        {"Gaussian and Priroda in one piece", " " + g09Header + "\n" + g09Columns + " program  Priroda\n", 2},
        {"GAMESS and Priroda in one piece", " " + angsHeader + "\n" + angsColumns + " Priroda 6\n", 3},
        {"banner completes Priroda at the start of a piece", "Priroda 6" + angsColumns + "\n" + angsHeader + "\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, detectFileType(writeFixture(c.text).c_str()));
    }
}

TEST(DetectFileType, MarkersCountOnlyWithinOneNinetyNineCharacterPiece) {
    struct Case {
        const char* name;
        std::string text;
        int kind;
    };
    const std::string pad39(39, 'a');
    const std::string pad99(99, 'a');
    const std::string prirodaAt100 = pad99 + "program  Priroda\n";
    const Case cases[] = {
        {"Gaussian header at characters 40 to 104", pad39 + g98Header + "\n " + g98Columns + "\n", 0},
        {"Gaussian header at characters 35 to 99", std::string(34, 'a') + g98Header + "\n " + g98Columns + "\n", 2},
        {"Priroda at characters 100 to 115", prirodaAt100, 4},
        {"Priroda at characters 90 to 105", std::string(89, 'a') + "program  Priroda\n", 0},
        {"Priroda at characters 84 to 99", std::string(83, 'a') + "program  Priroda\n", 4},
        {"banner opening the second piece", pad99 + "Priroda 1\n", 0},
        {"newline alone as the second piece", pad99 + "\nprogram  Priroda\n", 4},
        {"banner one character into the second piece", pad99 + "xPriroda 1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, detectFileType(writeFixture(c.text).c_str()));
    }
}

// The window is scanned in rounds of 64 bytes, lanes of 16 or 32 bytes and
// its last bytes one by one: a marker is found wherever it falls against
// them, up to the file's last byte.
TEST(DetectFileType, MarkersAreFoundAtEveryPlaceAgainstTheScanLanes) {
    struct Case {
        const char* name;
        std::string text;  // ends the file, without a newline
        int kind;
    };
    const Case cases[] = {
        {"Priroda program line", "program  Priroda", 4},
        {"Gaussian header and column line", g09Header + "\n " + g09Columns, 2},
        {"GAMESS header and column line", bohrHeader + "\n" + bohrColumns, 3},
        {"YRMA keyword and header", "YRMA\n" + yrmaP, 1},
    };
    ScopedReadLimits limits;
    for (bool wide : {true, false}) {
        readLimits.wideMarkerScan = wide;  // the 16-byte scan too, where the processor has AVX2
        for (const Case& c : cases) {
            for (int shift = 0; shift < 70; ++shift) {
                SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(shift) + " characters" + (wide ? "" : ", 16-byte scan"));
                EXPECT_EQ(c.kind, detectFileType(writeFixture(std::string(static_cast<size_t>(shift), 'a') + "\n" + c.text).c_str()));
            }
        }
    }
}

// The banner opens a Priroda output; a job title that Gaussian or GAMESS
// echoes near their top may begin the same way and names no Priroda file.
TEST(DetectFileType, PrirodaBannerCountsOnlyAsTheFilesFirstPiece) {
    struct Case {
        const char* name;
        std::string text;
        int kind;
    };
    const std::string title = " Priroda 17 comparison, benzene B3LYP\n";
    const Case cases[] = {
        {"banner as the first line", " Priroda 17 (2017.09.19)\n Atomic Coordinates:\n", 4},
        {"banner as the first line, no blank", "Priroda 6\n", 4},
        {"banner as the second line", "\n Priroda 17 (2017.09.19)\n", 0},
        {"banner after a first line", " run\nPriroda 17\n", 0},
        {"Gaussian title", " Entering Gaussian System\n" + title + " " + g98Header + "\n " + g98Columns + "\n", 2},
        {"GAMESS title", " GAMESS VERSION = 1 MAY 2013\n" + title + " " + angsHeader + "\n" + angsColumns + "\n", 3},
        {"program line anywhere", " run\n\n title\n program  Priroda\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, detectFileType(writeFixture(c.text).c_str()));
    }
}

TEST(DetectFileType, FileThatCannotBeOpenedReturnsOneAndStoresNothing) {
    currentFileType = 3;
    EXPECT_EQ(1, detectFileType((freshDirectory() + "/missing.out").c_str()));
    EXPECT_EQ(3, currentFileType);
}

TEST(DetectFileType, DirectoryReadsAsAnEmptyFile) {
    currentFileType = 3;
    EXPECT_EQ(0, detectFileType(freshDirectory().c_str()));
    EXPECT_EQ(0, currentFileType);
}

// A named pipe opened before its job: detection waits for the writer, as cat
// does, rather than take the absent writer for an empty file.
TEST(DetectFileType, ANamedPipeOpenedBeforeItsWriterWaitsForIt) {
    const std::string text = "\n program  Priroda\n";
    std::string pipe = freshDirectory() + "/job.log";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    std::thread job = writeOnceOpened(pipe, text);
    EXPECT_EQ(4, detectFileType(pipe.c_str()));
    job.join();
}

TEST(DetectFileType, GzipCompressedFileIsDetectedByItsText) {
    std::string path = freshDirectory() + "/run.out.gz";
    gzFile out = gzopen(path.c_str(), "wb");
    std::string text = std::string(300000, 'x') + "\n program  Priroda\n";
    gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
    gzclose(out);
    EXPECT_EQ(4, detectFileType(path.c_str()));
    // Only the two magic bytes make a file gzip: a plain file that starts otherwise is text.
    EXPECT_EQ(4, detectFileType(writeFixture("\x1f program  Priroda\n").c_str()));
}

}  // namespace

// A kind named only where none of the four is (a program by its banner and a
// header, XYZ by its first frame) leaves their combinations out past the
// file's first 4 MiB, so that a large output is not read to its end; before
// that bound, or before the kind is named, they win as anywhere else.
TEST(DetectFileType, FixedRowCombinationsCountPastTheFirstFourMebibytesOnlyBeforeAProgramIsNamed) {
    const std::string banner = "                  * O   R   C   A *\n";
    const std::string orca = "CARTESIAN COORDINATES (ANGSTROEM)\n---------------------------------\n  C 0.0 0.0 0.0\n\n";
    const std::string gaussian = " " + g98Header + "\n " + g98Columns + "\n";
    const std::string xyz = "1\n1.5\nC 0.0 0.0 0.0\n";
    const std::string line(79, 'x');
    std::string filler;  // lines holding no marker, past the bound
    while (filler.size() < (4u << 20) + 4096) filler += line + "\n";
    const std::string near(4096, '\n');
    struct Case {
        const char* name;
        std::string text;
        int kind;
    };
    const Case cases[] = {
        {"ORCA, then a Gaussian pair past the bound", banner + orca + filler + gaussian, fileTypeOrca},
        {"ORCA, then a Gaussian pair within it", banner + orca + near + gaussian + filler, fileTypeGaussian},
        {"a Gaussian pair, then ORCA's header past the bound", banner + filler + gaussian + orca, fileTypeGaussian},
        {"ORCA's header past the bound, then a Gaussian pair", banner + filler + orca + gaussian, fileTypeOrca},
        {"XYZ, then a Gaussian pair past the bound", xyz + filler + gaussian, fileTypeXyz},
        {"XYZ and a banner, then a Gaussian pair past the bound", xyz + banner + filler + gaussian, fileTypeGaussian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFixture(c.text);
        EXPECT_EQ(c.kind, detectFileType(path.c_str()));
    }
}
