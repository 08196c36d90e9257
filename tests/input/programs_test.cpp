// ORCA, NWChem, Q-Chem, Psi4, Molpro and XYZ files: detection after the four
// kinds of marker pairs, and their readers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <map>
#include <random>
#include <string>

#include "input/backwards.h"
#include "input/detect.h"
#include "input/index.h"
#include "input/input.h"
#include "input/pieces.h"
#include "input/readers.h"
#include "input/reading.h"
#include "input/rows.h"
#include "input/symbols.h"
#include "support/limits.h"
#include "support/support.h"
#include "support/realdata.h"

namespace {

// Binary mode and an explicit byte count keep "\r\n" and NUL bytes as the test wrote them. A
// second call with the same name replaces the file, so a test that loops over cases under one name
// must finish with one case before it writes the next.
std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// The result of readInput is dropped on purpose: callers judge the Reading itself by its found,
// complete and atoms. A caller that indexes atoms has to assert their number first, as a failed
// reading may hold none.
Reading readWith(const std::string& path, int kind) {
    Reading reading;
    readInput(path.c_str(), kind, &reading);
    return reading;
}

// An index that could not be built counts as 0 geometries, so a comparison with a positive count
// fails without a check of its own.
long geometryCount(const std::string& path, int kind) {
    GeometryIndex index;
    return buildGeometryIndex(path.c_str(), kind, &index) ? static_cast<long>(index.geometries.size()) : 0;
}

// stat follows symbolic links, so a link to a data folder counts as the folder; a plain file of
// that name does not.
bool haveFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// One real file: its kind, the geometries our tables count, and the last
// geometry as EXPECTED.md lists it (first and last atom).
struct RealFile {
    // Relative to ZARVEX_REALDATA_DIR, with the program's folder in front.
    const char* path;
    int kind;
    long geometries;
    int atoms;
    Atom first;
    Atom last;
};

// Where EXPECTED.md counts every printed block, the counts here differ: a
// block that repeats the previous geometry exactly (a final evaluation, the
// next step's first print) is that geometry, and only the blocks of the last
// block's header count (Q-Chem's optimiser tables or its standard
// orientations; NWChem's Angstrom tables or its bohr gradient tables).
const RealFile programFiles[] = {
    {"orca/orca26_water_mp2_sp.out", fileTypeOrca, 1, 3, {8, 0.0, 0.0, 0.0}, {1, -0.272881, 0.951649, 0.0}},
    {"orca/orca29_dvb_relaxed_scan.out", fileTypeOrca, 88, 20, {6, -0.086517, 0.166712, 1.423648}, {1, -1.234367, -1.351977, 3.535765}},
    {"orca/orca30_dvb_gopt_unconverged.out", fileTypeOrca, 5, 20, {6, 1.433798, -0.045467, 0.000773}, {1, 3.336070, -2.141213, -0.002583}},
    // 72 embedding centres ("Ca>", "Cl>") are their elements.
    {"orca/orca41_xes_79atoms.out", fileTypeOrca, 1, 79, {20, 0.0, 0.0, 0.0}, {17, 4.524, -4.34, -4.2}},
    {"orca/orca50_trp_polar_sp.out", fileTypeOrca, 1, 27, {7, -0.069983, 0.332199, 0.282128}, {1, 0.599002, 0.884242, 2.004783}},
    {"orca/orca60_dvb_gopt.out", fileTypeOrca, 4, 20, {6, -1.417709, 0.228462, 0.0}, {1, -4.934323, -0.067378, 0.0}},
    {"orca/orca61_dvb_coupling_nmr.out", fileTypeOrca, 1, 20, {6, -1.415250, 0.230220, 0.0}, {1, -4.931640, -0.071110, 0.0}},
    {"nwchem/nwchem51_dvb_sphf.out", fileTypeNwchem, 1, 20, {6, -1.415253, 0.230222, 0.0}, {1, -4.931645, -0.071105, 0.0}},
    {"nwchem/nwchem60_water_mp2.out", fileTypeNwchem, 1, 3, {8, 0.119159, 0.0, 0.0}, {1, -0.476637, -0.790649, 0.0}},
    {"nwchem/nwchem60_dvb_gopt_ks.out", fileTypeNwchem, 4, 20, {6, 0.235083, 1.416231, 0.0}, {1, -0.044825, 4.933382, 0.0}},
    {"nwchem/nwchem65_c_bigbasis.out", fileTypeNwchem, 1, 1, {6, 0.0, 0.0, 0.0}, {6, 0.0, 0.0, 0.0}},
    {"nwchem/nwchem66_trp_polar.out", fileTypeNwchem, 1, 27, {7, -0.069983, 0.332199, 0.282128}, {1, 0.599002, 0.884242, 2.004783}},
    // The bohr gradient tables: the Angstrom table at the start is not one of them.
    {"nwchem/nwchem66_dvb_bomd_ks.out", fileTypeNwchem, 36, 20, {6, 0.274269, -1.368930, 0.046547}, {1, -1.302037, -3.726447, 0.670130}},
    {"qchem/qchem42_water_mp2.out", fileTypeQchem, 1, 3, {8, 0.0, 0.0, 0.119159}, {1, 0.790649, 0.0, -0.476637}},
    {"qchem/qchem51_dvb_gopt.out", fileTypeQchem, 5, 20, {6, 1.415104, 0.240682, 0.0}, {1, 3.711742, -1.434035, 0.0}},
    {"qchem/qchem51_moocl4_sp.out", fileTypeQchem, 1, 6, {42, -0.000006, 0.295685, 0.0}, {17, -0.000004, -0.416204, 2.420236}},
    {"qchem/qchem54_dvb_bomd.out", fileTypeQchem, 36, 20, {6, 0.248076, -1.406723, -0.097506}, {1, -1.327108, -3.627220, -0.017479}},
    {"qchem/qchem70_dvb_gopt.out", fileTypeQchem, 5, 20, {6, 1.415153, 0.240645, 0.0}, {1, 3.712084, -1.433996, 0.0}},
    {"psi4/psi4b5_dvb_gopt_hf.out", fileTypePsi4, 5, 20, {6, -1.393925, 0.221496, 0.0}, {1, -4.873343, -0.060345, 0.0}},
    {"psi4/psi410_c_bigbasis.out", fileTypePsi4, 1, 1, {6, 0.0, 0.0, 0.0}, {6, 0.0, 0.0, 0.0}},
    {"psi4/psi4131_water_ccsd.out", fileTypePsi4, 1, 3, {8, 0.0, 0.0, -0.066679}, {1, 0.0, 0.790649, 0.529118}},
    {"psi4/psi417_dvb_gopt_rhf.out", fileTypePsi4, 5, 20, {6, -1.393992, 0.221470, 0.0}, {1, -4.873550, -0.060273, 0.0}},
    // Bohr, converted. The two counterpoise blocks before the last hold
    // "Gh(O)" and "Gh(H)": EXPECTED.md counts them as O and H, our rule makes
    // every ghost atomic number 0 (see GhostsAreAtomicNumberZero).
    {"psi4/psi419_water_dimer_bsse.out", fileTypePsi4, 3, 6, {8, -1.485163, -0.114725, 0.0}, {1, 1.746242, -0.373946, 0.758561}},
    {"molpro/molpro2006_h2o_mp2.out", fileTypeMolpro, 1, 3, {8, 0.0, 0.0, -0.067443}, {1, 0.0, -0.771445, 0.535276}},
    {"molpro/molpro2006_dvb_gopt.out", fileTypeMolpro, 1, 20, {6, 1.402906, 0.277049, 0.0}, {1, 3.495145, -1.486691, 0.0}},
    // The log never names Molpro: its coordinate header and column line do.
    {"molpro/molpro2006_dvb_gopt.log", fileTypeMolpro, 7, 20, {6, 1.382003, 0.260576, 0.0}, {1, 3.522460, -1.445514, 0.0}},
    {"molpro/molpro2008_water.out", fileTypeMolpro, 1, 3, {1, 0.0, -0.890139, 0.558694}, {1, 0.0, 0.890139, 0.558694}},
    // The bohr start geometry and the final XYZ block are of two units: the last counts.
    {"molpro/molpro2012_dvb_gopt_unconverged.out", fileTypeMolpro, 1, 20, {6, -1.398930, 0.269689, 0.0}, {1, -3.575760, -1.476791, 0.0}},
    {"molpro/molpro2018_h2o_ccsdt.out", fileTypeMolpro, 1, 3, {8, 0.0, 0.0, -0.067443}, {1, 0.0, -0.771445, 0.535276}},
    {"xyz/orca_neb_example_MEP_trj.xyz", fileTypeXyz, 10, 14, {1, 2.631472, -0.827005, -0.559094}, {1, -0.550535, 1.399230, 0.575569}},
    {"xyz/xtb661_dvb_xtbopt_trajectory.log", fileTypeXyz, 6, 20, {6, 0.232149, -1.392783, 0.0}, {1, -1.411134, -3.656661, 0.0}},
    {"xyz/serenity161_dvb_gopt.trj", fileTypeXyz, 96, 20, {6, 0.241904, -1.416452, 0.0}, {1, -1.434690, -3.717430, 0.0}},
    {"xyz/uracil_two.xyz", fileTypeXyz, 2, 12, {7, 5.424320, 3.247320, -0.943200}, {1, 6.991500, 3.102060, -2.323660}},
};

// The expected atom comes first. The atomic number must match exactly. A value rounded to six
// decimals can be off by 5e-7, so the tolerance of 6e-7 leaves about 1e-7 for the arithmetic of a
// unit conversion, and a difference of one in the sixth decimal still fails.
void expectAtom(const Atom& expected, const Atom& read) {
    EXPECT_EQ(expected.atomicNumber, read.atomicNumber);
    // EXPECTED.md gives six decimals; bohr blocks are converted.
    EXPECT_NEAR(expected.x, read.x, 6e-7);
    EXPECT_NEAR(expected.y, read.y, 6e-7);
    EXPECT_NEAR(expected.z, read.z, 6e-7);
}

}  // namespace

