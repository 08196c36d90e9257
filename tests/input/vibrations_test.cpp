// The normal modes of every real frequency file against the values printed
// in it, cut and broken sections, and the reading from the file's end.
#include "input/vibrations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "input/detect.h"
#include "input/markers.h"
#include "input/modetext.h"
#include "support/gzip.h"
#include "support/realdata.h"
#include "support/support.h"

namespace {

// One file of tests/input/data/vibrations-expected.txt.
struct ExpectedMode {
    double frequency;
    bool hasIntensity, hasActivity;
    double intensity, activity;
    std::vector<double> displacement;  // per row of the file's table
};
struct ExpectedFile {
    std::string name, kind;
    int atoms = 0;
    std::vector<int> order;  // the geometry's atom (from 1) of each row; empty where they agree
    std::vector<ExpectedMode> modes;
};

bool optionalNumber(const std::string& word, double* value) {
    if (word == "-") return false;
    *value = std::strtod(word.c_str(), nullptr);
    return true;
}

std::vector<ExpectedFile> expectedFiles() {
    std::ifstream in(ZARVEX_SOURCE_DIR "/tests/input/data/vibrations-expected.txt");
    std::vector<ExpectedFile> files;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "file") {
            ExpectedFile file;
            int geometryLine, modes;
            words >> file.name >> file.kind >> file.atoms >> geometryLine >> modes;
            files.push_back(file);
        } else if (tag == "order") {
            int atom;
            while (words >> atom) files.back().order.push_back(atom);
        } else if (tag == "mode") {
            std::string frequency, intensity, activity;
            words >> frequency >> intensity >> activity;
            ExpectedMode mode{};
            mode.frequency = std::strtod(frequency.c_str(), nullptr);
            mode.hasIntensity = optionalNumber(intensity, &mode.intensity);
            mode.hasActivity = optionalNumber(activity, &mode.activity);
            files.back().modes.push_back(mode);
        } else if (tag == "disp") {
            std::string word;
            while (words >> word) files.back().modes.back().displacement.push_back(std::strtod(word.c_str(), nullptr));
        }
    }
    return files;
}

// Per file: the kind, the line of the heading of the geometry the modes
// belong to (Molpro's: the input's block, the rows mapped back to it), the
// molecule's atomic numbers summed, the second atom's x as printed and its
// unit, and the irrep of the first mode where printed.
struct FileCase {
    const char* name;
    int fileType;
    int geometryLine;
    int atomicNumbers;
    double secondX, unit;
    const char* firstIrrep;
};
const double bohr = bohrInAngstrom;
const FileCase fileCases[] = {
//   file                                 kind              geometry  Z sum  second x         unit  first irrep
    {"gaussian/g09_dvb_ir.out",          fileTypeGaussian, 349,      70,    -1.064752,       1.0,  "AU"},
    {"gamess/gamess2018_nh3_ts_ir.out",  fileTypeGamess,   131,      10,    -0.9227457891,   bohr, "A"},
    {"gamess/firefly80_dvb_raman.out",   fileTypeGamess,   128,      70,    -2.6342558126,   bohr, ""},
    {"orca/orca50_dvb_raman.out",        fileTypeOrca,     212,      70,    1.415253,        1.0,  ""},
    {"orca/orca60_dvb_raman.out",        fileTypeOrca,     239,      70,    1.415253,        1.0,  ""},
    {"nwchem/nwchem70_dvb_ir.out",       fileTypeNwchem,   100,      70,    -0.23680554,     1.0,  ""},
    {"qchem/qchem51_dvb_raman.out",      fileTypeQchem,    141,      70,    0.4416487095,    1.0,  ""},
    {"psi4/psi4_17_dvb_ir_rks.out",      fileTypePsi4,     233,      70,    2.674441177480,  bohr, "Au"},
    {"molpro/molpro2018_dvb_ir.out",     fileTypeMolpro,   88,       70,    -2.676555196,    bohr, "Au"},
};

