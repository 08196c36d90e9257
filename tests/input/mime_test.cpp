// The MIME types of the package: every output Zarvex reads is typed by its content as its kind, by both
// the freedesktop tools (xdg-mime through File::MimeInfo) and GIO, and nothing else gets one of its types.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "input/detect.h"
#include "support/support.h"
#include "support/realdata.h"

namespace {

const std::string packageFile = std::string(ZARVEX_SOURCE_DIR) + "/packaging/zarvex.xml";
const std::string systemPackages = "/usr/share/mime/packages/";

// The type each kind's outputs get.
struct KindType {
    int kind;
    const char* type;
};
const KindType kindTypes[] = {
    {fileTypeYrma, "application/x-zarvex-yrma-output"},
    {fileTypeGaussian, "chemical/x-gaussian-log"},
    {fileTypeGamess, "chemical/x-gamess-output"},
    {fileTypePriroda, "application/x-zarvex-priroda-output"},
    {fileTypeOrca, "application/x-zarvex-orca-output"},
    {fileTypeNwchem, "application/x-zarvex-nwchem-output"},
    {fileTypeQchem, "application/x-zarvex-qchem-output"},
    {fileTypePsi4, "application/x-zarvex-psi4-output"},
    {fileTypeMolpro, "application/x-zarvex-molpro-output"},
    {fileTypeXyz, "chemical/x-xyz"},
};

// Real files Zarvex reads that neither a text near their start nor their name can type: they keep
// their usual types.
const char* const unreachable[] = {
    "molpro/molpro2006_dvb_gopt.log",         // the optimiser's log alone: it never names Molpro
    "xyz/xtb661_dvb_xtbopt_trajectory.log",   // XYZ frames under a log's name
    "xyz/serenity161_dvb_gopt.trj",           // XYZ frames under a trajectory's name
    "gaussian/xtb661_dvb_ir_g98.out",         // xtb's Gaussian-layout table, without Gaussian's banner
};

// Real outputs of a kind Zarvex reads in a layout it does not read: typed as their kind all the same.
const char* const unreadOfKind[] = {
    "gaussian/g92_methanol.log",      // Gaussian 92: no Atomic Type column
    "gaussian/g94_phenylnitrene.gal", // Gaussian 94: likewise
};

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Standard output of a shell command, its last newline dropped; "" when it fails.
std::string commandOutput(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    if (pclose(pipe) != 0) return "";
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

bool haveCommand(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> packageTypes() {
    std::vector<std::string> types;
    std::string xml = readWholeFile(packageFile);
    std::regex element("<mime-type type=\"([^\"]+)\"");
    for (std::sregex_iterator i(xml.begin(), xml.end(), element), end; i != end; ++i) types.push_back((*i)[1]);
    return types;
}

// A MIME database of its own from shared-mime-info's types, the package's and any further package files.
struct MimeDatabase {
    std::string dataDir;  // holds mime/
    bool built = false;
};

MimeDatabase buildDatabase(const std::vector<std::string>& extraPackages) {
    MimeDatabase database;
    database.dataDir = freshDirectory();
    std::string packages = database.dataDir + "/mime/packages";
    std::string command = "mkdir -p " + shellQuoted(packages) + " && cp " + shellQuoted(systemPackages + "freedesktop.org.xml") +
                          " " + shellQuoted(packageFile);
    for (const std::string& extra : extraPackages) command += " " + shellQuoted(systemPackages + extra);
    command += " " + shellQuoted(packages) + " && update-mime-database " + shellQuoted(database.dataDir + "/mime") +
               " >/dev/null 2>&1";
    database.built = std::system(command.c_str()) == 0;
    return database;
}

// The environment that makes both tools use only this database, with no desktop of their own to ask.
std::string inDatabase(const MimeDatabase& database) {
    return "env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID"
           " XDG_DATA_HOME=" + shellQuoted(database.dataDir + "/none") + " XDG_DATA_DIRS=" + shellQuoted(database.dataDir) + " ";
}

std::string xdgMimeType(const MimeDatabase& database, const std::string& path) {
    return commandOutput(inDatabase(database) + "xdg-mime query filetype " + shellQuoted(path) + " 2>/dev/null");
}

std::string gioType(const MimeDatabase& database, const std::string& path) {
    std::string line = commandOutput(inDatabase(database) + "gio info -a standard::content-type " + shellQuoted(path) +
                                     " 2>/dev/null | sed -n 's/^ *standard::content-type: //p'");
    return line;
}

std::vector<std::string> realFiles() {
    std::vector<std::string> files;
    std::string root = realDataDir();
    DIR* top = opendir(root.c_str());
    if (!top) return files;
    while (dirent* folder = readdir(top)) {
        std::string name = folder->d_name;
        if (name[0] == '.') continue;
        DIR* inner = opendir((root + "/" + name).c_str());
        if (!inner) continue;
        while (dirent* file = readdir(inner)) {
            std::string fileName = file->d_name;
            if (fileName[0] == '.' || (fileName.size() > 3 && fileName.compare(fileName.size() - 3, 3, ".md") == 0)) continue;
            // A folder of folders by program (scan/gaussian): its files, one level down.
            if (DIR* deeper = opendir((root + "/" + name + "/" + fileName).c_str())) {
                while (dirent* inside = readdir(deeper)) {
                    if (inside->d_name[0] != '.') files.push_back(name + "/" + fileName + "/" + inside->d_name);
                }
                closedir(deeper);
                continue;
            }
            files.push_back(name + "/" + fileName);
        }
        closedir(inner);
    }
    closedir(top);
    std::sort(files.begin(), files.end());
    return files;
}

const char* kindType(int kind) {
    for (const KindType& k : kindTypes) {
        if (k.kind == kind) return k.type;
    }
    return nullptr;
}

bool isListed(const std::string& file, const char* const* names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (file == names[i]) return true;
    }
    return false;
}

bool isUnreadOfKind(const std::string& file) { return isListed(file, unreadOfKind, std::size(unreadOfKind)); }

bool isUnreachable(const std::string& file) { return isListed(file, unreachable, std::size(unreachable)); }

class MimeTypes : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"update-mime-database", "xdg-mime", "mimetype", "gio"}) {
            ASSERT_TRUE(haveCommand(tool)) << tool << " is missing (tools/dev installs it)";
        }
        types = packageTypes();
        ASSERT_EQ(std::size(kindTypes), types.size()) << "one type per kind that Zarvex reads";
        for (const KindType& k : kindTypes) {
            EXPECT_NE(std::find(types.begin(), types.end(), k.type), types.end()) << k.type;
        }
    }
    bool isPackageType(const std::string& type) const {
        return std::find(types.begin(), types.end(), type) != types.end();
    }
    std::vector<std::string> types;
};