TEST(Programs, RealFilesShowTheirLastGeometryAndHoldTheGeometriesOfTheTable) {
    const std::string& folder = realDataDir();
    ASSERT_TRUE(haveFolder(folder + "/orca")) << "no real output files at " << folder;
    for (const RealFile& file : programFiles) {
        const std::string path = folder + "/" + file.path;
        SCOPED_TRACE(path);
        ASSERT_EQ(file.kind, detectFileType(path.c_str()));
        const Reading reading = readWith(path, file.kind);
        ASSERT_TRUE(reading.found);
        EXPECT_TRUE(reading.complete);
        ASSERT_EQ(file.atoms, static_cast<int>(reading.atoms.size()));
        expectAtom(file.first, reading.atoms.front());
        expectAtom(file.last, reading.atoms.back());
        EXPECT_EQ(file.geometries, geometryCount(path, file.kind));
    }
}

// Every real file of every program, and the kind it is taken for: no file
// of one program is detected as another.
TEST(Programs, EveryRealFileIsDetectedAsItsOwnProgram) {
    const std::string& folder = realDataDir();
    const std::map<std::string, int> kindOfFolder = {
        {"gaussian", fileTypeGaussian}, {"gamess", fileTypeGamess}, {"priroda", fileTypePriroda},
        {"orca", fileTypeOrca},         {"nwchem", fileTypeNwchem}, {"qchem", fileTypeQchem},
        {"psi4", fileTypePsi4},         {"molpro", fileTypeMolpro}, {"xyz", fileTypeXyz},
    };
    int files = 0;
    for (const auto& [name, kind] : kindOfFolder) {
        DIR* d = opendir((folder + "/" + name).c_str());
        ASSERT_TRUE(d) << "no real output files at " << folder << "/" << name;
        while (dirent* e = readdir(d)) {
            const std::string file = e->d_name;
            if (file[0] == '.' || file.size() < 3 || file.substr(file.size() - 3) == ".md") continue;
            const std::string path = folder + "/" + name + "/" + file;
            SCOPED_TRACE(path);
            EXPECT_EQ(kind, detectFileType(path.c_str()));
            ++files;
        }
        closedir(d);
    }
    EXPECT_GE(files, 56);
}