const FileCase* fileCase(const std::string& name) {
    for (const FileCase& c : fileCases) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// The 1-based line of a byte offset.
int lineOfOffset(const std::string& text, long long offset) {
    int line = 1;
    for (long long i = 0; i < offset && i < static_cast<long long>(text.size()); ++i) line += text[i] == '\n';
    return line;
}

void expectSection(const ExpectedFile& file, const FileCase& c, const std::string& text, const VibrationSection& section) {
    ASSERT_EQ(static_cast<size_t>(file.atoms), section.geometry.size());
    int atomicNumbers = 0;
    for (const Atom& atom : section.geometry) atomicNumbers += atom.atomicNumber;
    EXPECT_EQ(c.atomicNumbers, atomicNumbers);
    EXPECT_EQ(c.secondX * c.unit, section.geometry[1].x);
    // The offset is the block's first row, a few lines under its heading.
    const int rowLine = lineOfOffset(text, section.geometryOffset);
    EXPECT_GT(rowLine, c.geometryLine);
    EXPECT_LE(rowLine, c.geometryLine + 6);
    EXPECT_GT(section.sectionOffset, section.geometryOffset);
    ASSERT_EQ(file.modes.size(), section.modes.size());
    if (!section.modes.empty()) {
        EXPECT_EQ(c.firstIrrep, section.modes[0].irrep);
    }
    for (size_t m = 0; m < file.modes.size(); ++m) {
        SCOPED_TRACE("mode " + std::to_string(m + 1));
        const ExpectedMode& want = file.modes[m];
        const Vibration& got = section.modes[m];
        EXPECT_EQ(want.frequency, got.frequency);
        EXPECT_EQ(want.hasIntensity, got.hasIntensity);
        if (want.hasIntensity) {
            EXPECT_EQ(want.intensity, got.intensity);
        }
        EXPECT_EQ(want.hasActivity, got.hasActivity);
        if (want.hasActivity) {
            EXPECT_EQ(want.activity, got.activity);
        }
        ASSERT_EQ(3u * file.atoms, got.displacement.size());
        ASSERT_EQ(got.displacement.size(), want.displacement.size());
        for (int row = 0; row < file.atoms; ++row) {
            const int atom = file.order.empty() ? row : file.order[row] - 1;
            for (int k = 0; k < 3; ++k) EXPECT_EQ(want.displacement[3 * row + k], got.displacement[3 * atom + k]) << "row " << row;
        }
    }
}

TEST(ReadVibrations, EveryRealFileGivesEveryModeAsPrinted) {
    const std::vector<ExpectedFile> files = expectedFiles();
    ASSERT_EQ(sizeof fileCases / sizeof fileCases[0], files.size()) << "tests/input/data/vibrations-expected.txt";
    for (const ExpectedFile& file : files) {
        SCOPED_TRACE(file.name);
        const FileCase* c = fileCase(file.name);
        ASSERT_NE(nullptr, c);
        const std::string path = realDataFile("vib/" + file.name);
        const std::string text = readWholeFile(path);
        ASSERT_FALSE(text.empty()) << path;
        EXPECT_EQ(c->fileType, detectFileType(path.c_str()));
        VibrationSection last;
        int leftOut = 0;
        ASSERT_TRUE(readLastVibrations(path.c_str(), c->fileType, &last, &leftOut));
        EXPECT_EQ(0, leftOut);
        expectSection(file, *c, text, last);
        std::vector<VibrationSection> all;
        ASSERT_TRUE(readAllVibrations(path.c_str(), c->fileType, &all, &leftOut));
        ASSERT_EQ(1u, all.size());
        expectSection(file, *c, text, all[0]);
        EXPECT_EQ(last.sectionOffset, all[0].sectionOffset);
        EXPECT_EQ(last.geometryOffset, all[0].geometryOffset);
    }
}

// ORCA 6 with symmetry: blocks of 10 columns with a line of irreps under the
// column numbers, an irrep after each frequency. The fixture holds the ORCA 6
// file's own numbers in that layout.
TEST(ReadVibrations, TenOrcaColumnsWithTheirIrrepsReadAsSix) {
    const std::vector<ExpectedFile> files = expectedFiles();
    const ExpectedFile* orca6 = nullptr;
    for (const ExpectedFile& file : files) {
        if (file.name == "orca/orca60_dvb_raman.out") orca6 = &file;
    }
    ASSERT_NE(nullptr, orca6);
    const std::string path = ZARVEX_SOURCE_DIR "/tests/input/data/orca6-ten-columns-irreps.out";
    const std::string text = readWholeFile(path);
    ASSERT_FALSE(text.empty()) << path;
    const FileCase c = {"orca6-ten-columns-irreps.out", fileTypeOrca, 43, 70, 1.415253, 1.0, "2-Au"};
    VibrationSection section;
    ASSERT_TRUE(readLastVibrations(path.c_str(), fileTypeOrca, &section));
    expectSection(*orca6, c, text, section);
    const char* const irreps[] = {"Ag", "Au", "Bg", "Bu"};
    for (const Vibration& mode : section.modes) {
        const size_t dash = mode.irrep.find('-');
        ASSERT_NE(std::string::npos, dash) << mode.irrep;
        EXPECT_NE(std::end(irreps), std::find(std::begin(irreps), std::end(irreps), mode.irrep.substr(dash + 1))) << mode.irrep;
    }
}

// Without freq=hpmodes Gaussian prints only the ordinary table, 3 modes a
// block with 2 decimals: the same modes, each displacement the precise one
// rounded (within the last digit).
TEST(ReadVibrations, GaussiansOrdinaryTableAloneGivesTheSameModesToItsDigits) {
    const std::string real = readWholeFile(realDataFile("vib/gaussian/g09_dvb_ir.out"));
    const char* heading = " Harmonic frequencies (cm**-1)";
    const size_t precise = real.find(heading);
    const size_t ordinary = real.find(heading, precise + 1);
    ASSERT_NE(std::string::npos, ordinary);
    const std::string text = real.substr(0, precise) + real.substr(ordinary);
    std::vector<VibrationSection> want, got;
    ASSERT_TRUE(readVibrationsInText(fileTypeGaussian, real.data(), static_cast<long>(real.size()), &want));
    ASSERT_TRUE(readVibrationsInText(fileTypeGaussian, text.data(), static_cast<long>(text.size()), &got));
    ASSERT_EQ(54u, got[0].modes.size());
    for (size_t m = 0; m < 54; ++m) {
        SCOPED_TRACE("mode " + std::to_string(m + 1));
        EXPECT_EQ(want[0].modes[m].frequency, got[0].modes[m].frequency);
        EXPECT_EQ(want[0].modes[m].intensity, got[0].modes[m].intensity);
        EXPECT_EQ(want[0].modes[m].irrep, got[0].modes[m].irrep);
        for (size_t i = 0; i < 60; ++i) EXPECT_NEAR(want[0].modes[m].displacement[i], got[0].modes[m].displacement[i], 0.01 + 1e-9);
    }
}

// The text of a real file and the offsets of its section's last block.
struct CutFile {
    const char* name;
    int fileType;
    const char* lastBlock;  // a text that starts the table's last block
    int lastBlockModes;     // the vibrations it holds
};
const CutFile cutFiles[] = {
//   file                                 kind              the last block starts at       its vibrations
    {"gaussian/g09_dvb_ir.out",          fileTypeGaussian, "                          51        52        53        54", 4},
    {"gamess/gamess2018_nh3_ts_ir.out",  fileTypeGamess,   "                           11          12", 2},
    {"orca/orca50_dvb_raman.out",        fileTypeOrca,     "                 54         55         56         57         58         59", 6},
    {"nwchem/nwchem70_dvb_ir.out",       fileTypeNwchem,   "                   55          56          57", 6},
    {"qchem/qchem51_dvb_raman.out",      fileTypeQchem,    " Mode:                52                     53                     54", 3},
    {"psi4/psi4_17_dvb_ir_rks.out",      fileTypePsi4,     "  Vibration                       58                  59                  60", 3},
    {"gamess/firefly80_dvb_raman.out",   fileTypeGamess,   "                         56          57          58          59          60", 5},
    {"molpro/molpro2018_dvb_ir.out",     fileTypeMolpro,   "                             51 Bu       52 Ag       53 Bu       54 Ag", 4},
};

// Cut at the start of every line from the last block's first line to the
// end of the section, the file ends there as a running job's does: the modes
// of whole blocks are there, and those of the cut block are not.
TEST(ReadVibrations, ASectionCutInItsLastBlockListsTheWholeModesOnly) {
    for (const CutFile& c : cutFiles) {
        SCOPED_TRACE(c.name);
        const std::string text = readWholeFile(realDataFile(std::string("vib/") + c.name));
        ASSERT_FALSE(text.empty());
        std::vector<VibrationSection> whole;
        ASSERT_TRUE(readVibrationsInText(c.fileType, text.data(), static_cast<long>(text.size()), &whole));
        const size_t all = whole[0].modes.size();
        const size_t block = text.rfind(c.lastBlock);
        ASSERT_NE(std::string::npos, block) << c.lastBlock;
        size_t blockEnd = block;
        // The block ends at its last row: the first line after it that is not part of the table.
        VibrationSection section;
        int lines = 0;
        for (size_t cut = text.rfind('\n', block) + 1; cut < text.size(); cut = text.find('\n', cut) + 1) {
            const std::string head = text.substr(0, cut);
            int leftOut = 0;
            const bool found = readLastVibrationsInText(c.fileType, head.data(), static_cast<long>(head.size()), &section, &leftOut);
            EXPECT_EQ(0, leftOut) << "cut at " << cut;
            ASSERT_TRUE(found) << "cut at " << cut;
            // A line cut in the middle is no row either.
            if (text.find('\n', cut) > cut + 7) {
                const std::string halfLine = text.substr(0, cut + 7);
                VibrationSection half;
                ASSERT_TRUE(readLastVibrationsInText(c.fileType, halfLine.data(), static_cast<long>(halfLine.size()), &half));
                EXPECT_EQ(section.modes.size(), half.modes.size()) << "cut at " << cut;
            }
            if (section.modes.size() == all) break;
            EXPECT_EQ(all - c.lastBlockModes, section.modes.size()) << "cut at " << cut;
            for (size_t m = 0; m < section.modes.size(); ++m) EXPECT_EQ(whole[0].modes[m].displacement, section.modes[m].displacement);
            blockEnd = cut;
            ++lines;
        }
        EXPECT_GT(lines, 3);
        EXPECT_GT(blockEnd, block);
    }
}

// One row fewer in the first block than the geometry has atoms (or
// coordinates): the section is left out, counted, and the file's other text
// still reads.
TEST(ReadVibrations, ABlockWithOneRowTooFewLeavesTheSectionOut) {
    struct Case {
        const char* name;
        int fileType;
        const char* row;  // a row of the first block, taken out
    };
    const Case cases[] = {
    //   file                                 kind              the row taken out
        {"gaussian/g09_dvb_ir.out",          fileTypeGaussian, "   2     1     6          0.00000   0.00000   0.00000  -0.01701  -0.04576\n"},
        {"gamess/gamess2018_nh3_ts_ir.out",  fileTypeGamess,   "                   Y  0.00000000  0.21776576 -0.00000709 -0.00000390 -0.30656569\n"},
        {"gamess/firefly80_dvb_raman.out",   fileTypeGamess,   "                   Y  0.00000000 -0.04844439 -0.07884692  0.03835145 -0.00000001\r\n"},
        {"orca/orca60_dvb_raman.out",        fileTypeOrca,     "      1       0.000000   0.000000   0.000000   0.000000   0.000000   0.000000\n"},
        {"nwchem/nwchem70_dvb_ir.out",       fileTypeNwchem,   "           2    -0.00000     0.00000     0.00000    -0.00244     0.08802    -0.00025\n"},
        {"qchem/qchem51_dvb_raman.out",      fileTypeQchem,    " C         -0.000 -0.000  0.045   -0.000  0.000 -0.074   -0.000 -0.000 -0.109\n"},
        {"psi4/psi4_17_dvb_ir_rks.out",      fileTypePsi4,     "      2   C               -0.00 -0.00 -0.08   -0.00  0.00 -0.09    0.00 -0.00 -0.03   \n"},
        {"molpro/molpro2018_dvb_ir.out",     fileTypeMolpro,   "           CY1             -0.00000    -0.00000     0.00000    -0.05679    -0.06723\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = readWholeFile(realDataFile(std::string("vib/") + c.name));
        const size_t row = text.find(c.row);
        ASSERT_NE(std::string::npos, row);
        text.erase(row, std::strlen(c.row));
        const std::string path = writeFixture(text);
        VibrationSection section;
        int leftOut = 0;
        EXPECT_FALSE(readLastVibrations(path.c_str(), c.fileType, &section, &leftOut));
        EXPECT_EQ(1, leftOut);
        std::vector<VibrationSection> all;
        leftOut = 0;
        EXPECT_FALSE(readAllVibrations(path.c_str(), c.fileType, &all, &leftOut));
        EXPECT_EQ(1, leftOut);
        EXPECT_TRUE(all.empty());
    }
    EXPECT_EQ("zarvex: /tmp/a.out: the normal modes do not fit their geometry\n", vibrationsMisfitMessage("/tmp/a.out"));
}

// A value that is no number, infinite or absurd leaves its mode out, and only it.
TEST(ReadVibrations, NoNumberInfiniteOrAbsurdValuesLeaveTheirModeOut) {
    struct Case {
        const char* name;
        const char* printed;   // a value of the file's first mode
        const char* replaced;  // the same width
    };
    const Case cases[] = {
    //   what                          printed         replaced
        {"not a number frequency",    "    52.7882", "        nan"},
        {"infinite intensity",        "     0.0323", "        inf"},
        {"absurd frequency",          "    52.7882", "   5.27e+99"},
        {"Fortran overflow",          "    52.7882", " **********"},
        {"absurd displacement",       "    0.08012", "    8.0e+12"},
    };
    const std::string real = readWholeFile(realDataFile("vib/gaussian/g09_dvb_ir.out"));
    ASSERT_FALSE(real.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = real;
        const size_t at = text.find(c.printed, text.find("Frequencies ---") - 1);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, std::strlen(c.printed), c.replaced);
        std::vector<VibrationSection> sections;
        ASSERT_TRUE(readVibrationsInText(fileTypeGaussian, text.data(), static_cast<long>(text.size()), &sections));
        ASSERT_EQ(53u, sections[0].modes.size());
        EXPECT_EQ(83.9373, sections[0].modes[0].frequency);
    }
}

// An imaginary mode as each program marks it: negative, and kept, whatever
// its size (GAMESS's "825.18 I" and Q-Chem's negative ones are in the real files).
TEST(ReadVibrations, ImaginaryModesAsEachProgramMarksThemAreNegative) {
    struct Case {
        const char* name;
        int fileType;
        const char* printed;   // the first vibration's frequency as printed
        const char* marked;    // as an imaginary one is printed
        double frequency;      // cm-1
    };
    const Case cases[] = {
    //   file                                 kind              printed                          marked                                              frequency
        {"gaussian/g09_dvb_ir.out",          fileTypeGaussian, "Frequencies ---    52.7882",   "Frequencies ---   -52.7882",                         -52.7882},
        {"orca/orca60_dvb_raman.out",        fileTypeOrca,     "     6:      36.86 cm**-1\n",  "     6:     -36.86 cm**-1 ***imaginary mode***\n",    -36.86},
        {"nwchem/nwchem70_dvb_ir.out",       fileTypeNwchem,   " P.Frequency       49.01",    " P.Frequency      -49.01",                           -49.01},
        {"psi4/psi4_17_dvb_ir_rks.out",      fileTypePsi4,     "Freq [cm^-1]                 46.6838 ", "Freq [cm^-1]                 46.6838i",  -46.6838},
        {"molpro/molpro2018_dvb_ir.out",     fileTypeMolpro,   "Wavenumbers [cm-1]           55.87", "Wavenumbers [cm-1]          -55.87",       -55.87},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = readWholeFile(realDataFile(std::string("vib/") + c.name));
        const size_t at = text.find(c.printed);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, std::strlen(c.printed), c.marked);
        std::vector<VibrationSection> sections;
        ASSERT_TRUE(readVibrationsInText(c.fileType, text.data(), static_cast<long>(text.size()), &sections));
        ASSERT_EQ(54u, sections[0].modes.size());
        EXPECT_EQ(c.frequency, sections[0].modes[0].frequency);
    }
}