// Each real output: the type of its kind when Zarvex reads it, none of the package's otherwise.
TEST_F(MimeTypes, RealOutputsByContent) {
    MimeDatabase database = buildDatabase({});
    ASSERT_TRUE(database.built);
    std::vector<std::string> files = realFiles();
    ASSERT_FALSE(files.empty()) << "no real output files in " << realDataDir();
    int typed = 0;
    std::set<int> kindsTyped;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string path = realDataFile(file);
        int kind = detectFileType(path.c_str());
        std::string byXdg = xdgMimeType(database, path);
        std::string byGio = gioType(database, path);
        EXPECT_FALSE(kind != fileTypeNone && !kindType(kind)) << "a kind without a type: " << kind;
        if (isUnreachable(file)) {
            EXPECT_NE(fileTypeNone, kind) << "no longer read: take it off the list";
            EXPECT_FALSE(isPackageType(byXdg)) << byXdg;
            EXPECT_FALSE(isPackageType(byGio)) << byGio;
        } else if (kind != fileTypeNone) {
            ++typed;
            kindsTyped.insert(kind);
            EXPECT_EQ(kindType(kind), byXdg);
            EXPECT_EQ(kindType(kind), byGio);
        } else if (!isUnreadOfKind(file)) {
            EXPECT_FALSE(isPackageType(byXdg)) << byXdg;
            EXPECT_FALSE(isPackageType(byGio)) << byGio;
            EXPECT_FALSE(byXdg.empty());
        }
    }
    EXPECT_GE(typed, 50);
    // Every kind but YRMA, of which only the bundled example is at hand.
    for (const KindType& k : kindTypes) {
        if (k.kind == fileTypeYrma) continue;
        EXPECT_EQ(1u, kindsTyped.count(k.kind)) << "no real file typed " << k.type;
    }
}