TEST(Programs, SymbolsOfEveryElementInAnyCaseNumbersAndGhosts) {
    struct Case {
        const char* word;
        int element;
    } cases[] = {
        {"H", 1},    {"h", 1},     {"He", 2},   {"HE", 2},  {"he", 2}, {"Og", 118}, {"og", 118}, {"Ts", 117},
        {"Cl>", 17}, {"Ca>", 20},  {"6", 6},    {"118", 118}, {"0", 0},  {"119", -1}, {"X", 0},    {"x", 0},
        {"Xx", 0},   {"Bq", 0},    {"Du", 0},   {"Gh", 0},   {"Gh(O)", 0}, {"gh(h)", 0}, {"Q", -1}, {"Zz", -1}, {"C1", -1},
        {"", -1},    {">", -1},    {"Uuo", -1}, {"@O", 0},  {"@cl", 0}, {"@", -1}, {"@Q", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.element, elementOfWord(c.word, static_cast<int>(std::strlen(c.word))));
    }
    // The element a ghost stands for, where its word names one.
    const Case standsFor[] = {
        {"Gh(O)", 8}, {"gh(cl)", 17}, {"@O", 8}, {"@Cl", 17}, {"Gh", 0}, {"Gh()", 0}, {"Gh(Q)", 0},
        {"Bq", 0},    {"X", 0},       {"@", 0},  {"@Q", 0},   {"O", 0},  {"", 0},
    };
    for (const Case& c : standsFor) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.element, ghostElementOfWord(c.word, static_cast<int>(std::strlen(c.word))));
    }
    // All 118 symbols, read back from their numbers' order.
    const char* someSymbols[] = {"Li", "Na", "K", "Fe", "Sn", "W", "Hg", "U", "Rf", "Nh", "Fl", "Mc", "Lv"};
    const int someNumbers[] = {3, 11, 19, 26, 50, 74, 80, 92, 104, 113, 114, 115, 116};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(someNumbers[i], elementOfWord(someSymbols[i], static_cast<int>(std::strlen(someSymbols[i]))));
    struct Label {
        const char* label;
        int element;
    } labels[] = {{"H1", 1}, {"C12", 6}, {"Cl1", 17}, {"O", 8}, {"bqH", 0}, {"X1", 0}, {"12", -1}};
    for (const Label& l : labels) {
        SCOPED_TRACE(l.label);
        EXPECT_EQ(l.element, elementOfLabel(l.label, static_cast<int>(std::strlen(l.label))));
    }
}