// Numbers as strtod reads them, the plain decimals taken without it
// included; a word that is not wholly a finite number is none.
TEST(WordNumber, ReadsAsStrtodAndRefusesWhatIsNoFiniteNumber) {
    struct Case {
        const char* word;
        bool number;
    };
    const Case cases[] = {
    //   word                          a number
        {"-0.00000",                   true},
        {"+12.5",                      true},
        {"7.",                         true},
        {".25",                        true},
        {"0.1000000000000000055511151231257827",  true},   // past 15 digits: strtod's rounding
        {"0.08012",                    true},
        {"3549.7032",                  true},
        {"123456789012345",            true},
        {"1410089999999999999.5",      true},   // more digits than a double holds exactly
        {"1.5D+02",                    true},   // Fortran's exponent
        {"-1.23E-05",                  true},
        {"825.18I",                    false},
        {"nan",                        false},
        {"inf",                        false},
        {"1e999",                      false},
        {"**********",                 false},
        {"-",                          false},
        {".",                          false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        double value = 0;
        const Word word = wordOf(c.word, static_cast<int>(std::strlen(c.word)));
        ASSERT_EQ(c.number, wordNumber(word, &value));
        if (!c.number) continue;
        std::string text = c.word;
        for (char& ch : text) ch = ch == 'D' ? 'E' : ch;
        const double want = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(want, value);
        EXPECT_EQ(std::signbit(want), std::signbit(value));
        // The same word as the splitting of its line converts it.
        const std::string line = "  " + std::string(c.word) + " \r";
        Word words[2];
        ASSERT_EQ(1, splitWords({line.data(), line.data() + line.size()}, words, 2));
        double split = 0;
        ASSERT_TRUE(wordNumber(words[0], &split));
        EXPECT_EQ(want, split);
        EXPECT_EQ(std::signbit(want), std::signbit(split));
    }
}

// An opt+freq job run twice: each section with its own geometry, in file
// order, and the last read from the end is the second.
TEST(ReadVibrations, TwoJobsGiveTwoSectionsEachWithItsGeometry) {
    const char* const names[] = {"gaussian/g09_dvb_ir.out", "orca/orca50_dvb_raman.out", "qchem/qchem51_dvb_raman.out",
                                 "psi4/psi4_17_dvb_ir_rks.out", "molpro/molpro2018_dvb_ir.out", "gamess/gamess2018_nh3_ts_ir.out"};
    const int kinds[] = {fileTypeGaussian, fileTypeOrca, fileTypeQchem, fileTypePsi4, fileTypeMolpro, fileTypeGamess};
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        SCOPED_TRACE(names[i]);
        const std::string one = readWholeFile(realDataFile(std::string("vib/") + names[i]));
        ASSERT_FALSE(one.empty());
        const std::string path = writeFixture(one + one);
        std::vector<VibrationSection> sections;
        ASSERT_TRUE(readAllVibrations(path.c_str(), kinds[i], &sections));
        ASSERT_EQ(2u, sections.size());
        const long long size = static_cast<long long>(one.size());
        EXPECT_LT(sections[0].sectionOffset, size);
        EXPECT_LT(sections[0].geometryOffset, size);
        EXPECT_EQ(sections[0].sectionOffset + size, sections[1].sectionOffset);
        EXPECT_EQ(sections[0].geometryOffset + size, sections[1].geometryOffset);
        EXPECT_EQ(sections[0].modes.size(), sections[1].modes.size());
        VibrationSection last;
        ASSERT_TRUE(readLastVibrations(path.c_str(), kinds[i], &last));
        EXPECT_EQ(sections[1].sectionOffset, last.sectionOffset);
        EXPECT_EQ(sections[1].geometryOffset, last.geometryOffset);
    }
}

