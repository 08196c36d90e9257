// The normal modes of every real frequency file against the values printed
// in it, cut and broken sections, and the reading from the file's end.
#include "input/vibrations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "input/filetype.h"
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
// molecule's atomic numbers summed, and the irrep of the first mode where printed.
struct FileCase {
    const char* name;
    int fileType;
    int geometryLine;
    int atomicNumbers;
    const char* firstIrrep;
};
const FileCase fileCases[] = {
//   file                                 kind              geometry  Z sum  first irrep
    {"gaussian/g09_dvb_ir.out",          fileTypeGaussian, 349,      70,    "AU"},
    {"gamess/gamess2018_nh3_ts_ir.out",  fileTypeGamess,   131,      10,    "A"},
    {"gamess/firefly80_dvb_raman.out",   fileTypeGamess,   128,      70,    ""},
    {"orca/orca50_dvb_raman.out",        fileTypeOrca,     212,      70,    ""},
    {"orca/orca60_dvb_raman.out",        fileTypeOrca,     239,      70,    ""},
    {"nwchem/nwchem70_dvb_ir.out",       fileTypeNwchem,   100,      70,    ""},
    {"qchem/qchem51_dvb_raman.out",      fileTypeQchem,    141,      70,    ""},
    {"psi4/psi4_17_dvb_ir_rks.out",      fileTypePsi4,     233,      70,    "Au"},
    {"molpro/molpro2018_dvb_ir.out",     fileTypeMolpro,   88,       70,    "Au"},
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

}  // namespace