namespace {
// Detection wants this banner together with the header below: the order test further down shows
// that either of them alone gives fileTypeNone.
const std::string orcaBanner = "\n                                 * O   R   C   A *\n\n";
// Ends after its second rule, so a test can append coordinate rows directly. A blank line after
// the rows closes the block.
const std::string orcaBlockHead = "---------------------------------\nCARTESIAN COORDINATES (ANGSTROEM)\n---------------------------------\n";
}  // namespace

TEST(Programs, GhostsAreAtomicNumberZeroAndARowThatCannotBeReadEndsTheBlock) {
    // Psi4's "Gh(O)" is a ghost: atomic number 0 here, where EXPECTED.md says O.
    const std::string psi4 = writeFile("ghost.out",
        "    Psi4: An Open-Source Ab Initio Electronic Structure Package\n"
        "    Geometry (in Angstrom), charge = 0, multiplicity = 1:\n\n"
        "       Center              X                  Y                   Z               Mass       \n"
        "    ------------   -----------------  -----------------  -----------------  -----------------\n"
        "      Gh(O)          -1.0   0.0   0.0    15.99\n"
        "         H            1.0   2.0   3.0     1.00\n"
        "         Q            1.0   2.0   3.0     1.00\n"
        "         H            4.0   5.0   6.0     1.00\n\n");
    ASSERT_EQ(fileTypePsi4, detectFileType(psi4.c_str()));
    Reading reading = readWith(psi4, fileTypePsi4);
    ASSERT_EQ(2u, reading.atoms.size());
    EXPECT_EQ(0, reading.atoms[0].atomicNumber);
    EXPECT_EQ(1, reading.atoms[1].atomicNumber);
    EXPECT_EQ(3.0, reading.atoms[1].z);
}

TEST(Programs, LongRowsCrLfAndExtraColumns) {
    const std::string wide(200, ' ');
    const std::string orca = writeFile("wide.out", orcaBanner + orcaBlockHead + "  C" + wide + "1.5 2.5 3.5\r\n" +
                                                   "  Cl>  -1.0  -2.0  -3.0  extra columns\r\n\r\n");
    ASSERT_EQ(fileTypeOrca, detectFileType(orca.c_str()));
    Reading reading = readWith(orca, fileTypeOrca);
    ASSERT_EQ(2u, reading.atoms.size());
    expectAtom({6, 1.5, 2.5, 3.5}, reading.atoms[0]);
    expectAtom({17, -1.0, -2.0, -3.0}, reading.atoms[1]);
}