// A gzip file cannot be read from its end: it is inflated forwards, and
// gives the sections its plain text gives.
TEST(ReadVibrations, AGzipFileGivesTheSectionsOfItsText) {
    struct Case {
        const char* name;
        int fileType;
    };
    const Case cases[] = {
    //   file                                 kind
        {"gaussian/g09_dvb_ir.out",          fileTypeGaussian},
        {"psi4/psi4_17_dvb_ir_rks.out",      fileTypePsi4},
        {"molpro/molpro2018_dvb_ir.out",     fileTypeMolpro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string real = readWholeFile(realDataFile(std::string("vib/") + c.name));
        ASSERT_FALSE(real.empty());
        const std::string plain = writeFixture(real);
        const std::string packed = writeFixture(gzipMember(real + real), "input.out.gz");
        VibrationSection want, got;
        ASSERT_TRUE(readLastVibrations(plain.c_str(), c.fileType, &want));
        ASSERT_TRUE(readLastVibrations(packed.c_str(), c.fileType, &got));
        EXPECT_EQ(want.sectionOffset + static_cast<long long>(real.size()), got.sectionOffset);
        EXPECT_EQ(want.geometryOffset + static_cast<long long>(real.size()), got.geometryOffset);
        ASSERT_EQ(want.modes.size(), got.modes.size());
        for (size_t m = 0; m < want.modes.size(); ++m) {
            EXPECT_EQ(want.modes[m].frequency, got.modes[m].frequency);
            EXPECT_EQ(want.modes[m].displacement, got.modes[m].displacement);
        }
        std::vector<VibrationSection> all;
        ASSERT_TRUE(readAllVibrations(packed.c_str(), c.fileType, &all));
        EXPECT_EQ(2u, all.size());
    }
}

// Bytes this process has read through read and pread so far.
long long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value;
    while (io >> name >> value) {
        if (name == "rchar:") return value;
    }
    return -1;
}