// Outputs of each kind, the bundled examples among them, under names that type otherwise, and files of no
// kind, some holding a program's name, which keep their usual types.
TEST_F(MimeTypes, NamesDoNotDecide) {
    MimeDatabase database = buildDatabase({});
    ASSERT_TRUE(database.built);
    std::string examples = std::string(ZARVEX_SOURCE_DIR) + "/examples/";
    const std::string realData = realDataDir() + "/";
    ASSERT_TRUE(std::ifstream(realData + "orca/orca26_water_mp2_sp.out").good()) << "no real output files in " << realData;
    struct Case {
        const char* name;
        std::string path;
        const char* type;  // nullptr: none of the package's types
    };
    const std::string gaussian = readWholeFile(examples + "benzene.gaussian.log");
    const Case cases[] = {
        {"YRMA example", examples + "water.yrma.out", "application/x-zarvex-yrma-output"},
        {"Gaussian example", examples + "benzene.gaussian.log", "chemical/x-gaussian-log"},
        {"GAMESS example in Å", examples + "methanol.gamess-angstrom.out", "chemical/x-gamess-output"},
        {"GAMESS example in bohr", examples + "ammonia.gamess-bohr.out", "chemical/x-gamess-output"},
        {"Priroda example", examples + "ethylene.priroda.out", "application/x-zarvex-priroda-output"},
        {"Gaussian output without a name", writeFixture(gaussian, "job"), "chemical/x-gaussian-log"},
        {"Gaussian on Windows, its first link's line first",
         writeFixture(" Entering Link 1 = C:\\G09W\\l1.exe PID=      2044.\n\n Copyright (c) 1988,1990 Gaussian, Inc.\n" +
                          gaussian.substr(gaussian.find('\n') + 1),
                      "job.out"),
         "chemical/x-gaussian-log"},
        {"a link's line not at the start", writeFixture("notes\n Entering Link 1 = l1.exe\n", "notes.log"), nullptr},
        {"a plain log", writeFixture("started\nstopped\n", "service.log"), nullptr},
        {"plain text named .out", writeFixture("a note\n", "notes.out"), nullptr},
        {"empty file", writeFixture("", "empty.log"), nullptr},
        {"a program's name in passing", writeFixture("ran Gaussian and GAMESS and Priroda\n", "mail.log"), nullptr},
        {"Priroda not followed by a version", writeFixture("Priroda is Russian for nature\n", "prose.out"), nullptr},
        {"YRMA without a coordinate table", writeFixture(" YRMA input echo\n", "yrma.log"), nullptr},
        {"ORCA output without a name", writeFixture(readWholeFile(realData + "orca/orca26_water_mp2_sp.out"), "job"),
         "application/x-zarvex-orca-output"},
        {"Psi4 output named .log", writeFixture(readWholeFile(realData + "psi4/psi4131_water_ccsd.out"), "psi.log"),
         "application/x-zarvex-psi4-output"},
        {"the programs named in passing",
         writeFixture("ran ORCA, NWChem, Q-Chem, Psi4 and Molpro; O R C A\n", "mail2.log"), nullptr},
        {"XYZ frames under another name", writeFixture("1\nwater\nO 0 0 0\n", "frame.txt"), nullptr},
        {"XYZ frames by their name", writeFixture("1\nwater\nO 0 0 0\n", "frame.xyz"), "chemical/x-xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string byXdg = xdgMimeType(database, c.path);
        std::string byGio = gioType(database, c.path);
        if (c.type) {
            EXPECT_EQ(c.type, byXdg);
            EXPECT_EQ(c.type, byGio);
        } else {
            EXPECT_FALSE(isPackageType(byXdg)) << byXdg;
            EXPECT_FALSE(isPackageType(byGio)) << byGio;
        }
    }
}

// chemical-mime-data names *.out files chemical/x-gulp: the texts still come first for File::MimeInfo,
// which looks at magic of priority 80 before names. (GIO keeps a single name match without looking in.)
TEST_F(MimeTypes, BeforeChemicalMimeDataNames) {
    ASSERT_TRUE(std::ifstream(systemPackages + "chemical-mime-data.xml").good())
        << "chemical-mime-data is missing (tools/dev installs it)";
    MimeDatabase database = buildDatabase({"chemical-mime-data.xml"});
    ASSERT_TRUE(database.built);
    std::string examples = std::string(ZARVEX_SOURCE_DIR) + "/examples/";
    for (const char* name : {"water.yrma.out", "methanol.gamess-angstrom.out", "ethylene.priroda.out"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isPackageType(xdgMimeType(database, examples + name)));
    }
}

}  // namespace