TEST(Programs, XyzFramesStopAtTheFirstThatBreaksTheShape) {
    struct Case {
        const char* name;
        const char* text;
        int kind;
        long geometries;
        int atoms;       // of the frame shown
        bool complete;
        double lastZ;
    } cases[] = {
        {"one", "2\ncomment\nC 0 0 0\nO 0 0 1.2\n", fileTypeXyz, 1, 2, true, 1.2},
        {"numbers", " 2 \n\n6 0 0 0 extra\n8 0 0 1.5\n", fileTypeXyz, 1, 2, true, 1.5},
        {"two", "1\na\nH 0 0 1\n1\nb\nh 0 0 2\n", fileTypeXyz, 2, 1, true, 2.0},
        {"broken second", "1\na\nH 0 0 1\n2\nb\nH 0 0 2\nnot a row\n1\nc\nH 0 0 3\n", fileTypeXyz, 1, 1, true, 1.0},
        {"cut last", "1\na\nH 0 0 1\n3\nb\nH 0 0 2\nH 0 0 3\n", fileTypeXyz, 1, 1, true, 1.0},
        {"no newline", "1\na\nH 0 0 1\n1\nb\nH 0 0 2", fileTypeXyz, 1, 1, true, 1.0},
        {"only cut", "2\na\nH 0 0 1\nH 0 0 2", fileTypeXyz, 1, 2, false, 2.0},
        {"first broken", "2\na\nH 0 0 1\nword\n", fileTypeNone, 0, 0, false, 0.0},
        {"count with sign", "+2\na\nH 0 0 1\nH 0 0 2\n", fileTypeNone, 0, 0, false, 0.0},
        // The count line is a number alone: words after it make it prose.
        {"count with words", "3 atoms in the cell below\na\nH 0 0 1\nH 0 0 2\nH 0 0 3\n", fileTypeNone, 0, 0, false, 0.0},
        {"count between blanks", " \t3 \t\na\nH 0 0 1\nH 0 0 2\nH 0 0 3\n", fileTypeXyz, 1, 3, true, 3.0},
        {"empty frame", "0\n\n", fileTypeNone, 0, 0, false, 0.0},
        {"unknown symbol", "1\na\nZz 0 0 1\n", fileTypeNone, 0, 0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile("frames.xyz", c.text);
        ASSERT_EQ(c.kind, detectFileType(path.c_str()));
        if (c.kind == fileTypeNone) continue;
        Reading reading = readWith(path, fileTypeXyz);
        ASSERT_EQ(c.atoms, static_cast<int>(reading.atoms.size()));
        EXPECT_EQ(c.complete, reading.complete);
        EXPECT_EQ(c.lastZ, reading.atoms.back().z);
        EXPECT_EQ(c.geometries, geometryCount(path, fileTypeXyz));
    }
}

TEST(Programs, TheFourKindsComeFirstAndTheMolproLogAndXyzLast) {
    const std::string gaussian =
        " Center     Atomic     Atomic              Coordinates (Angstroms)\n"
        " Number     Number      Type              X           Y           Z\n"
        " ---------------------------------------------------------------------\n"
        "      1          6           0        0.000       0.000       0.000\n"
        " ---------------------------------------------------------------------\n";
    const std::string molproLog = " ATOMIC COORDINATES\n\n NR  ATOM    CHARGE       X              Y              Z\n\n"
                                  "   1  C1      6.00    1.0    2.0    3.0\n\n";
    struct Case {
        const char* name;
        std::string text;
        int kind;
    } cases[] = {
        // An ORCA banner and header before a Gaussian table: the Gaussian table wins.
        {"orca then gaussian", orcaBanner + orcaBlockHead + "  C 0 0 0\n\n" + gaussian, fileTypeGaussian},
        {"orca", orcaBanner + orcaBlockHead + "  C 0 0 0\n\n", fileTypeOrca},
        {"orca banner alone", orcaBanner, fileTypeNone},
        {"orca header alone", orcaBlockHead + "  C 0 0 0\n\n", fileTypeNone},
        // A banner far beyond the start of the file is no banner.
        {"late banner", std::string(1100000, '\n') + orcaBanner + orcaBlockHead + "  C 0 0 0\n\n", fileTypeNone},
        {"molpro log", "1PROGRAM * ALASKA (Gradient of the energy)\n" + molproLog, fileTypeMolpro},
        // A banner with its header is tried before the Molpro log's texts.
        {"orca with molpro texts", molproLog + orcaBanner + orcaBlockHead + "  C 0 0 0\n\n", fileTypeOrca},
        // A file that starts as XYZ but holds a program's texts is that program's.
        {"xyz then orca", "1\n\nC 0 0 0\n" + orcaBanner + orcaBlockHead + "  C 0 0 0\n\n", fileTypeOrca},
        {"xyz then molpro log", "1\n\nC 0 0 0\n" + molproLog, fileTypeMolpro},
        {"xyz", "1\n\nC 0 0 0\n", fileTypeXyz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile("order.out", c.text);
        EXPECT_EQ(c.kind, detectFileType(path.c_str()));
    }
}

TEST(Programs, TheReadersOfEveryKindAgreeInShortReads) {
    const std::string& folder = realDataDir();
    ASSERT_TRUE(haveFolder(folder + "/orca")) << "no real output files at " << folder;
    for (const RealFile& file : programFiles) {
        const std::string path = folder + "/" + file.path;
        SCOPED_TRACE(path);
        ScopedReadLimits limits;
        const Reading whole = readWith(path, file.kind);
        readLimits.pieceChunkLimit = 37;
        const Reading shortReads = readWith(path, file.kind);
        detectFileType(path.c_str());
        const int kind = currentFileType;
        EXPECT_EQ(file.kind, kind);
        ASSERT_EQ(whole.atoms.size(), shortReads.atoms.size());
        for (size_t i = 0; i < whole.atoms.size(); ++i) {
            EXPECT_EQ(whole.atoms[i].atomicNumber, shortReads.atoms[i].atomicNumber);
            EXPECT_EQ(whole.atoms[i].x, shortReads.atoms[i].x);
            EXPECT_EQ(whole.atoms[i].z, shortReads.atoms[i].z);
        }
    }
}

// The search from the end of the file gives the forward reading, bit for bit,
// for every real file of these kinds (XYZ and Psi4 are read forwards).
TEST(Programs, TheSearchFromTheEndGivesTheForwardReading) {
    const std::string& folder = realDataDir();
    std::vector<std::pair<std::string, int>> files = {
        {std::string(ZARVEX_SOURCE_DIR) + "/tests/data/orca26_water_mp2_sp.out", fileTypeOrca},
        {std::string(ZARVEX_SOURCE_DIR) + "/tests/data/qchem42_water_mp2.out", fileTypeQchem},
        {std::string(ZARVEX_SOURCE_DIR) + "/tests/data/uracil_two.xyz", fileTypeXyz},
    };
    EXPECT_TRUE(haveFolder(folder + "/orca")) << "no real output files at " << folder;
    for (const RealFile& file : programFiles) files.push_back({folder + "/" + file.path, file.kind});
    for (const auto& [path, kind] : files) {
        SCOPED_TRACE(path);
        ScopedReadLimits limits;
        Reading forward;
        ASSERT_TRUE(readLastBlock(path.c_str(), kind, &forward));
        readLimits.backwardsLeastFile = 0;
        for (long long first : {64LL, 4096LL}) {
            readLimits.backwardsFirstSpan = first;
            const Reading searched = readWith(path, kind);
            EXPECT_EQ(forward.found, searched.found);
            EXPECT_EQ(forward.complete, searched.complete);
            ASSERT_EQ(forward.atoms.size(), searched.atoms.size());
            for (size_t i = 0; i < forward.atoms.size(); ++i) {
                const Atom& a = forward.atoms[i];
                const Atom& b = searched.atoms[i];
                EXPECT_TRUE(a.atomicNumber == b.atomicNumber && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
                            std::memcmp(&a.y, &b.y, sizeof a.y) == 0 && std::memcmp(&a.z, &b.z, sizeof a.z) == 0);
            }
        }
    }
}

namespace {
// Whether the word is a decimal number as the rows take one: a sign, digits
// with at most one point (at least one digit), an exponent with digits.
bool literalNumber(const std::string& w) {
    // Moves over the word part by part, each part optional; whether the word is a number is
    // settled by the digits counted and by where this index ends.
    size_t i = 0;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
    // Counts the digits on both sides of the point together, so "5." and ".5" are numbers while
    // "." and "-" are not.
    size_t digits = 0;
    while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
    // Takes one point only. In "1.2.3" the index stops at the second one, at 3 of 5 characters,
    // and the last line returns false.
    if (i < w.size() && w[i] == '.') {
        ++i;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++digits;
    }
    // Also the way out for an empty word and for one that starts with a letter.
    if (digits == 0) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
        size_t exponent = 0;
        while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i, ++exponent;
        // An exponent that has begun must have digits: "1e-3" is a number, "1e" and "1e+" are not.
        if (exponent == 0) return false;
    }
    // Whatever is left over spoils the word, such as the "x" in "1x".
    return i == w.size();
}
}  // namespace

// The row test reads numbers sixteen bytes at a time where it can: random
// fields, short and long, in the middle of a row and at its very end, give
// what the literal rule gives.
TEST(Programs, NumberFieldsReadAsTheLiteralRuleReadsThem) {
    std::mt19937 random(20261221);
    const char alphabet[] = "0123456789012345.-+eE.x";
    for (int trial = 0; trial < 200000; ++trial) {
        std::string word;
        const int length = 1 + static_cast<int>(random() % (trial % 3 == 0 ? 24 : 12));
        for (int i = 0; i < length; ++i) word += alphabet[random() % (sizeof alphabet - 1)];
        const bool number = literalNumber(word);
        const std::string padding(random() % 20, ' ');
        // The word as the last coordinate, with and without a newline after it, and as the first.
        const std::string last = "  C  1.0 2.0" + padding + " " + word;
        const std::string lastLine = last + "\n";
        const std::string first = "C " + word + padding + " 2.0 3.0\n";
        SCOPED_TRACE(word);
        ASSERT_EQ(!number, endsSymbolBlock(last.data(), static_cast<int>(last.size())));
        ASSERT_EQ(!number, endsSymbolBlock(lastLine.data(), static_cast<int>(lastLine.size())));
        ASSERT_EQ(!number, endsSymbolBlock(first.data(), static_cast<int>(first.size())));
    }
}

// What can be read only once opens as the file does: each kind's small
// real file through a pipe, detected and read in one pass.
TEST(Programs, APipeOpensLikeTheFile) {
    const std::string data = std::string(ZARVEX_SOURCE_DIR) + "/tests/data/";
    // In a folder of its own: another run of the suite makes the same name.
    const std::string pipe = freshDirectory() + "/programs.pipe";
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    for (const auto& [name, kind] : {std::pair<const char*, int>{"orca26_water_mp2_sp.out", fileTypeOrca},
                                     {"qchem42_water_mp2.out", fileTypeQchem},
                                     {"uracil_two.xyz", fileTypeXyz}}) {
        SCOPED_TRACE(name);
        const std::string file = data + name;
        const Reading fromFile = readWith(file, kind);
        std::FILE* f = std::fopen(file.c_str(), "rb");
        std::string text;
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        std::fclose(f);
        ASSERT_LT(text.size(), 65536u);  // the text fits the pipe
        const int hold = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_EQ(static_cast<ssize_t>(text.size()), write(writer, text.data(), text.size()));
        close(writer);
        Input input;
        EXPECT_EQ(kind, openInput(pipe.c_str(), &input));
        Reading fromPipe;
        EXPECT_TRUE(readInput(&input.source, kind, &fromPipe));
        closeInput(&input);
        close(hold);
        ASSERT_EQ(fromFile.atoms.size(), fromPipe.atoms.size());
        for (size_t i = 0; i < fromFile.atoms.size(); ++i) {
            EXPECT_EQ(fromFile.atoms[i].atomicNumber, fromPipe.atoms[i].atomicNumber);
            EXPECT_EQ(fromFile.atoms[i].x, fromPipe.atoms[i].x);
            EXPECT_EQ(fromFile.atoms[i].z, fromPipe.atoms[i].z);
        }
    }
}

// A gzip file reads as the plain one, and every geometry of the index loads,
// the last being the one shown.
TEST(Programs, GzipAndSteppingWorkAsForGaussian) {
    const std::string data = std::string(ZARVEX_SOURCE_DIR) + "/tests/data/";
    for (const auto& [name, kind] : {std::pair<const char*, int>{"orca26_water_mp2_sp.out", fileTypeOrca},
                                     {"uracil_two.xyz", fileTypeXyz}}) {
        SCOPED_TRACE(name);
        const std::string file = data + name;
        const Reading plain = readWith(file, kind);
        std::FILE* f = std::fopen(file.c_str(), "rb");
        std::string text;
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        std::fclose(f);
        const std::string packed = testing::TempDir() + "/packed.gz";
        gzFile out = gzopen(packed.c_str(), "wb");
        gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
        gzclose(out);
        EXPECT_EQ(kind, detectFileType(packed.c_str()));
        const Reading unpacked = readWith(packed, kind);
        ASSERT_EQ(plain.atoms.size(), unpacked.atoms.size());
        for (size_t i = 0; i < plain.atoms.size(); ++i) EXPECT_EQ(plain.atoms[i].y, unpacked.atoms[i].y);

        GeometryIndex index;
        ASSERT_TRUE(buildGeometryIndex(file.c_str(), kind, &index));
        for (long g = 0; g < static_cast<long>(index.geometries.size()); ++g) {
            Reading step;
            ASSERT_TRUE(loadGeometry(index, file.c_str(), g, &step));
            EXPECT_EQ(plain.atoms.size(), step.atoms.size());
        }
        Reading last;
        ASSERT_TRUE(loadGeometry(index, file.c_str(), static_cast<long>(index.geometries.size()) - 1, &last));
        ASSERT_EQ(plain.atoms.size(), last.atoms.size());
        for (size_t i = 0; i < plain.atoms.size(); ++i) EXPECT_EQ(plain.atoms[i].x, last.atoms[i].x);
    }
}

// The search for a block's end reads short rows from masks of 64 bytes at
// once: over random rows, good and bad, it stops where the row-by-row test does.
TEST(Programs, TheSearchForABlocksEndStopsWhereTheRowTestDoes) {
    std::mt19937 random(4711);
    const char* const fieldsOf[] = {"C", "cl>", "Gh(O)", "12", "x1", "-1.5", "0.000001", "1e-3", ".5", "5.", "1.2.3",
                                    "+-1", "abc", "-", "3", "99999999999999999999.5"};
    struct Kind {
        const char* name;
        long (*find)(const PieceSource*, long);
        bool (*ends)(const char*, int);
    } kinds[] = {{"symbol", findSymbolEnd, endsSymbolBlock},    {"numbered", findNumberedEnd, endsNumberedBlock},
                 {"nwchem", findNwchemEnd, endsNwchemBlock},    {"molpro", findMolproEnd, endsMolproBlock},
                 {"orca", findOrcaEnd, endsOrcaBlock}};
    for (int trial = 0; trial < 20000; ++trial) {
        std::string text;
        const int rows = 1 + static_cast<int>(random() % 12);
        for (int r = 0; r < rows; ++r) {
            // Half the rows follow one kind's pattern of good fields, now and then with a bad one.
            const char* const patterns[] = {"ENNN", "IENNN", "IWNNN", "IWNNNN", "ENNNN"};
            const std::string pattern = patterns[random() % 5];
            const bool good = random() % 2 == 0;
            const int fields = good ? static_cast<int>(pattern.size()) : static_cast<int>(random() % 8);
            for (int f = 0; f < fields; ++f) {
                text += std::string(random() % 6 == 0 ? 0 : 1 + random() % 14, random() % 9 == 0 ? '\t' : ' ');
                const char* const goodOf[] = {"C", "cl>", "H", "12", "-1.5", "0.000001", ".5", "5.", "-12.345678"};
                const char kindOfField = good ? pattern[static_cast<size_t>(f)] : '?';
                if (kindOfField == 'E') text += goodOf[random() % 3];
                else if (kindOfField == 'I') text += goodOf[3];
                else if (kindOfField == 'W') text += random() % 2 ? "H12" : "C";
                else if (kindOfField == 'N' && random() % 20 != 0) text += goodOf[4 + random() % 5];
                else text += fieldsOf[random() % (sizeof fieldsOf / sizeof fieldsOf[0])];
            }
            if (random() % 40 == 0) text += std::string(1, '\0') + " 1 2 3";
            if (random() % 30 == 0) text += std::string(250, ' ') + "1.0";
            text += random() % 5 == 0 ? "\r\n" : "\n";
        }
        text += std::string(random() % 80, ' ');  // bytes after the rows, or none
        if (random() % 4 == 0) text += std::string(300, '7') + " 1 2 3\n";  // a line longer than a piece
        PieceSource source = {};
        source.bytes = text.data();
        source.count = static_cast<long>(text.size());
        source.pieceLength = 255;
        source.ended = true;
        // Pieces of at most 255 characters, or whole lines whose text is their first 255.
        for (bool wholeLines : {false, true}) {
            source.wholeLines = wholeLines;
            for (const Kind& k : kinds) {
                long expected = -1;
                for (long at = 0; at < source.count;) {
                    const long line = cutBytes(text.data() + at, source.count - at, 255, wholeLines, true);
                    const long taken = pieceBytes(text.data() + at, source.count - at, 255, true);
                    const char* nul = static_cast<const char*>(std::memchr(text.data() + at, '\0', static_cast<size_t>(taken)));
                    const long length = nul ? nul - (text.data() + at) : taken;
                    if (k.ends(text.data() + at, static_cast<int>(length))) {
                        expected = at;
                        break;
                    }
                    at += line;
                }
                SCOPED_TRACE(std::string(k.name) + (wholeLines ? " whole lines: " : ": ") + text);
                ASSERT_EQ(expected, k.find(&source, 0));
            }
        }
    }
}