// A long job before the frequency job: the last section is found from the
// end, reading no more than it, its geometry and 2 MiB.
TEST(ReadVibrations, TheLastSectionReadsNoMoreThanItsSectionGeometryAndTwoMebibytes) {
    struct Case {
        const char* name;
        int fileType;
    };
    const Case cases[] = {
    //   file                                 kind
        {"gaussian/g09_dvb_ir.out",          fileTypeGaussian},
        {"orca/orca60_dvb_raman.out",        fileTypeOrca},
        {"nwchem/nwchem70_dvb_ir.out",       fileTypeNwchem},
        {"qchem/qchem51_dvb_raman.out",      fileTypeQchem},
        {"molpro/molpro2018_dvb_ir.out",     fileTypeMolpro},
    };
    std::string filler;
    while (filler.size() < (24u << 20)) filler += " an earlier step of the job, with no heading in it 0.123456 -0.654321\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string real = readWholeFile(realDataFile(std::string("vib/") + c.name));
        ASSERT_FALSE(real.empty());
        const std::string path = writeFixture(filler + real);
        const long long before = bytesReadSoFar();
        ASSERT_GE(before, 0) << "/proc/self/io";
        VibrationSection section;
        ASSERT_TRUE(readLastVibrations(path.c_str(), c.fileType, &section));
        const long long read = bytesReadSoFar() - before;
        // The section runs from the geometry to the file's end at most.
        const long long sectionAndGeometry = static_cast<long long>(filler.size() + real.size()) - section.geometryOffset;
        EXPECT_LE(read, sectionAndGeometry + (2LL << 20)) << read << " bytes read";
        EXPECT_GT(section.geometryOffset, static_cast<long long>(filler.size()));
        EXPECT_EQ(54u, section.modes.size());
    }
}

// GAMESS's hessian job prints only its input block, and Psi4's finite
// differences belong to the first block after the job's start: both lie at
// the file's start, far before a section that a long job follows. The last
// section reads no more than it, that block and 2 MiB, and finds the block
// it finds without the filler.
TEST(ReadVibrations, AGeometryAtTheFilesStartIsReadThereNotThroughEverythingBetween) {
    struct Case {
        const char* name;
        int fileType;
        const char* heading;  // the filler goes before this heading's line
    };
    const Case cases[] = {
    //   file                                   kind             section heading
        {"gamess/gamess2018_nh3_ts_ir.out",    fileTypeGamess,  "NORMAL COORDINATE ANALYSIS IN THE HARMONIC APPROXIMATION"},
        {"gamess/firefly80_dvb_raman.out",     fileTypeGamess,  "NORMAL COORDINATE ANALYSIS IN THE HARMONIC APPROXIMATION"},
        {"psi4/psi4_17_dvb_ir_rks.out",        fileTypePsi4,    "==> Harmonic Vibrational Analysis <=="},
    };
    std::string filler;
    while (filler.size() < (24u << 20)) filler += " an earlier step of the job, with no heading in it 0.123456 -0.654321\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string real = readWholeFile(realDataFile(std::string("vib/") + c.name));
        ASSERT_FALSE(real.empty());
        VibrationSection plain;
        ASSERT_TRUE(readLastVibrationsInText(c.fileType, real.data(), static_cast<long>(real.size()), &plain));
        const size_t heading = real.rfind(c.heading);
        ASSERT_NE(std::string::npos, heading);
        const size_t headingLine = real.rfind('\n', heading) + 1;
        const std::string text = real.substr(0, headingLine) + filler + real.substr(headingLine);
        const std::string path = writeFixture(text);
        const long long before = bytesReadSoFar();
        ASSERT_GE(before, 0) << "/proc/self/io";
        VibrationSection section;
        ASSERT_TRUE(readLastVibrations(path.c_str(), c.fileType, &section));
        const long long read = bytesReadSoFar() - before;
        EXPECT_EQ(plain.geometryOffset, section.geometryOffset);
        EXPECT_EQ(plain.modes.size(), section.modes.size());
        // The section runs from its heading to the file's end at most; the geometry to its blank line.
        const long long sectionBytes = static_cast<long long>(text.size()) - section.sectionOffset;
        const long long geometryBytes =
            static_cast<long long>(text.find("\n\n", static_cast<size_t>(section.geometryOffset))) - section.geometryOffset;
        EXPECT_LE(read, sectionBytes + geometryBytes + (2LL << 20)) << read << " bytes read";
        // With the job's start far from the file's too, everything before the section is searched.
        const std::string far = writeFixture(filler + text);
        VibrationSection farSection;
        ASSERT_TRUE(readLastVibrations(far.c_str(), c.fileType, &farSection));
        EXPECT_EQ(plain.geometryOffset + static_cast<long long>(filler.size()), farSection.geometryOffset);
        EXPECT_EQ(plain.modes.size(), farSection.modes.size());
    }
}

}  // namespace
